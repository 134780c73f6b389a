// The web page in headless Chromium: the island's echo byte for byte the
// desktop program's, scenarios of the user's own drawn within a stated
// tolerance of the desktop's golden frames of the same views, the desktop's
// scripted session printed byte for byte, a hostile scenario echoed and
// warned about as on the desktop, an unknown example refused. The expected
// texts are the desktop program's output, kept as files.
// A flight recorded in the page is checked by the page's replay and, when
// FLIGHTSIM names the desktop program, by the desktop's.
// Usage: [FLIGHTSIM=PROGRAM] node page_test.mjs PAGE_DIR [SCREENSHOT.png]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const goldenDir = path.join(here, '..', 'golden');
const [pageDir, screenshot] = process.argv.slice(2);

// A channel more than this many levels off makes a pixel differ (3%). Of
// the 120,000 pixels 316 differed when this was written: the horizon, one
// row lower in the browser, and single pixels on triangle edges, which the
// browser rasterises otherwise than the desktop's Mesa. Materials that stay
// unchanged between draws (the terrain all in its first band's grey) made
// 12,778 differ; a viewing transform that does nothing, 100,208.
const CHANNEL_TOLERANCE = 8;
const DIFFERING_PIXELS_ALLOWED = 450;

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                '.png': 'image/png', '.txt': 'text/plain' };

