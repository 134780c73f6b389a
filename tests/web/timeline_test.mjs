// A watched tape as a timeline, in headless Chromium, through the program's
// exports and the player bar under the picture: the example tape of the island gone to a table of frames (0, 1,
// the middle, the last, past the end), back and on; at each the console
// holds what flightsim --replay --no-window prints up to the furthest frame
// reached, once, and the picture is the page's own straight play of the
// tape cut at that frame. Then the moves over a generated hour, timed (a
// measurement: nothing is asserted of it), over two minutes, or with
// TIMELINE_HOUR=1 over an hour.
// Usage: FLIGHTSIM=PROGRAM node timeline_test.mjs PAGE_DIR (seek_bench beside PROGRAM)
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { check, desktopVerdict, downloadBy, failures, key, launch, newPage, serve, text } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..', '..');
const [pageDir] = process.argv.slice(2);
const flightsim = process.env.FLIGHTSIM && path.resolve(process.env.FLIGHTSIM);
if (!flightsim) {
  console.log('FALHA: os testes da linha do tempo comparam com o programa do desktop: FLIGHTSIM=build/flightsim');
  process.exit(1);
}
const island = path.join(root, 'examples', 'island');
const work = fs.mkdtempSync(path.join(process.env.TMPDIR || '/tmp', 'flightsim-timeline-'));
const exampleTape = fs.readFileSync(path.join(island, 'voo.fita'), 'latin1');

// The tape cut just after its frame FRAME (a run split there), without its
// end line: straight play of it stops at that frame; for 0, just before its
// first frame (the events before it, which draw nothing, played).
function cutTape(tape, frame) {
  const lines = tape.split('\n');
  let cut = '', frames = 0;
  for (let number = 1; number <= lines.length; ++number) {
    const line = lines[number - 1];
    const run = /^(quadro|tique-quadro) ([0-9]+)$/.exec(line);
    if (number > 5 && (line.startsWith('fim ') || (frames === frame && (frame > 0 || run)))) break;
    if (run && frames + Number(run[2]) > frame) {
      cut += run[1] + ' ' + (frame - frames) + '\n';
      break;
    }
    cut += line + '\n';
    frames += run ? Number(run[2]) : 0;
  }
  return cut;
}
// A tape's events as the flight has them: a run as that many events, the
// header, the checkpoints and the end line left out.
const eventsOf = (tape) => tape.split('\n').slice(5).flatMap((line) => {
  const run = /^(quadro|tique-quadro|tique) ([0-9]+)$/.exec(line);
  if (run) return Array(Number(run[2])).fill(run[1]);
  return line === '' || line.startsWith('conferencia ') || line.startsWith('fim ') ? [] : [line];
});
const framesOf = (tape) => tape.split('\n').reduce((sum, line) => {
  const run = /^(quadro|tique-quadro) ([0-9]+)$/.exec(line);
  return sum + (run ? Number(run[2]) : 0);
}, 0);

let written = 0;
function tapeFile(tape) {
  const file = path.join(work, 'fita-' + ++written + '.fita');
  fs.writeFileSync(file, tape, 'latin1');
  return file;
}

// What the desktop's straight play of TAPE prints without a window.
const printedWithoutWindow = (tape) =>
  spawnSync(flightsim, ['--replay', tapeFile(tape), '--no-window', island], { encoding: 'latin1' }).stdout;

