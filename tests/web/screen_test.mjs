// The page on any screen, in headless Chromium: the first run flies on the
// WebGL context and shaders the page's head made early, exactly those the
// program asks for, and the program is fetched and compiled once for all
// runs.
// Usage: node screen_test.mjs PAGE_DIR
import { check, failures, launch, newPage, serve } from './harness.mjs';

const [pageDir] = process.argv.slice(2);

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
      warmedAsCompiled: window.shaderSources.length >= 4 && window.shaderSources[0] === window.shaderSources[2] &&
        window.shaderSources[1] === window.shaderSources[3],
    };
  });
  check(first.early, 'a primeira execucao voa no contexto WebGL criado no inicio da pagina');
  check(first.sameAttributes, 'com os atributos que o programa pede: ' + JSON.stringify(first.asked));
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

const server = await serve(pageDir);
const base = 'http://127.0.0.1:' + server.address().port + '/';
const browser = await launch();
try {
  await earlyStart(browser, base);
} finally {
  await browser.close();
  server.close();
}
if (failures.length) {
  console.log(failures.length + ' falha(s)');
  process.exit(1);
}
console.log('todos os testes da tela passaram');
