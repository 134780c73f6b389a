// Thirty tapes of one flight compared with it in the page: each a copy of
// TAPE with the key a (5 m a step faster) after a frame of its own, so that
// each parts at its own moment. The time from choosing them to the legend,
// then the pace of the player at speed 1 for SECONDS with none and with the
// thirty compared: the program's frames a second, the browser's paints a
// second and the time between two paints. Figures only. The page draws
// with the browser's own GL (SwiftShader, on the processor, in the tests'
// Chromium): the frames a second are the machine's, the same with none and
// with thirty when the ghosts cost nothing beside the picture.
// Usage: node compare_bench.mjs PAGE_DIR TAPE SECONDS (bench/compare.sh makes the tape)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launch, newPage, serve, withKeyAfter } from '../tests/web/harness.mjs';

const [pageDir, tapePath, secondsArgument] = process.argv.slice(2);
const seconds = Number(secondsArgument);
const TAPES = 30;
const tape = fs.readFileSync(tapePath, 'latin1');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'compare-bench-'));

const frames = tape.split('\n').reduce((sum, line) => sum + Number((/^(?:quadro|tique-quadro) ([0-9]+)$/.exec(line) || [0, 0])[1]), 0);
const files = Array.from({ length: TAPES }, (unused, k) => {
  const file = path.join(work, 'aluno ' + (k + 1) + '.fita');
  fs.writeFileSync(file, withKeyAfter(tape, Math.round((k + 1) * frames / (TAPES + 1))), 'latin1');
  return file;
});
fs.writeFileSync(path.join(work, 'voo.fita'), tape, 'latin1');

// The pace of PAGE's player over SECONDS from the tape's start, playing.
async function pace(page) {
  return page.evaluate(async (seconds) => {
    const program = window.flightsim;
    program._pageTapeAction(6);  // the start
    if (program._pageTapePlace(4) === 1) program._pageTapeAction(1);
    const firstFrame = program._pageTapePlace(0), gaps = [];
    let last = performance.now();
    const started = last;
    await new Promise((resolve) => {
      const paint = (now) => {
        gaps.push(now - last);
        last = now;
        if (now - started < seconds * 1000) requestAnimationFrame(paint); else resolve();
      };
      requestAnimationFrame(paint);
    });
    const elapsed = (last - started) / 1000, frames = program._pageTapePlace(0) - firstFrame;
    program._pageTapeAction(1);
    gaps.sort((a, b) => a - b);
    return { frames: frames / elapsed, paints: gaps.length / elapsed, median: gaps[gaps.length >> 1],
             p95: gaps[Math.floor(gaps.length * 0.95)], longest: gaps[gaps.length - 1] };
  }, seconds);
}

const server = await serve(pageDir);
const browser = await launch();
try {
  const page = await newPage(browser);
  await page.goto('http://127.0.0.1:' + server.address().port + '/');
  await page.waitForFunction(() => window.flightsim && window.flightsim.framesDrawn >= 2, { timeout: 60000 });
  const run = await page.evaluate(() => window.flightsim.pageRun);
  await (await page.$('#tape-file')).uploadFile(path.join(work, 'voo.fita'));
  await page.waitForFunction((run) => window.flightsim.pageRun > run, { timeout: 20000 }, run);
  await page.waitForFunction(() => !(document.getElementById('download-csv') || { disabled: true }).disabled, { timeout: 120000 });
  await page.evaluate(() => window.flightsim._pageTapePlace(4) === 1 || window.flightsim._pageTapeAction(1));
  const alone = await pace(page);
  const started = Date.now();
  await (await page.$('#review input[type=file]')).uploadFile(...files);
  await page.waitForFunction((count) => (document.getElementById('compare-state') || {}).textContent?.startsWith(count + ' fitas'),
                             { timeout: 600000 }, TAPES);
  const comparing = Date.now() - started;
  // Until the page has painted what the comparison drew.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  const painted = Date.now() - started;
  const heap = await page.evaluate(() => window.flightsim.HEAPU8.length);
  if (process.env.PROFILE) {
    const session = await page.createCDPSession();
    await session.send('Profiler.enable');
    await session.send('Profiler.start');
    await pace(page);
    const { profile } = await session.send('Profiler.stop');
    const self = new Map();
    const total = profile.timeDeltas.reduce((a, b) => a + b, 0);
    const byId = new Map(profile.nodes.map((node) => [node.id, node]));
    const counts = new Map();
    for (const id of profile.samples) counts.set(id, (counts.get(id) || 0) + 1);
    for (const [id, count] of counts) {
      const frame = byId.get(id).callFrame, key = frame.functionName + ' ' + frame.url.split('/').pop() + ':' + frame.lineNumber;
      self.set(key, (self.get(key) || 0) + count);
    }
    console.log([...self].sort((a, b) => b[1] - a[1]).slice(0, 15).map(([k, v]) => v + ' ' + k).join('\n'), total);
  }
  const compared = await pace(page);
  console.log(TAPES + ' tapes compared in ' + comparing + ' ms, drawn by ' + painted + ' ms (' + frames + ' frames each, ' +
              (frames / 100).toFixed(0) + ' s; the program\'s memory then ' + (heap / 1048576).toFixed(0) + ' MiB)');
  console.log('pace while playing, ' + seconds + ' s at speed 1:');
  console.log('  compared   program frames/s   paints/s   gap between paints (ms): median   95 %   longest');
  for (const [count, figures] of [[0, alone], [TAPES, compared]])
    console.log('  ' + String(count).padStart(8) + figures.frames.toFixed(1).padStart(19) + figures.paints.toFixed(1).padStart(11) +
                figures.median.toFixed(1).padStart(33) + figures.p95.toFixed(1).padStart(7) + figures.longest.toFixed(1).padStart(10));
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