// TAPE watched in a fresh tab at SPEED, carried in a link; the tab reads the
// frame in the drawing buffer (window.readFrame(): base64 RGBA from the
// bottom row) and notes the tape's end (window.endSaid).
async function watch(browser, base, tape, speed) {
  const link = execFileSync('python3', [path.join(root, 'scripts', 'make-link.py'), base, '--example', 'island',
                                        tapeFile(tape), '--speed', speed], { encoding: 'utf8' }).trim();
  const page = await newPage(browser);
  await page.evaluateOnNewDocument(() => {
    window.readFrame = () => {
      const gl = window.flightsim.ctx;
      const pixels = new Uint8Array(gl.drawingBufferWidth * gl.drawingBufferHeight * 4);
      gl.readPixels(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      let binary = '';
      for (let at = 0; at < pixels.length; at += 65536)
        binary += String.fromCharCode(...pixels.subarray(at, at + 65536));
      return btoa(binary);
    };
    document.addEventListener('DOMContentLoaded', () => {
      new MutationObserver(() => {
        if (/acabou/.test(document.getElementById('warnings').textContent)) window.endSaid = true;
      }).observe(document.getElementById('warnings'), { childList: true, characterData: true, subtree: true });
    });
  });
  await page.goto(link);
  return page;
}

function differing(expected, actual) {
  const a = Buffer.from(expected, 'base64'), b = Buffer.from(actual, 'base64');
  if (a.length !== b.length) return -1;
  let count = 0;
  for (let at = 0; at < a.length; at += 4)
    for (let c = 0; c < 3; ++c)
      if (Math.abs(a[at + c] - b[at + c]) > 3) { ++count; break; }
  return count;
}

// The page's straight play of TAPE: its last frame (none: the flight as it
// starts, before its first frame), at speed 8 (each tick
// draws the last frame it played, the tape's last among them), drawn again
// as an expose draws it, and read as it is drawn.
async function lastFramePlayed(browser, base, tape) {
  const page = await watch(browser, base, tape, '8');
  await page.waitForFunction(() => window.endSaid, { timeout: 60000 });
  const frame = await page.evaluate(() => new Promise((resolve) => {
    window.flightsim.onFrame = () => { window.flightsim.onFrame = null; resolve(window.readFrame()); };
    window.flightsim.resizeWindow(window.flightsim.canvas.width, window.flightsim.canvas.height);
  }));
  await page.close();
  return frame;
}

const server = await serve(pageDir);
const base = 'http://127.0.0.1:' + server.address().port + '/';
const browser = await launch();
try {
  const last = framesOf(exampleTape);
  const page = await watch(browser, base, exampleTape, '1');
  await page.waitForFunction(() => window.flightsim && window.flightsim._pageTapePlace(0) > 0, { timeout: 60000 });
  const paused = await page.evaluate(() => window.flightsim._pageTapeAction(1) && window.flightsim._pageTapePlace(0));
  check(await page.evaluate(() => window.flightsim._pageTapePlace(4)) === 1, 'a fita pausa pela exportacao');
  const wanted = [['0', 0, 0], ['1', 1, 1], ['o meio', 1000, 1000], ['o ultimo', last, last], ['depois do fim', last + 50, last],
                  ['um antes do ultimo', last - 1, last - 1]];
  let furthest = paused;
  const seen = [];
  for (const [name, frame, expected] of wanted) {
    // Drawn at once, or, when the window first takes the frame's taped size,
    // at the redisplay that size asks for.
    const [at, picture] = await page.evaluate((frame) => new Promise((resolve) => {
      const flightsim = window.flightsim;
      let redrawn = null;
      flightsim.onFrame = () => { redrawn = window.readFrame(); };
      flightsim._pageGoToFrame(frame);
      const drawn = window.readFrame();
      queueMicrotask(() => queueMicrotask(() => {
        flightsim.onFrame = null;
        resolve([flightsim._pageTapePlace(0), redrawn || drawn]);
      }));
    }), frame);
    check(at === expected, 'vai ao quadro ' + name + ': ' + at);
    furthest = Math.max(furthest, expected);
    const printed = printedWithoutWindow(furthest === last ? exampleTape : cutTape(exampleTape, furthest));
    const same = await page.waitForFunction((printed) => document.getElementById('console').textContent === printed,
                                            { timeout: 10000 }, printed).then(() => true, () => false);
    check(same, 'no quadro ' + name + ' o console e o de --no-window ate o quadro ' + furthest + ', uma vez' +
          (same ? '' : ': ' + JSON.stringify((await text(page, 'console')).slice(-200))));
    seen.push([name, expected, picture]);
  }
  const ends = await page.evaluate(() => [window.flightsim._pageTapePlace(1), window.flightsim._pageTapePlace(6),
                                          window.flightsim._pageTapePlace(7)]);
  check(ends[0] === last && ends[1] === 1 && ends[2] > 0, 'a fita tem ' + last + ' quadros, a linha fim e marcadores: ' + ends);
  await page.close();

  // The player bar, as a user has it: its keys on the bar, a click on it,
  // its buttons; what it says is where the program is.
  const barPage = await watch(browser, base, exampleTape, '1');
  await barPage.waitForFunction(() => !document.getElementById('player-bar').hidden, { timeout: 60000 });
  const where = () => barPage.evaluate(() => [window.flightsim._pageTapePlace(0), window.flightsim._pageTapePlace(4),
                                               document.getElementById('player-time').textContent]);
  await barPage.focus('#player-seek');
  await barPage.keyboard.press('Space');
  const [pausedAt, isPaused] = await where();
  check(isPaused === 1, 'espaco na barra pausa a fita, no quadro ' + pausedAt);
  const keyRows = [['Home', 0], ['Period', 1], ['Period', 2], ['Comma', 1], ['ArrowRight', 101], ['ArrowLeft', 1],
                   ['End', last], ['ArrowLeft', last - 100], ['PageUp', null], ['PageDown', null]];
  for (const [name, expected] of keyRows) {
    const [before] = await where();
    await barPage.keyboard.press(name);
    const [frame, , said] = await where();
    if (expected !== null) check(frame === expected, 'a tecla ' + name + ' na barra leva ao quadro ' + expected + ': ' + frame);
    else check(name === 'PageUp' ? frame < before : frame > before, 'a tecla ' + name + ' leva a um marcador: ' + before + ' a ' + frame);
    check(said.endsWith('quadro ' + frame + ' de ' + last), 'a barra diz o quadro: ' + said);
  }
  const tickCount = await barPage.$$eval('#player-bar .tick', (list) => list.length);
  check(tickCount === ends[2], 'a barra mostra os ' + ends[2] + ' marcadores: ' + tickCount);
  // A click at the middle of the bar goes to the frame there, and its
  // picture and console are straight play's up to there.
  const box = await barPage.$eval('#player-seek', (seek) => { const r = seek.getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; });
  await barPage.mouse.click(box[0] + box[2] / 2, box[1] + box[3] / 2);
  const [clicked] = await where();
  check(Math.abs(clicked - last / 2) < last / 10, 'um clique no meio da barra vai ao meio da fita: ' + clicked);
  const clickedPicture = await barPage.evaluate((frame) => {
    window.flightsim._pageGoToFrame(frame);
    return window.readFrame();
  }, clicked);
  await barPage.click('#player-play');
  check((await where())[1] === 0, 'o botao Continuar segue a fita');
  await barPage.close();
  const count = differing(await lastFramePlayed(browser, base, cutTape(exampleTape, clicked)), clickedPicture);
  check(count === 0, 'no quadro do clique a imagem e a da reproducao direta: ' + count + ' pixels diferentes');

  // t after a move back takes the flight over there; "Baixar a fita" then
  // gives the new tape: the old one's events up to that frame, the take-over
  // and the live flight, verifying on the desktop.
  const takePage = await watch(browser, base, exampleTape, '1');
  await takePage.waitForFunction(() => window.flightsim && window.flightsim._pageTapePlace(0) > 0, { timeout: 60000 });
  const takenAt = await takePage.evaluate(() => {
    const flightsim = window.flightsim;
    if (flightsim._pageTapePlace(4) !== 1) flightsim._pageTapeAction(1);
    for (const action of [7, 2, 2]) flightsim._pageTapeAction(action);
    return flightsim._pageTapePlace(0);
  });
  check(takenAt === last - 200, 'o fim e dois segundos para tras levam ao quadro ' + (last - 200) + ': ' + takenAt);
  await takePage.focus('#canvas');
  await takePage.keyboard.press('t');
  await takePage.waitForFunction(() => window.flightsim._pageFlightMode() === 1, { timeout: 10000 });
  for (const name of ['a', 'c']) await key(takePage, name);
  await takePage.keyboard.press('q');
  await takePage.waitForFunction(() => window.flightsim.stopped, { timeout: 10000 });
  const { name: takenName, bytes: takenBytes } = await downloadBy(browser, takePage, '#download', work);
  const flown = takenBytes.toString('latin1');
  await takePage.close();
  const islandFiles = Object.fromEntries(['input.txt', 'terreno.txt'].map((name) =>
    [name, fs.readFileSync(path.join(island, name))]));
  const verdict = desktopVerdict(islandFiles, takenBytes);
  check(verdict === 'reproduz\n', 'a fita assumida na pagina reproduz no desktop: ' + JSON.stringify(verdict));
  const oldEvents = eventsOf(cutTape(exampleTape, takenAt)), newEvents = eventsOf(flown);
  const taken = newEvents.indexOf('assumir');
  const prefixSame = taken >= 0 && JSON.stringify(newEvents.slice(0, taken)) === JSON.stringify(oldEvents);
  check(prefixSame && framesOf(flown.split('\nassumir\n')[0]) === takenAt,
        'a fita assumida (' + takenName + ') tem os eventos da antiga ate o quadro ' + takenAt + ' e depois o voo: ' +
        (prefixSame ? '' : 'assumir no evento ' + taken + ' de ' + newEvents.length + '; a antiga tem ' + oldEvents.length +
         ' ate la; ' + JSON.stringify(flown.slice(0, 300))));
  const liveKeys = newEvents.slice(taken + 1).filter((event) => event.startsWith('tecla '));
  check(JSON.stringify(liveKeys) === '["tecla 97","tecla 99","tecla 113"]', 'depois de assumir, as teclas do voo: ' + liveKeys);

  // A cut tape: the bar ends where it stops and says so.
  const cutPage = await watch(browser, base, cutTape(exampleTape, 1500), '8');
  await cutPage.waitForFunction(() => window.endSaid && !document.getElementById('player-bar').hidden, { timeout: 60000 });
  const cutWords = await cutPage.evaluate(() => [window.flightsim._pageTapePlace(1),
                                                  document.getElementById('player-cut').textContent]);
  check(cutWords[0] === 1500 && /cortada/.test(cutWords[1]), 'a barra de uma fita cortada acaba onde ela para e o diz: ' + cutWords);
  await cutPage.close();
  for (const [name, frame, picture] of seen) {
    const count = differing(await lastFramePlayed(browser, base, frame === last ? exampleTape : cutTape(exampleTape, frame)),
                            picture);
    check(count === 0, 'no quadro ' + name + ' a imagem e a da reproducao direta ate ali: ' + count + ' pixels diferentes');
  }

  // The moves over an hour, as seek_bench generates it over the island.
  const hour = path.join(work, 'hora.fita');
  execFileSync(path.join(path.dirname(flightsim), 'seek_bench'), [...(process.env.TIMELINE_HOUR ? [] : ['--short']), '--tape-out', hour,
                                                               island]);
  const hourTape = fs.readFileSync(hour, 'latin1');
  const long = await watch(browser, base, hourTape, '1');
  await long.waitForFunction(() => window.flightsim && window.flightsim._pageTapePlace(0) > 0, { timeout: 60000 });
  const times = await long.evaluate(() => {
    const flightsim = window.flightsim, whole = flightsim._pageTapePlace(1), times = [];
    flightsim._pageTapeAction(1);
    for (let k = 0; k < 200; ++k) {
      const start = performance.now();
      flightsim._pageGoToFrame((k * 7919 * 104729) % (whole + 1));
      times.push(performance.now() - start);
    }
    return times.sort((a, b) => a - b);
  });
  console.log('     idas a um quadro na pagina, ' + framesOf(hourTape) + ' quadros: mediana ' +
              times[100].toFixed(2) + ' ms, a mais longa ' + times[199].toFixed(2) + ' ms');
  await long.close();
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
if (failures.length) {
  console.log('FALHAS da linha do tempo: ' + failures.length);
  process.exit(1);
}
console.log('todos os testes da linha do tempo passaram');
