// The review's plots of a long tape in the page: a tape watched from a link,
// from the run's start to the review's readout (the plots and the map
// drawn), RUNS times in fresh tabs, the median and the longest, and of it
// the time to the numbers (the review's words give their frames): the
// program's start, whose one replay of the tape makes its timeline and
// takes the rows; the rest is the five plots and the map. Apart, measured
// once more in the last tab, the CSV the download makes. Nothing is
// asserted.
// Usage: node plot_hour.mjs PAGE_DIR TAPE RUNS   (bench/plot-hour.sh makes the tape)
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, newPage, serve } from '../tests/web/harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..');
const [pageDir, tape, runsArgument] = process.argv.slice(2);
const runs = Number(runsArgument);

const server = await serve(pageDir);
const base = 'http://127.0.0.1:' + server.address().port + '/';
const link = execFileSync('python3', [path.join(root, 'scripts', 'make-link.py'), base, '--example', 'island', tape],
                          { encoding: 'utf8' }).trim();
const browser = await launch();
const ms = (value) => value.toFixed(0).padStart(7) + ' ms';
try {
  const totals = [], numbers = [];
  let page = null, frames = 0;
  for (let run = 0; run < runs; ++run) {
    if (page) await page.close();
    page = await newPage(browser);
    // From the run's start (its program announced) to the readout's words.
    await page.evaluateOnNewDocument(() => {
      document.addEventListener('flightsim-run', () => { window.plotStart = performance.now(); });
      // The review's elements come with its module, loaded with the first
      // tape watched: the whole document is watched for their words.
      document.addEventListener('DOMContentLoaded', () => {
        new MutationObserver(() => {
          const words = document.getElementById('review-state'), readout = document.getElementById('review-readout');
          if (words && / quadros, /.test(words.textContent) && !window.numbersEnd) window.numbersEnd = performance.now();
          if (readout && readout.textContent && !window.plotEnd) window.plotEnd = performance.now();
        }).observe(document.documentElement, { childList: true, characterData: true, subtree: true });
      });
    });
    await page.goto(link);
    await page.waitForFunction(() => window.plotEnd, { timeout: 600000, polling: 50 });
    totals.push(await page.evaluate(() => window.plotEnd - window.plotStart));
    numbers.push(await page.evaluate(() => window.numbersEnd - window.plotStart));
    frames = await page.evaluate(() => window.flightsim._pageTapePlace(1));
  }
  const parts = await page.evaluate(async () => {
    const review = await import('./review.js');
    const run = window.flightsim;
    const files = { 'input.txt': run.FS.readFile('/cenario/input.txt'), 'terreno.txt': run.FS.readFile('/cenario/terreno.txt') };
    const tapeBytes = run.FS.readFile('/voo.fita');
    const start = performance.now();
    const csv = await review.csvOf(files, tapeBytes, 'voo.fita', 'voo.csv');
    return { csv: performance.now() - start, bytes: csv.bytes.length };
  });
  await page.close();
  totals.sort((a, b) => a - b);
  const median = totals[Math.floor(totals.length / 2)];
  console.log('review plots in the page, a tape of ' + frames + ' frames (' + (frames / 100 / 60).toFixed(1) +
              ' min), ' + runs + ' runs');
  console.log('  from the run\'s start to the plots and the map drawn: median ' + ms(median) +
              ', longest ' + ms(totals[totals.length - 1]));
  numbers.sort((a, b) => a - b);
  const toNumbers = numbers[Math.floor(numbers.length / 2)];
  console.log('  of which to the numbers computed (the review says how many frames): median ' + ms(toNumbers));
  console.log('    (the program\'s start: the one replay of the tape, for its timeline and its rows)');
  console.log('  the rest (the five plots and the map), of the median  ' + ms(Math.max(0, median - toNumbers)));
  console.log('  apart, the CSV made for a download (' + (parts.bytes / 1e6).toFixed(1) + ' MB) ' + ms(parts.csv));
} finally {
  await browser.close();
  server.close();
}
