// The first frame, the page's beside the desktop's, alternated: the desktop
// program started on the island example under the X server of DISPLAY (from
// its start to its first buffer swap, written by the swap probe), then the
// page opened on the island in a fresh browser context of headless Chromium
// (no cache: a first visit), from navigation to the end of the program's
// first drawn frame; then fewer loads of each with every call timed, which
// tell where the page's time went. Then the steps per second of the page in
// flight, beside a bare page's 10 ms timer, and the load average.
// With several pages (an earlier build's beside this one), each is opened in
// turn after the desktop's run.
// Usage: node first_frame.mjs FLIGHTSIM PROBE_LIBRARY RUNS PAGE_DIR...
// (PACE_SECONDS, default 5, the length of each run of the pace; BUSY_LOOPS,
// default 0, that many busy loops run beside the whole measurement, a load
// of one's own on top of the machine's.)
// (bench/first-frame.sh builds the program, the probe and the page, and
// starts the X server.)
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { watchRuns } from '../tests/web/harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..');
const puppeteer = createRequire(path.join(root, 'tests', 'web', 'package.json'))('puppeteer-core');
const [flightsim, probe, runsArgument, ...pageDirs] = process.argv.slice(2);
const runs = Number(runsArgument);
const paceSeconds = Number(process.env.PACE_SECONDS || 5);
const busyLoops = Array.from({ length: Number(process.env.BUSY_LOOPS || 0) },
                             () => spawn(process.execPath, ['-e', 'for (;;);'], { stdio: 'ignore' }));

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                '.png': 'image/png', '.txt': 'text/plain', '.json': 'application/manifest+json',
                '.webmanifest': 'application/manifest+json' };

function serve(pageDir) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    const file = path.join(pageDir, path.normalize(url.pathname === '/' ? '/index.html' : url.pathname));
    fs.readFile(file, (error, data) => {
      if (error) { response.writeHead(404); response.end(); return; }
      response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
      response.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const wallNow = () => performance.timeOrigin + performance.now();

// The desktop program on the island, from its start to its first swap (ms).
async function desktopFirstFrame() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'first-frame-'));
  const firstFile = path.join(folder, 'first');
  const started = wallNow();
  const child = spawn(flightsim, [path.join(root, 'examples', 'island')], {
    env: { ...process.env, LD_PRELOAD: probe, FIRST_FRAME_FILE: firstFile }, stdio: 'ignore' });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  while (!fs.existsSync(firstFile) || fs.readFileSync(firstFile, 'utf8').trim() === '')
    await new Promise((resolve) => setTimeout(resolve, 5));
  const [seconds, nanoseconds] = fs.readFileSync(firstFile, 'utf8').trim().split('.');
  const first = Number(seconds) * 1000 + Number(nanoseconds) / 1e6;
  child.kill();
  await exited;
  fs.rmSync(folder, { recursive: true });
  return first - started;
}

