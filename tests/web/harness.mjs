// What the page's tests in headless Chromium share: a static server for the
// page's folder, the browser, checks that are counted, and the user's
// events on the program's canvas.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import zlib from 'node:zlib';

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                '.png': 'image/png', '.txt': 'text/plain', '.webmanifest': 'application/manifest+json' };

// Serves PAGE_DIR on PORT (a free one by default) of 127.0.0.1; resolves to
// the server. HOLD(pathname), if given, is awaited before each answer: a test
// holds a file back until what it waits for has happened.
export function serve(pageDir, { port = 0, hold = null } = {}) {
  const server = http.createServer(async (request, response) => {
    const url = new URL(request.url, 'http://localhost');
    if (hold) await hold(url.pathname);
    const file = path.join(pageDir, path.normalize(url.pathname === '/' ? '/index.html' : url.pathname));
    fs.readFile(file, (error, data) => {
      if (error) { response.writeHead(404); response.end(); return; }
      response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
      response.end(data);
    });
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

// Headless Chromium on SwiftShader, with EXTRA switches.
export function launch(extra = []) {
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
                '--disable-quic', ...extra];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromiumPath(), args, headless: true });
}

export const failures = [];
export function check(condition, what) {
  console.log((condition ? 'ok   ' : 'FALHA') + ' ' + what);
  if (!condition) failures.push(what);
}

// An error thrown in the page as a failure says it, from what the browser
// tells of it (DETAILS, its exceptionDetails): its message and where it was
// thrown, script, line and column, a thrown value that is no Error too.
export function pageErrorText(details) {
  const exception = details.exception || {};
  const message = (exception.description || '').split('\n')[0] ||
    (exception.value !== undefined ? String(exception.value) : details.text);
  const frame = details.stackTrace?.callFrames?.[0];
  const place = frame ? [frame.url, frame.lineNumber, frame.columnNumber] : [details.url, details.lineNumber, details.columnNumber];
  return message + ' (em ' + (place[0] || 'um script sem nome') + ':' + (place[1] + 1) + ':' + (place[2] + 1) + ')';
}

// Every error thrown in PAGE, printed as it comes and counted as a failure,
// WHAT saying of which page.
export async function watchErrors(page, what = 'erro na pagina') {
  const session = await page.createCDPSession();
  session.on('Runtime.exceptionThrown', ({ exceptionDetails }) => {
    const said = what + ': ' + pageErrorText(exceptionDetails);
    console.log('FALHA ' + said);
    failures.push(said);
  });
  await session.send('Runtime.enable');
}

// The end of a test file: each failure again, one a line, after their
// count, and status 1; or PASSED.
export function finish(passed) {
  if (failures.length) {
    console.log(failures.length + ' falha(s):');
    for (const failure of failures) console.log('  ' + failure);
    process.exit(1);
  }
  console.log(passed);
}

// A test of the page: PAGE_DIR served and a browser launched for CHECKS, an
// async function of the browser and the page's address; an error they throw
// stops them as a failure, with its stack. Then the browser and the server
// closed, AFTERWARDS run (the test's own clean-up), and finish(PASSED).
export async function testPage(pageDir, passed, checks, afterwards = () => {}) {
  const server = await serve(pageDir);
  const base = 'http://127.0.0.1:' + server.address().port + '/';
  const browser = await launch();
  try {
    await checks(browser, base);
  } catch (error) {
    failures.push('o teste parou: ' + error.message);
    console.log('FALHA ' + error.stack);
  } finally {
    await browser.close();
    server.close();
    afterwards();
  }
  finish(passed);
}

// A new tab that counts its errors as failures, the ticks of the program's
// timer (its 20 and 10 ms timeouts) in window.programTicks, and the program
// of the latest run, as the page announces it, in window.flightsim (the
// tests' own: the page keeps no state in window). With BYPASS_CSP the tests
// may add styles and scripts of their own to the page.
export async function newPage(browser, { bypassCsp = true } = {}) {
  const page = await browser.newPage();
  await watchRuns(page, { bypassCsp });
  await page.evaluateOnNewDocument(() => {
    const setTimeoutOfPage = window.setTimeout;
    window.programTicks = 0;
    window.setTimeout = function(callback, delay, ...rest) {
      if (delay !== 10 && delay !== 20) return setTimeoutOfPage.call(window, callback, delay, ...rest);
      return setTimeoutOfPage.call(window, function() { ++window.programTicks; return callback.apply(this, arguments); },
                                   delay, ...rest);
    };
  });
  await watchErrors(page);
  page.on('console', (message) => {
    if (message.type() === 'error') console.log('pagina (erro): ' + message.text() + ' ' + JSON.stringify(message.location()));
  });
  if (process.env.PAGE_TEST_VERBOSE) page.on('console', (message) => console.log('pagina: ' + message.text()));
  return page;
}

