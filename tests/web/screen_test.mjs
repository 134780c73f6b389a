// The page on any screen, in headless Chromium: the first run flies on the
// WebGL context and shaders the page's head made early, exactly those the
// program asks for, and the program is fetched and compiled once for all
// runs. A page opened once flies the bundled examples with its server
// stopped, can be installed as an app, and a new version served replaces
// the kept one.
// Usage: node screen_test.mjs PAGE_DIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { check, failures, launch, newPage, serve, text } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [pageDir] = process.argv.slice(2);
const islandEcho = fs.readFileSync(path.join(here, 'island_echo.txt'), 'utf8');

// Installed before the page's scripts: every WebGL context asked for (the
// canvas and the attributes) and every shader source, in order.
function recordGL() {
  window.contextsAsked = [];
  window.shaderSources = [];
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, attributes) {
    if (/webgl/.test(type)) window.contextsAsked.push({ canvas: this, attributes: { ...attributes } });
    return getContext.apply(this, arguments);
  };
  const shaderSource = WebGLRenderingContext.prototype.shaderSource;
  WebGLRenderingContext.prototype.shaderSource = function (shader, source) {
    window.shaderSources.push(source);
    return shaderSource.apply(this, arguments);
  };
}

// Waits for a run of the program that started after run RUN and draws.
const runAfter = (page, run) => page.waitForFunction((run) => window.flightsim && window.flightsim.pageRun > run &&
  window.flightsim.framesDrawn >= 2, { timeout: 20000 }, run);

async function earlyStart(browser, base) {
  const page = await newPage(browser);
  await page.evaluateOnNewDocument(recordGL);
  await page.goto(base);
  await runAfter(page, 0);
  const first = await page.evaluate(() => {
    const asked = window.contextsAsked;
    // What the browser's GLUT passes besides the context's own attributes.
    const attributes = (a) => JSON.stringify(['antialias', 'alpha', 'depth', 'stencil', 'premultipliedAlpha',
      'preserveDrawingBuffer', 'powerPreference', 'failIfMajorPerformanceCaveat'].map((name) => a[name]));
    return {
      early: asked.length >= 2 && asked[0].canvas === window.flightsim.canvas && asked[1].canvas === asked[0].canvas,
      sameAttributes: asked.length >= 2 && attributes(asked[0].attributes) === attributes(asked[1].attributes),
      asked: asked.map((a) => a.attributes),
      sources: window.shaderSources.length,
      depthBits: [window.flightsim.ctx.getParameter(window.flightsim.ctx.DEPTH_BITS),
                  WebGLRenderingContext.prototype.getParameter.call(window.flightsim.ctx, window.flightsim.ctx.DEPTH_BITS)],
      warmedAsCompiled: window.shaderSources.length >= 4 && window.shaderSources[0] === window.shaderSources[2] &&
        window.shaderSources[1] === window.shaderSources[3],
    };
  });
  check(first.early, 'a primeira execucao voa no contexto WebGL criado no inicio da pagina');
  check(first.sameAttributes, 'com os atributos que o programa pede: ' + JSON.stringify(first.asked));
  check(first.depthBits[0] === first.depthBits[1] && first.depthBits[0] > 0,
        'o contexto da a profundidade que tem: ' + first.depthBits.join(' e '));
  check(first.warmedAsCompiled, 'os shaders compilados no inicio sao os do primeiro quadro do programa (' +
        first.sources + ' fontes)');

  const run = await page.evaluate(() => window.flightsim.pageRun);
  await page.select('#example', 'valley');
  await runAfter(page, run);
  const later = await page.evaluate(() => ({
    fetched: performance.getEntriesByType('resource').filter((entry) => entry.name.endsWith('/flightsim.wasm')).length,
    ownContext: window.contextsAsked[window.contextsAsked.length - 1].canvas === window.flightsim.canvas,
  }));
  check(later.ownContext, 'a execucao seguinte cria o seu proprio contexto');
  check(later.fetched === 1, 'o programa e baixado e compilado uma vez para todas as execucoes: ' + later.fetched);
  await page.close();
}