// Installed before the page's own scripts: marks the moments the page's
// resource timing does not show, in the page's clock (ms after navigation).
// TIME_CALLS: also the time of every call out of the WebAssembly and of
// every WebGL call until the first frame (which costs the load time of its
// own: some thousands of calls, each timed).
function markMoments(timeCalls) {
  const moments = window.firstFrameMoments = {};
  const mark = (name) => { if (!(name in moments)) moments[name] = performance.now(); };
  // The program's calls out of the WebAssembly, until the first frame: the
  // first of some, and the time spent in all of them (outermost calls only).
  const inImports = window.firstFrameImports = {};
  let depth = 0;
  const FIRST_CALLS = ['fd_read', 'glutInit', 'glutCreateWindow', 'glutMainLoop'];
  // (Every module of imports: a program linked for size has its imports'
  // names shortened, and its module named a in place of env.)
  function wrapImports(imports) {
    if (!timeCalls || !imports) return;
    for (const module of Object.values(imports)) wrapModule(module);
  }
  function wrapModule(module) {
    if (!module || typeof module !== 'object' || module instanceof WebAssembly.Memory) return;
    for (const [name, original] of Object.entries(module)) {
      if (typeof original !== 'function') continue;
      module[name] = function (...args) {
        if ('first frame drawn' in moments) return original.apply(this, args);
        if (FIRST_CALLS.includes(name)) mark('program calls ' + name);
        const started = performance.now();
        ++depth;
        try { return original.apply(this, args); } finally {
          if (--depth === 0) {
            const entry = inImports[name] || (inImports[name] = { calls: 0, ms: 0 });
            ++entry.calls;
            entry.ms += performance.now() - started;
          }
        }
      };
    }
  }
  for (const name of ['instantiateStreaming', 'instantiate', 'compileStreaming', 'compile']) {
    const original = WebAssembly[name];
    WebAssembly[name] = function (...args) {
      if (name.startsWith('instantiate')) wrapImports(args[1]);
      mark('wasm ' + name + ' start');
      return original.apply(this, args).then((result) => { mark('wasm ' + name + ' end'); return result; });
    };
  }
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (...args) {
    const isGL = /webgl/.test(args[0]);
    if (isGL) mark('webgl context start');
    const context = getContext.apply(this, args);
    if (isGL) mark('webgl context end');
    return context;
  };
  // The time spent in each WebGL call until the first frame.
  const inGL = window.firstFrameWebGL = {};
  const prototype = WebGLRenderingContext.prototype;
  for (const name of timeCalls ? Object.getOwnPropertyNames(prototype) : []) {
    const descriptor = Object.getOwnPropertyDescriptor(prototype, name);
    if (typeof descriptor.value !== 'function') continue;
    const original = descriptor.value;
    prototype[name] = function (...args) {
      if ('first frame drawn' in moments) return original.apply(this, args);
      const started = performance.now();
      try { return original.apply(this, args); } finally {
        const entry = inGL[name] || (inGL[name] = { calls: 0, ms: 0 });
        ++entry.calls;
        entry.ms += performance.now() - started;
      }
    };
  }
  const fetchPage = window.fetch;
  window.fetch = function (resource, ...rest) {
    const name = String(resource).replace(/^.*\//, '');
    mark('fetch ' + name + ' start');
    return fetchPage.call(this, resource, ...rest).then((response) => { mark('fetch ' + name + ' response'); return response; });
  };
  document.addEventListener('DOMContentLoaded', () => mark('DOMContentLoaded'));
  let created;
  Object.defineProperty(window, 'createFlightsim', {
    configurable: true,
    get: () => created,
    set: (factory) => {
      mark('flightsim.js run');
      created = function (options = {}) {
        mark('createFlightsim');
        const onFrame = options.onFrame;
        // Drawn: the program's display callback has returned. Rendered: a
        // pixel of it read back, which waits for the GPU to finish the frame
        // (as the desktop's first swap does for Mesa's software renderer).
        options.onFrame = function () {
          mark('first frame drawn');
          this.ctx.readPixels(0, 0, 1, 1, this.ctx.RGBA, this.ctx.UNSIGNED_BYTE, new Uint8Array(4));
          mark('first frame rendered');
          // Presented: the browser's next rendering of the page, which
          // paints it (its animation frame callbacks come first).
          requestAnimationFrame(() => mark('first frame presented'));
          this.onFrame = onFrame;
          if (onFrame) onFrame();
        };
        const ready = factory(options);
        ready.then((program) => {
          mark('runtime ready');
          const callMain = program.callMain;
          program.callMain = (...args) => {
            mark('main start');
            try { return callMain(...args); } finally { mark('main returned'); }
          };
        });
        return ready;
      };
    },
  });
}

// The page opened in a fresh context: its first frame (ms after navigation)
// and the moments on the way. RETURNING: opened a second time, once the
// first has drawn and the page's service worker keeps its files. TIME_CALLS:
// with the time of each call (markMoments).
async function pageFirstFrame(browser, url, returning, timeCalls) {
  const context = await browser.createBrowserContext();
  if (returning) {
    const first = await context.newPage();
    await watchRuns(first, { bypassCsp: false });
    await first.goto(url);
    await first.waitForFunction(() => window.flightsim && window.flightsim.framesDrawn >= 2 &&
                                navigator.serviceWorker.controller, { timeout: 20000 });
    await first.close();
  }
  const page = await context.newPage();
  await page.evaluateOnNewDocument(markMoments, timeCalls);
  await page.goto(url);
  await page.waitForFunction(() => window.firstFrameMoments && 'first frame presented' in window.firstFrameMoments,
                             { timeout: 20000, polling: 10 });
  const timing = await page.evaluate(() => {
    const moments = { ...window.firstFrameMoments };
    const calls = Object.entries(window.firstFrameWebGL).sort((a, b) => b[1].ms - a[1].ms);
    moments.webgl = calls.slice(0, 6).map(([name, { calls, ms }]) => name + ' ' + calls + 'x ' + ms.toFixed(1) + ' ms').join(', ') +
      '; all ' + calls.reduce((sum, [, { ms }]) => sum + ms, 0).toFixed(1) + ' ms';
    const imports = Object.entries(window.firstFrameImports).sort((a, b) => b[1].ms - a[1].ms);
    moments.imports = imports.slice(0, 8).map(([name, { calls, ms }]) => name + ' ' + calls + 'x ' + ms.toFixed(1) + ' ms').join(', ') +
      '; all ' + imports.reduce((sum, [, { ms }]) => sum + ms, 0).toFixed(1) + ' ms';
    const navigation = performance.getEntriesByType('navigation')[0];
    moments['html received'] = navigation.responseEnd;
    for (const entry of performance.getEntriesByType('resource')) {
      const name = new URL(entry.name).pathname.replace(/^\//, '');
      moments[name + ' requested'] = entry.startTime;
      moments[name + ' received'] = entry.responseEnd;
    }
    return moments;
  });
  await context.close();
  return timing;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The desktop program's steps per second over SECONDS (swaps counted by the
// probe, read on SIGUSR1).
async function desktopPace(seconds) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'pace-'));
  const firstFile = path.join(folder, 'first'), countFile = path.join(folder, 'count');
  const child = spawn(flightsim, [path.join(root, 'examples', 'island')], {
    env: { ...process.env, LD_PRELOAD: probe, FIRST_FRAME_FILE: firstFile, FRAME_COUNT_FILE: countFile },
    stdio: 'ignore' });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  while (!fs.existsSync(firstFile) || fs.readFileSync(firstFile, 'utf8').trim() === '') await sleep(5);
  const count = async () => {
    fs.writeFileSync(countFile, '');
    child.kill('SIGUSR1');
    while (!/\n$/.test(fs.readFileSync(countFile, 'utf8'))) await sleep(2);
    return [Number(fs.readFileSync(countFile, 'utf8')), performance.now()];
  };
  await sleep(500);
  const [before, started] = await count();
  await sleep(seconds * 1000);
  const [after, ended] = await count();
  child.kill();
  await exited;
  fs.rmSync(folder, { recursive: true });
  return (after - before) / ((ended - started) / 1000);
}