function serve() {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    const golden = url.pathname.startsWith('/golden/');
    const file = golden ? path.join(goldenDir, path.basename(url.pathname))
                        : path.join(pageDir, path.normalize(url.pathname === '/' ? '/index.html' : url.pathname));
    fs.readFile(file, (error, data) => {
      if (error) { response.writeHead(404); response.end(); return; }
      response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
      response.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

const failures = [];
function check(condition, what) {
  console.log((condition ? 'ok   ' : 'FALHA') + ' ' + what);
  if (!condition) failures.push(what);
}

async function open(browser, url) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => failures.push('erro na pagina: ' + (error.message || String(error))));
  if (process.env.PAGE_TEST_VERBOSE) page.on('console', (message) => console.log('pagina: ' + message.text()));
  await page.goto(url);
  await page.waitForFunction(() => window.flightsim && window.flightsim.framesDrawn >= 2, { timeout: 20000 })
    .catch((error) => { throw new Error(error.message + '; ' + failures.join('; ')); });
  return page;
}

// The next frame the program draws (after ACTION, if given), read as it is
// drawn, and compared in the page with the golden picture NAME.
async function differingPixels(page, name, action) {
  await page.evaluate(() => {
    window.nextFrame = new Promise((resolve) => {
      window.flightsim.onFrame = () => {
        const gl = window.flightsim.ctx;
        const width = gl.drawingBufferWidth, height = gl.drawingBufferHeight;
        const pixels = new Uint8Array(width * height * 4);
        gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
        window.flightsim.onFrame = null;
        resolve({ width, height, pixels });
      };
    });
  });
  if (action) await action();
  return page.evaluate(async (name, tolerance) => {
    const frame = await window.nextFrame;
    const image = await createImageBitmap(await (await fetch('/golden/' + name + '.png')).blob());
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const golden = context.getImageData(0, 0, image.width, image.height).data;
    if (image.width !== frame.width || image.height !== frame.height) return -1;
    let differing = 0;
    for (let y = 0; y < frame.height; ++y)
      for (let x = 0; x < frame.width; ++x) {
        const at = ((frame.height - 1 - y) * frame.width + x) * 4, g = (y * frame.width + x) * 4;
        for (let c = 0; c < 3; ++c)
          if (Math.abs(frame.pixels[at + c] - golden[g + c]) > tolerance) { ++differing; break; }
      }
    return differing;
  }, name, CHANNEL_TOLERANCE);
}

// Events as the desktop tests send them: a button pressed and released where
// the pointer is, with no motion; a key; the pointer moved to (x, y) of the
// picture; a single step, a left click, with its report awaited.
async function click(page, button) {
  await page.evaluate((button) => {
    const canvas = window.flightsim.canvas;
    const rect = canvas.getBoundingClientRect();
    for (const type of ['mousedown', 'mouseup'])
      canvas.dispatchEvent(new MouseEvent(type, { button, bubbles: true, clientX: rect.left + (window.pointerX ?? 0),
                                                  clientY: rect.top + (window.pointerY ?? 0) }));
  }, button);
}
const RIGHT = 2, LEFT = 0;

async function key(page, name) {
  const before = await page.evaluate(() => window.flightsim.framesDrawn);
  const shifted = /^[A-Z]$/.test(name);
  if (shifted) await page.keyboard.down('Shift');
  await page.keyboard.press(shifted ? 'Key' + name : name);
  if (shifted) await page.keyboard.up('Shift');
  await page.waitForFunction((before) => window.flightsim.framesDrawn > before, {}, before);
}

async function pointer(page, x, y) {
  const rect = await page.$eval('#canvas', (canvas) => { const r = canvas.getBoundingClientRect(); return [r.left, r.top]; });
  await page.evaluate((x, y) => { window.pointerX = x; window.pointerY = y; }, x, y);
  await page.mouse.move(rect[0] + x, rect[1] + y);
}

const reports = (page) => page.$eval('#console', (element) => element.textContent.split('\t Nave corrente: ').length);
async function singleStep(page) {
  const before = await reports(page);
  await click(page, LEFT);
  await page.waitForFunction((before) =>
    document.getElementById('console').textContent.split('\t Nave corrente: ').length > before, {}, before);
}

// The desktop's scripted session (tests/e2e/session_test.cpp), event for
// event; its transcript is the desktop program's standard output.
async function scriptedSession(page) {
  await click(page, RIGHT);
  await pointer(page, 0, 0);
  await singleStep(page);
  for (const name of ['a', 'a', 'c']) await key(page, name);
  await singleStep(page);
  await pointer(page, 399, 299);
  await singleStep(page);
  for (const name of ['Escape', 'Enter', ' ', '1']) await key(page, name);
  await singleStep(page);
  await pointer(page, 201, 150);
  await key(page, 'b');
  await singleStep(page);
  await key(page, 'B');
  await singleStep(page);
  await key(page, 'b');
  await singleStep(page);
  for (const name of ['d', 'd', 'D']) await key(page, name);
  await singleStep(page);
  await key(page, 'v');
  await singleStep(page);
  await pointer(page, 200, 150);
  await singleStep(page);
  await key(page, 'V');
  await key(page, 'v');
  await singleStep(page);
  await key(page, 's');
  await key(page, 'x');
  await pointer(page, 200, 150);
  await click(page, RIGHT);
  await new Promise((resolve) => setTimeout(resolve, 300));
  await click(page, LEFT);
  await click(page, RIGHT);
  await singleStep(page);
}

// The panel's text against a literal file; what differs is kept beside the
// page for reading.
function sameText(actual, expectedFile, what) {
  const same = actual === fs.readFileSync(expectedFile, 'utf8');
  if (!same) {
    const kept = path.join(pageDir, '..', 'page-test-' + path.basename(expectedFile));
    fs.writeFileSync(kept, actual);
    what += ' (o texto da pagina em ' + kept + ')';
  }
  check(same, what);
}

const text = (page, id) => page.$eval('#' + id, (element) => element.textContent);

// The hill of the desktop's golden frames: a 40 x 40 cone.
function hillTerrain() {
  let text = '';
  for (let i = 0; i < 40; ++i) {
    for (let j = 0; j < 40; ++j) text += (60 - Math.round(2.5 * Math.hypot(i - 20, j - 20))) + ' ';
    text += '\n';
  }
  return text;
}
const sessionNaves = '-50 50\n-50 50\n0 3\n0 3\nterra.txt\n3\n0 0 100 90 0 0 0\n10 -20 80 90 0 45 0\n-5 5 60 90 30 -20 0\n';
const threeNaves = '-150 250\n-100 120\n0 40\n0 40\nterra.txt\n3\n20 -60 40 90 0 0 0\n90 90 70 90 0 135 0\n20 -45 36 90 0 0 0\n';

// Waits for a run of the program that started after run RUN and draws.
const runAfter = (page, run) => page.waitForFunction((run) => window.flightsim && window.flightsim.pageRun > run &&
  window.flightsim.framesDrawn >= 2, { timeout: 20000 }, run);

// Clicks the element SELECTOR, which starts the program anew, and waits for it.
async function restartBy(page, selector) {
  const run = await page.evaluate(() => window.flightsim.pageRun);
  await page.click(selector);
  await runAfter(page, run);
}

async function openOwn(page, files) {
  const folder = fs.mkdtempSync(path.join(process.env.TMPDIR || '/tmp', 'flightsim-page-'));
  const paths = Object.entries(files).map(([name, content]) => {
    fs.writeFileSync(path.join(folder, name), content);
    return path.join(folder, name);
  });
  const input = await page.$('#files');
  const run = await page.evaluate(() => window.flightsim.pageRun);
  await input.uploadFile(...paths);
  await runAfter(page, run);
  fs.rmSync(folder, { recursive: true });
}

const server = await serve();
const base = 'http://127.0.0.1:' + server.address().port + '/';
const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking', '--disable-component-update',
              '--disable-sync', '--no-first-run', '--disable-quic'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: chromiumPath(), args, headless: true });