// The program of the page's latest run in window.flightsim, as the page
// announces each run (the event flightsim-run); the page's policy lifted for
// the tests' own styles and scripts unless BYPASS_CSP is false.
export async function watchRuns(page, { bypassCsp = true } = {}) {
  if (bypassCsp) await page.setBypassCSP(true);
  await page.evaluateOnNewDocument(() => {
    window.flightsim = null;
    document.addEventListener('flightsim-run', (event) => { window.flightsim = event.detail; });
  });
}

// Installed before the page's scripts (evaluateOnNewDocument): the next
// program the page makes while window.held is {} waits, once its code is
// compiled, until the test calls window.held.release(), which resolves once
// the page has it. A run
// without a window (a check, a review) waits for nothing else: from then
// on it runs to its end in the tasks already queued.
export function holdNextProgram() {
  window.held = null;
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = function(...args) {
    const made = instantiate.apply(this, args);
    const hold = window.held;
    if (!hold || hold.release) return made;
    return new Promise((resolve, reject) => {
      hold.release = () => made.then(resolve, reject).then(() => {});
    });
  };
}

export const text = (page, id) => page.$eval('#' + id, (element) => element.textContent);

// A button pressed and released on the canvas at the pointer's place, as
// the desktop's tests send it; a key, typed with the focus on the picture,
// which alone takes keys; the pointer moved to (x, y) of the picture.
export const LEFT = 0, RIGHT = 2;
export async function click(page, button) {
  await page.evaluate((button) => {
    const canvas = window.flightsim.canvas;
    const rect = canvas.getBoundingClientRect();
    for (const type of ['mousedown', 'mouseup'])
      canvas.dispatchEvent(new MouseEvent(type, { button, bubbles: true, clientX: rect.left + (window.pointerX ?? 0),
                                                  clientY: rect.top + (window.pointerY ?? 0) }));
  }, button);
}

export async function key(page, name) {
  await page.focus('#canvas');
  const before = await page.evaluate(() => window.flightsim.framesDrawn);
  const shifted = /^[A-Z]$/.test(name);
  if (shifted) await page.keyboard.down('Shift');
  await page.keyboard.press(shifted ? 'Key' + name : name);
  if (shifted) await page.keyboard.up('Shift');
  await page.waitForFunction((before) => window.flightsim.framesDrawn > before, {}, before);
}

export async function pointer(page, x, y) {
  const rect = await page.$eval('#canvas', (canvas) => { const r = canvas.getBoundingClientRect(); return [r.left, r.top]; });
  await page.evaluate((x, y) => { window.pointerX = x; window.pointerY = y; }, x, y);
  await page.mouse.move(rect[0] + x, rect[1] + y);
}

// The step reports printed so far; a left click while paused, and the step
// report it asks for.
export const reports = (page) => page.$eval('#console', (element) => element.textContent.split('\t Nave corrente: ').length);
export async function singleStep(page) {
  const before = await reports(page);
  await click(page, LEFT);
  await page.waitForFunction((before) =>
    document.getElementById('console').textContent.split('\t Nave corrente: ').length > before, {}, before);
}

// The hill of the desktop's golden frames (tests/e2e): a 40 x 40 cone, and
// the three aircraft over it of most of their views.
export function hillTerrain() {
  let terrain = '';
  for (let i = 0; i < 40; ++i) {
    for (let j = 0; j < 40; ++j) terrain += (60 - Math.round(2.5 * Math.hypot(i - 20, j - 20))) + ' ';
    terrain += '\n';
  }
  return terrain;
}
export const threeNaves = '-150 250\n-100 120\n0 40\n0 40\nterra.txt\n3\n20 -60 40 90 0 0 0\n90 90 70 90 0 135 0\n' +
  '20 -45 36 90 0 0 0\n';

// TAPE (a tape's text) with the key of character code KEY (by default a,
// 5 m a step faster) after its frame FRAME, the run of frames split there:
// a flight that is the tape's up to that frame and its own after it.
export function withKeyAfter(tape, frame, key = 97) {
  let frames = 0;
  return tape.split('\n').map((line) => {
    const run = /^(quadro|tique-quadro) ([0-9]+)$/.exec(line);
    if (!run || frames >= frame || frames + Number(run[2]) < frame) {
      frames += run ? Number(run[2]) : 0;
      return line;
    }
    const before = frame - frames, after = frames + Number(run[2]) - frame;
    frames += Number(run[2]);
    return (before ? run[1] + ' ' + before + '\n' : '') + 'tecla ' + key + (after ? '\n' + run[1] + ' ' + after : '');
  }).join('\n');
}

// Waits for a run of the program that started after run RUN and draws.
export const runAfter = (page, run) => page.waitForFunction((run) => window.flightsim &&
  window.flightsim.pageRun > run && window.flightsim.framesDrawn >= 2, { timeout: 20000 }, run);

// The user's FILES ({name: content}) opened with "Abrir o seu", once their
// run draws.
export async function openOwn(page, files) {
  const folder = fs.mkdtempSync(path.join(process.env.TMPDIR || '/tmp', 'flightsim-page-'));
  const paths = Object.entries(files).map(([name, content]) => {
    fs.writeFileSync(path.join(folder, name), content);
    return path.join(folder, name);
  });
  const run = await page.evaluate(() => window.flightsim.pageRun);
  await (await page.$('#files')).uploadFile(...paths);
  await runAfter(page, run);
  fs.rmSync(folder, { recursive: true });
}

