// The README's picture of the review: the example tape of the island opened
// from a link in headless Chromium at 760 x 900, paused at FRAME, and the
// review under the picture (the plots with their cursor and the map with the
// aircraft's place) captured.
// Usage: node review_picture.mjs PAGE_DIR OUTPUT.png [FRAME]   (scripts/review-picture.sh)
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, newPage, serve } from '../tests/web/harness.mjs';

const root = path.join(path.dirname(fileURLToPath(import.meta.url)), '..');
const [pageDir, output, frameArgument] = process.argv.slice(2);
const frame = Number(frameArgument || 1200);
const server = await serve(pageDir);
const base = 'http://127.0.0.1:' + server.address().port + '/';
const island = path.join(root, 'examples', 'island');
const link = execFileSync('python3', [path.join(root, 'scripts', 'make-link.py'), base, '--example', 'island',
                                      path.join(island, 'voo.fita')], { encoding: 'utf8' }).trim();
const browser = await launch();
try {
  const page = await newPage(browser);
  await page.setViewport({ width: 760, height: 900 });
  await page.goto(link);
  // The review done: the map drawn, and the readout at the start said.
  await page.waitForFunction(() => document.getElementById('review-map')?.dataset.scale &&
                                   window.flightsim._pageTapePlace(0) > 0, { timeout: 60000 });
  await page.evaluate((frame) => {
    const flightsim = window.flightsim;
    if (flightsim._pageTapePlace(4) !== 1) flightsim._pageTapeAction(1);
    flightsim._pageGoToFrame(frame);
    flightsim.pageFrame();  // as the player bar tells the page of a move
  }, frame);
  // The cursors and the map follow the picture at the browser's next paint.
  await page.waitForFunction((frame) => document.getElementById('review-readout').textContent
    .startsWith('Quadro ' + frame + ','), { timeout: 60000 }, frame);
  const region = await page.$('#review');
  await region.scrollIntoView();
  await region.screenshot({ path: output });
  console.log(output);
} finally {
  await browser.close();
  server.close();
}