// The steps per second of the page in flight and a bare page's 10 ms timer,
// over the same SECONDS.
async function pace(browser, url, seconds) {
  const page = await browser.newPage();
  await watchRuns(page, { bypassCsp: false });
  await page.goto(url);
  await page.waitForFunction(() => window.flightsim && window.flightsim.framesDrawn >= 2, { timeout: 20000 });
  const steps = await page.evaluate((seconds) => new Promise((resolve) => {
    const before = window.flightsim.framesDrawn, started = performance.now();
    setTimeout(() => resolve((window.flightsim.framesDrawn - before) / ((performance.now() - started) / 1000)),
               seconds * 1000);
  }), seconds);
  await page.close();
  const bare = await browser.newPage();
  await bare.goto(url + 'examples/island/input.txt');
  const ticks = await bare.evaluate((seconds) => new Promise((resolve) => {
    let count = 0;
    const started = performance.now();
    const tick = () => {
      ++count;
      if (performance.now() - started < seconds * 1000) setTimeout(tick, 10);
      else resolve(count / ((performance.now() - started) / 1000));
    };
    setTimeout(tick, 10);
  }), seconds);
  await bare.close();
  return [steps, ticks];
}

const servers = await Promise.all(pageDirs.map(serve));
const urls = servers.map((server) => 'http://127.0.0.1:' + server.address().port + '/');
const chromium = process.env.CHROMIUM ||
  execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
              '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
              '--disable-quic'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: chromium, args, headless: true });