// The page's tolerance against the desktop's golden frames: a pixel differs
// when a channel is more than 8 levels off (3 %), and at 400 x 300 at most
// 450 of the 120,000 may (the horizon, one row lower in the browser, and
// single pixels on triangle edges); in proportion at other sizes, since the
// horizon's row grows with the width.
export const CHANNEL_TOLERANCE = 8;
export const differingAllowed = (width, height) => Math.round(450 * (width * height) / 120000);

// The next frame the program draws (after ACTION, if given), read as it is
// drawn, against the desktop's golden picture NAME (tests/golden): the
// pixels that differ, its size, and -1 for them when the sizes differ.
export async function differingPixels(page, name, action) {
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
  const golden = fs.readFileSync(path.join(path.dirname(new URL(import.meta.url).pathname), '..', 'golden', name + '.png'));
  return page.evaluate(async (png, tolerance) => {
    const frame = await window.nextFrame;
    const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const expected = context.getImageData(0, 0, image.width, image.height).data;
    if (image.width !== frame.width || image.height !== frame.height)
      return { differing: -1, width: frame.width, height: frame.height };
    let differing = 0;
    for (let y = 0; y < frame.height; ++y)
      for (let x = 0; x < frame.width; ++x) {
        const at = ((frame.height - 1 - y) * frame.width + x) * 4, g = (y * frame.width + x) * 4;
        for (let c = 0; c < 3; ++c)
          if (Math.abs(frame.pixels[at + c] - expected[g + c]) > tolerance) { ++differing; break; }
      }
    return { differing, width: frame.width, height: frame.height };
  }, golden.toString('base64'), CHANNEL_TOLERANCE);
}

// The desktop program's verdict on TAPE (bytes or text) over the scenario
// FILES ({name: content}), replayed with --verify as the user would, in a
// folder of its own: "reproduz\n" when it replays; null without the program
// (FLIGHTSIM names it).
export function desktopVerdict(files, tape) {
  if (!process.env.FLIGHTSIM) return null;
  const folder = fs.mkdtempSync(path.join(process.env.TMPDIR || '/tmp', 'flightsim-tape-'));
  fs.writeFileSync(path.join(folder, 'voo.fita'), tape);
  fs.mkdirSync(path.join(folder, 'cenario'));
  for (const [name, content] of Object.entries(files)) fs.writeFileSync(path.join(folder, 'cenario', name), content);
  let verdict;
  try {
    verdict = execFileSync(path.resolve(process.env.FLIGHTSIM), ['--replay', 'voo.fita', '--verify', 'cenario'],
                           { cwd: folder, encoding: 'utf8' });
  } catch (error) {
    verdict = String(error.stdout) + String(error.stderr);
  }
  fs.rmSync(folder, { recursive: true });
  return verdict;
}

// A link's files, decoded here as any other tool would: {name: Buffer};
// each file's check (the CRC-32 of its bytes) must match, and a link of
// the second format must end with formato=2.
export function linkFiles(link) {
  const files = {};
  const parameters = new URL(link).hash.slice(1).split('&');
  const checked = parameters.at(-1) === 'formato=2';
  for (const parameter of checked ? parameters.slice(0, -1) : parameters) {
    const [key, value] = parameter.split('=');
    if (key === 'velocidade') continue;
    const name = key === 'fita' ? 'voo.fita' : decodeURIComponent(key.replace(/^arquivo\./, ''));
    const [data, sum] = value.split('.');
    files[name] = zlib.inflateRawSync(Buffer.from(data, 'base64url'));
    if (checked && sum !== zlib.crc32(files[name]).toString(16).padStart(8, '0'))
      throw new Error('link: a soma de ' + name + ' nao confere: ' + sum);
  }
  return files;
}

// The file the page downloads when SELECTOR is clicked on PAGE of BROWSER:
// {name, bytes}, from a folder of its own under FOLDER.
export async function downloadBy(browser, page, selector, folder = process.env.TMPDIR || '/tmp') {
  return (await downloadsBy(browser, page, selector, 1, folder))[0];
}

// The COUNT files a click on SELECTOR downloads, in the order they began:
// [{name, bytes}].
export async function downloadsBy(browser, page, selector, count, folder = process.env.TMPDIR || '/tmp') {
  const into = fs.mkdtempSync(path.join(folder, 'baixado-'));
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: into, eventsEnabled: true });
  const names = new Map(), completed = new Set();
  const done = new Promise((resolve) => {
    session.on('Browser.downloadWillBegin', (event) => { names.set(event.guid, event.suggestedFilename); });
    session.on('Browser.downloadProgress', (event) => {
      if (event.state === 'completed') completed.add(event.guid);
      if (completed.size === count) resolve();
    });
  });
  await page.click(selector);
  await done;
  await session.detach();
  return [...names.values()].map((name) => ({ name, bytes: fs.readFileSync(path.join(into, name)) }));
}