function stop(server) {
  server.closeAllConnections();
  return new Promise((resolve) => server.close(resolve));
}

// The page's folder changed as a new version would be: a line more in its
// index.html, and its service worker written anew, as the build writes it.
function newVersion(folder) {
  const index = path.join(folder, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<head>', '<head>\n<meta name="versao" content="nova">'));
  const offline = path.join(here, '..', '..', 'src', 'web', 'offline');
  execFileSync('cmake', ['-DPAGE_DIR=' + folder, '-DTEMPLATE=' + path.join(offline, 'service_worker.js.in'),
                         '-P', path.join(offline, 'service_worker.cmake')]);
  return /const VERSION = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(folder, 'service-worker.js'), 'utf8'))[1];
}

const versionShown = (page) => page.evaluate(() => document.querySelector('meta[name=versao]')?.content ?? 'primeira');
const keptVersions = (page) => page.evaluate(async () => (await caches.keys()).join(' '));

async function offline(browser) {
  // A folder of its own, which the test changes into a new version later,
  // on a server of its own: an origin that nothing else has opened. (A
  // browser context of its own would be an incognito one, where the page
  // cannot be installed.)
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'flightsim-offline-'));
  fs.cpSync(pageDir, folder, { recursive: true });
  let server = await serve(folder);
  const port = server.address().port;
  const base = 'http://127.0.0.1:' + port + '/';
  const page = await newPage(browser);
  await page.goto(base);
  await runAfter(page, 0);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
  const firstVersion = await keptVersions(page);

  const devtools = await page.createCDPSession();
  const { installabilityErrors } = await devtools.send('Page.getInstallabilityErrors');
  check(installabilityErrors.length === 0, 'a pagina pode ser instalada como aplicativo: ' +
        JSON.stringify(installabilityErrors));
  const manifest = await devtools.send('Page.getAppManifest');
  check(manifest.errors.length === 0 && /"short_name": "flightsim"/.test(manifest.data),
        'o manifesto da pagina e lido sem erros: ' + JSON.stringify(manifest.errors));

  await stop(server);
  await page.reload();
  await runAfter(page, 0);
  check(await text(page, 'console') === islandEcho, 'com o servidor parado, a pagina abre de novo e ecoa a ilha');
  const drawn = await page.evaluate(() => window.flightsim.framesDrawn);
  await page.waitForFunction((drawn) => window.flightsim.framesDrawn > drawn + 10, {}, drawn);
  check(true, 'e a voa');
  await page.goto(base + '?example=valley');
  await runAfter(page, 0);
  check(/Xocmin = -300/.test(await text(page, 'console')), 'e o exemplo valley abre sem rede');

  // The network back with a new version: the page opens as it was kept,
  // the new version is fetched meanwhile (its service worker is held back
  // until the page has loaded) and opens at the next reload.
  const version = newVersion(folder);
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  server = await serve(folder, { port, hold: (file) => file === '/service-worker.js' ? held : null });
  await page.goto(base);
  await runAfter(page, 0);
  check(await versionShown(page) === 'primeira', 'com a rede de volta, a pagina abre como estava guardada');
  release();
  await page.waitForFunction(async (kept) => (await caches.keys()).join(' ') === kept, { timeout: 20000 },
                             'flightsim-' + version);
  check(firstVersion !== 'flightsim-' + version, 'a nova versao substitui a guardada: ' + firstVersion + ' -> ' +
        await keptVersions(page));
  check(/nova versao/.test(await text(page, 'notice')), 'e a pagina diz que ela abre ao recarregar');
  await page.reload();
  await runAfter(page, 0);
  check(await versionShown(page) === 'nova', 'e abre ao recarregar');
  await page.close();
  await stop(server);
  fs.rmSync(folder, { recursive: true });
}

const server = await serve(pageDir);
const base = 'http://127.0.0.1:' + server.address().port + '/';
const browser = await launch();
try {
  await earlyStart(browser, base);
  await offline(browser);
} finally {
  await browser.close();
  server.close();
}
if (failures.length) {
  console.log(failures.length + ' falha(s)');
  process.exit(1);
}
console.log('todos os testes da tela passaram');