const milliseconds = (values) => median(values).toFixed(1) + ' ms  (' + values.map((value) => value.toFixed(0)).join(', ') + ')';
const loadAverage = () => os.loadavg().map((value) => value.toFixed(1)).join(', ') + ' on ' + os.cpus().length + ' CPUs';
try {
  console.log('load average at the start: ' + loadAverage());
  // One of each first, not counted: the disk's and the browser's first touch.
  await desktopFirstFrame();
  for (const url of urls) await pageFirstFrame(browser, url, false, false);
  // Each page on a first visit, and the last also on a second.
  const visits = [...urls.map((url, k) => [pageDirs[k], url, false]), [pageDirs[urls.length - 1] + ', second visit', urls[urls.length - 1], true]];
  const desktop = [], pages = visits.map(() => []);
  for (let run = 0; run < runs; ++run) {
    desktop.push(await desktopFirstFrame());
    for (const [k, [, url, returning]] of visits.entries()) pages[k].push(await pageFirstFrame(browser, url, returning, false));
  }
  // Where the time went: fewer loads, alternated likewise, with every call timed.
  const timedRuns = Math.min(runs, 5);
  const timed = visits.map(() => []);
  for (let run = 0; run < timedRuns; ++run)
    for (const [k, [, url, returning]] of visits.entries()) timed[k].push(await pageFirstFrame(browser, url, returning, true));
  console.log('first frame, median of ' + runs + ', alternated:');
  console.log('  desktop (start to first swap)        ' + milliseconds(desktop));
  const moment = (loads, name) => loads.map((moments) => moments[name]);
  for (const [k, loads] of pages.entries()) {
    const drawn = moment(loads, 'first frame drawn');
    const rendered = moment(loads, 'first frame rendered');
    const presented = moment(loads, 'first frame presented');
    console.log('page ' + visits[k][0] + ':');
    console.log('  drawn (navigation to frame drawn)    ' + milliseconds(drawn));
    console.log('  rendered (a pixel of it read back)   ' + milliseconds(rendered));
    console.log('  presented (the next page rendering)  ' + milliseconds(presented));
    console.log('  ratio to the desktop: drawn ' + (median(drawn) / median(desktop)).toFixed(2) + ', rendered ' +
                (median(rendered) / median(desktop)).toFixed(2) + ', presented ' +
                (median(presented) / median(desktop)).toFixed(2));
    // Each round's page beside the same round's desktop: the median of
    // those ratios, which a load that changes from round to round moves
    // less than the ratio of the medians.
    const pairedRatio = (name) => median(moment(loads, name).map((at, run) => at / desktop[run])).toFixed(2);
    console.log('  ratio to the desktop paired by round, median: drawn ' + pairedRatio('first frame drawn') +
                ', rendered ' + pairedRatio('first frame rendered') + ', presented ' +
                pairedRatio('first frame presented'));
    if (k > 0) {
      // Paired by round, which a load that varies from round to round moves less than either.
      const minusFirst = (name) => median(moment(loads, name).map((at, run) => at - pages[0][run][name])).toFixed(1);
      console.log('  minus the first page in the same round, median: drawn ' + minusFirst('first frame drawn') +
                  ', rendered ' + minusFirst('first frame rendered') + ', presented ' +
                  minusFirst('first frame presented') + ' ms');
    }
    const timedDrawn = moment(timed[k], 'first frame drawn');
    console.log('  with every call timed, median of ' + timedRuns + ': drawn ' + median(timedDrawn).toFixed(1) +
                ', rendered ' + median(moment(timed[k], 'first frame rendered')).toFixed(1) + ' ms');
    console.log('  the median of those loads, ms after navigation:');
    const { webgl, imports, ...moments } = timed[k][timedDrawn.indexOf(median(timedDrawn))];
    for (const [name, at] of Object.entries(moments).sort((a, b) => a[1] - b[1]))
      console.log('  ' + at.toFixed(1).padStart(7) + '  ' + name);
    console.log('  time in WebGL calls until then: ' + webgl);
    console.log('  time in the program\'s calls out of WebAssembly: ' + imports);
  }
  const url = urls[urls.length - 1];
  const paces = [];
  for (let run = 0; run < 3; ++run) paces.push([...await pace(browser, url, paceSeconds), await desktopPace(paceSeconds)]);
  const list = (k) => paces.map((p) => p[k].toFixed(1)).join(', ');
  console.log('steps per second in flight (the last page), 3 alternated runs of ' + paceSeconds + ' s:');
  console.log('  page ' + list(0) + '; a bare page\'s 10 ms timer ' + list(1) + '; desktop ' + list(2));
  console.log('  page / desktop ' + (median(paces.map((p) => p[0] / p[2])) * 100).toFixed(1) + ' %, page / bare page ' +
              (median(paces.map((p) => p[0] / p[1])) * 100).toFixed(1) + ' % (medians)');
  console.log('load average at the end: ' + loadAverage());
} finally {
  await browser.close();
  for (const server of servers) server.close();
  for (const loop of busyLoops) loop.kill();
}