try {
  const island = await open(browser, base);
  sameText(await text(island, 'console'), path.join(here, 'island_echo.txt'),
           'o eco da ilha e o do programa no desktop, byte a byte');
  await browser.defaultBrowserContext().overridePermissions(base.slice(0, -1), ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  await island.bringToFront();
  await island.click('#copy');
  await new Promise((resolve) => setTimeout(resolve, 200));
  sameText(await island.evaluate(() => navigator.clipboard.readText()), path.join(here, 'island_echo.txt'),
           'o botao copia o console inteiro');
  if (screenshot) {
    await island.setViewport({ width: 1100, height: 560 });
    await new Promise((resolve) => setTimeout(resolve, 300));
    await island.screenshot({ path: screenshot });
  }

  await openOwn(island, { 'input.txt': threeNaves, 'terra.txt': hillTerrain() });
  const differing = await differingPixels(island, 'cockpit_start');
  console.log('     pixels diferentes de cockpit_start: ' + differing);
  check(differing >= 0 && differing <= DIFFERING_PIXELS_ALLOWED, 'o quadro inicial do cenario proprio e o do desktop');

  // After the pause: the keys, then the frame drawn for the last key, as the
  // desktop's golden views are taken.
  for (const [golden, keys] of [['chase_50', ['b', ' ']], ['next_aircraft', ['v', ' ']],
                                ['overlay_cockpit_paused', ['h']], ['overlay_chase_paused', ['h', 'b', ' ']]]) {
    await openOwn(island, { 'input.txt': threeNaves, 'terra.txt': hillTerrain() });
    await click(island, RIGHT);
    for (const name of keys.slice(0, -1)) await key(island, name);
    const after = await differingPixels(island, golden, () => key(island, keys[keys.length - 1]));
    console.log('     pixels diferentes de ' + golden + ': ' + after);
    check(after >= 0 && after <= DIFFERING_PIXELS_ALLOWED, 'apos ' + keys.join(' ') + ' o quadro e o do desktop');
  }

  await openOwn(island, { 'input.txt': sessionNaves, 'terra.txt': '1 2 3\n4 5 6\n7 8 9\n' });
  await scriptedSession(island);
  sameText(await text(island, 'console'), path.join(here, '..', 'e2e', 'transcripts', 'scripted_session.txt'),
           'a sessao roteirizada imprime o que o programa do desktop imprime, byte a byte');
  check(await text(island, 'warnings') === '', 'e nada em stderr');

  // A flight recorded in the page, ended with q, checked by the page's own
  // replay and, given FLIGHTSIM (the desktop program), by the desktop's.
  await restartBy(island, '#record');
  const sessionFiles = { 'input.txt': sessionNaves, 'terra.txt': '1 2 3\n4 5 6\n7 8 9\n' };
  await openOwn(island, sessionFiles);
  await click(island, RIGHT);
  await pointer(island, 300, 100);
  for (const name of ['a', 'c', 'b', 'v', 'h']) await key(island, name);
  await singleStep(island);
  await click(island, RIGHT);
  await new Promise((resolve) => setTimeout(resolve, 300));
  await island.keyboard.press('q');
  await island.waitForFunction(() => window.flightsim.stopped);
  check(await text(island, 'notice') === 'O programa terminou.', 'q termina o programa na pagina');
  const tape = Buffer.from(await island.evaluate(() => Array.from(window.flightsim.FS.readFile('/voo.fita'))));
  check(/\nfim /.test(tape.toString()), 'a fita gravada termina com fim');
  await restartBy(island, '#record');
  const tapeFolder = fs.mkdtempSync(path.join(process.env.TMPDIR || '/tmp', 'flightsim-tape-'));
  fs.writeFileSync(path.join(tapeFolder, 'voo.fita'), tape);
  const run = await island.evaluate(() => window.flightsim.pageRun);
  await (await island.$('#tape')).uploadFile(path.join(tapeFolder, 'voo.fita'));
  await island.waitForFunction((run) => window.flightsim && window.flightsim.pageRun > run &&
    document.getElementById('console').textContent !== '', {}, run);
  check(await text(island, 'console') === 'reproduz\n', 'a pagina confere a fita: ' + JSON.stringify(await text(island, 'console')));
  if (process.env.FLIGHTSIM) {
    fs.mkdirSync(path.join(tapeFolder, 'cenario'));
    for (const [name, content] of Object.entries(sessionFiles)) fs.writeFileSync(path.join(tapeFolder, 'cenario', name), content);
    let verdict;
    try {
      verdict = execFileSync(path.resolve(process.env.FLIGHTSIM), ['--replay', 'voo.fita', '--verify', 'cenario'],
                             { cwd: tapeFolder, encoding: 'utf8' });
    } catch (error) {
      verdict = String(error.stdout) + String(error.stderr);
    }
    check(verdict === 'reproduz\n', 'o programa do desktop confere a fita da pagina: ' + JSON.stringify(verdict));
  }
  fs.rmSync(tapeFolder, { recursive: true });

  // Numbers the GNU C library reads otherwise than WebAssembly's musl: beyond
  // an int, nan and inf, hexadecimal, an exponent without digits.
  const hostile = path.join(here, 'hostile_numbers');
  await openOwn(island, { 'input.txt': fs.readFileSync(path.join(hostile, 'input.txt')),
                          't.txt': fs.readFileSync(path.join(hostile, 't.txt')) });
  sameText(await text(island, 'console'), path.join(hostile, 'expected_stdout.txt'),
           'um cenario hostil e ecoado como no desktop');
  sameText(await text(island, 'warnings'), path.join(hostile, 'expected_stderr.txt'), 'e avisado como no desktop');
  const drawn = await island.evaluate(() => window.flightsim.framesDrawn);
  await island.waitForFunction((drawn) => window.flightsim.framesDrawn > drawn + 10, {}, drawn);
  check(true, 'e a pagina segue desenhando');
  await island.close();

  const unknown = await open(browser, base + '?example=%3Cb%3Enada%3C%2Fb%3E');
  check(/Exemplo desconhecido: "<b>nada<\/b>"/.test(await text(unknown, 'notice')), 'um exemplo desconhecido e recusado, como texto');
  sameText(await text(unknown, 'console'), path.join(here, 'island_echo.txt'), 'e a ilha abre');
  await unknown.close();

  // Figures, not tests: the first frame after navigation (median of five
  // loads), the frames, one per step, drawn in two seconds of flight, and the
  // ticks of a bare page with the same 10 ms timer in the same two seconds.
  const bare = await browser.newPage();
  await bare.goto(base + 'examples/island/input.txt');
  const bareTicks = await bare.evaluate(() => new Promise((resolve) => {
    let ticks = 0;
    const started = performance.now();
    const tick = () => { ++ticks; if (performance.now() - started < 2000) setTimeout(tick, 10); else resolve(ticks); };
    setTimeout(tick, 10);
  }));
  console.log('     passos por segundo de uma pagina so com o temporizador: ' + bareTicks / 2);
  await bare.close();
  const firstFrames = [];
  for (let load = 0; load < 5; ++load) {
    const started = Date.now();
    const page = await open(browser, base);
    firstFrames.push(Date.now() - started);
    if (load === 4) {
      const before = await page.evaluate(() => window.flightsim.framesDrawn);
      await new Promise((resolve) => setTimeout(resolve, 2000));
      const after = await page.evaluate(() => window.flightsim.framesDrawn);
      console.log('     passos por segundo: ' + (after - before) / 2);
    }
    await page.close();
  }
  firstFrames.sort((a, b) => a - b);
  console.log('     segundo quadro apos a navegacao: ' + firstFrames[2] + ' ms (mediana de 5: ' + firstFrames.join(', ') + ')');

  const valley = await open(browser, base + '?example=valley');
  check(/Xocmin = -300/.test(await text(valley, 'console')), 'o exemplo valley abre por ?example=valley');
  await valley.close();
} finally {
  await browser.close();
  server.close();
}
if (failures.length) {
  console.log(failures.length + ' falha(s)');
  process.exit(1);
}
console.log('todos os testes da pagina passaram');
