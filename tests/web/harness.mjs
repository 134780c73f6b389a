// What the page's tests in headless Chromium share: a static server for the
// page's folder, the browser, checks that are counted, and the user's
// events on the program's canvas.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                '.png': 'image/png', '.txt': 'text/plain', '.webmanifest': 'application/manifest+json' };

// Serves PAGE_DIR on PORT (a free one by default) of 127.0.0.1, and with
// GOLDEN_DIR the desktop's golden pictures under /golden/; resolves to the
// server. HOLD(pathname), if given, is awaited before each answer: a test
// holds a file back until what it waits for has happened.
export function serve(pageDir, { port = 0, hold = null, goldenDir = null } = {}) {
  const server = http.createServer(async (request, response) => {
    const url = new URL(request.url, 'http://localhost');
    if (hold) await hold(url.pathname);
    const golden = goldenDir && url.pathname.startsWith('/golden/');
    const file = golden ? path.join(goldenDir, path.basename(url.pathname))
                        : path.join(pageDir, path.normalize(url.pathname === '/' ? '/index.html' : url.pathname));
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

// A new tab that counts its errors as failures, and the ticks of the
// program's timer (its 20 and 10 ms timeouts) in window.programTicks.
export async function newPage(browser) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    const setTimeoutOfPage = window.setTimeout;
    window.programTicks = 0;
    window.setTimeout = function(callback, delay, ...rest) {
      if (delay !== 10 && delay !== 20) return setTimeoutOfPage.call(window, callback, delay, ...rest);
      return setTimeoutOfPage.call(window, function() { ++window.programTicks; return callback.apply(this, arguments); },
                                   delay, ...rest);
    };
  });
  page.on('pageerror', (error) => failures.push('erro na pagina: ' + (error.message || String(error))));
  if (process.env.PAGE_TEST_VERBOSE) page.on('console', (message) => console.log('pagina: ' + message.text()));
  return page;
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
