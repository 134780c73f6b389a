// The page on any screen, in headless Chromium: the first run flies on the
// WebGL context and program the page's head made early, exactly those the
// program asks for, and the program is fetched and compiled once for all
// runs. A page opened once flies the bundled examples with its server
// stopped, can be installed as an app, and a new version served replaces
// the kept one. The canvas given another size, or the whole screen, draws
// the desktop's stretched frame at that window size, and a tape records the
// size. Touch events sent as a touch screen sends them fly the same flight,
// byte for byte, as the mouse and the keyboard. Nothing of the page moves
// while it loads, on a phone's, a tablet's or a laptop's screen.
// Usage: node screen_test.mjs [PAGE_DIR] (build-web/page, built if it is not there)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { nodeModules, pageFolder } from './needs.mjs';

nodeModules();
const { check, click, desktopVerdict, differingAllowed, differingPixels, failures, hillTerrain, key, launch, newPage, openOwn, pointer,
         reports, RIGHT, runAfter, serve, singleStep, text, threeNaves, finish } =
  await import('./harness.mjs');

const here = path.dirname(fileURLToPath(import.meta.url));
const pageDir = pageFolder(process.argv[2]);
const islandEcho = fs.readFileSync(path.join(here, 'island_echo.txt'), 'utf8');

// Installed before the page's scripts: every WebGL context asked for (the
// canvas and the attributes), every shader source, in order, every program
// linked and every program drawn with.
function recordGL() {
  window.contextsAsked = [];
  window.shaderSources = [];
  window.programsLinked = [];
  window.programsDrawnWith = new Set();
  const linkProgram = WebGLRenderingContext.prototype.linkProgram;
  WebGLRenderingContext.prototype.linkProgram = function (program) {
    window.programsLinked.push(program);
    return linkProgram.apply(this, arguments);
  };
  const drawArrays = WebGLRenderingContext.prototype.drawArrays;
  WebGLRenderingContext.prototype.drawArrays = function () {
    window.programsDrawnWith.add(this.getParameter(this.CURRENT_PROGRAM));
    return drawArrays.apply(this, arguments);
  };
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
      linked: window.programsLinked.length,
      drawnWithEarly: window.programsDrawnWith.size === 1 && window.programsDrawnWith.has(window.programsLinked[0]),
    };
  });
  check(first.early, 'a primeira execucao voa no contexto WebGL criado no inicio da pagina');
  check(first.sameAttributes, 'com os atributos que o programa pede: ' + JSON.stringify(first.asked));
  check(first.depthBits[0] === first.depthBits[1] && first.depthBits[0] > 0,
        'o contexto da a profundidade que tem: ' + first.depthBits.join(' e '));
  check(first.warmedAsCompiled, 'os shaders compilados no inicio sao os do primeiro quadro do programa (' +
        first.sources + ' fontes)');
  check(first.linked === 1 && first.drawnWithEarly,
        'o primeiro quadro e desenhado com o programa ligado no inicio, sem liga-lo de novo (' + first.linked + ' ligados)');
  // The early program, asked for with the same shaders but another location
  // for an attribute, is linked anew with it (the other attributes keep the
  // locations the page's head gave them).
  const relinked = await page.evaluate(async () => {
    const { canvasWithContext, COLOUR_FRAGMENT_SHADER, LIT_VERTEX_SHADER } = await import('/early.js');
    const gl = canvasWithContext().getContext('webgl');
    const shaders = [[gl.VERTEX_SHADER, LIT_VERTEX_SHADER], [gl.FRAGMENT_SHADER, COLOUR_FRAGMENT_SHADER]].map(([type, source]) => {
      const shader = gl.createShader(type);
      gl.shaderSource(shader, source);
      gl.compileShader(shader);
      return shader;
    });
    const program = gl.createProgram();
    for (const shader of shaders) gl.attachShader(program, shader);
    gl.bindAttribLocation(program, 5, 'a_position');
    gl.linkProgram(program);
    const found = [gl.getProgramParameter(program, gl.LINK_STATUS), gl.getAttribLocation(program, 'a_position'),
                   gl.getAttribLocation(program, 'a_normal')];
    gl.getExtension('WEBGL_lose_context').loseContext();
    return found;
  });
  check(JSON.stringify(relinked) === '[true,5,1]',
        'o programa do inicio, pedido com outro lugar para um atributo, e ligado de novo com ele: ' + JSON.stringify(relinked));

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

// Installed before the page's scripts: in the task after each run starts,
// before the program's later part can have come (it is asked for once the
// first frame is on screen), a function of that part is called from the
// page (the terrain's name, which the editor asks after the first frame);
// window.earlyCalls says, for each run, whether the part was still on its
// way, what the call gave, and whether the part was joined after it.
function callLaterPartEarly() {
  window.earlyCalls = [];
  document.addEventListener('flightsim-run', (event) => {
    const program = event.detail;
    setTimeout(() => {
      const waiting = Boolean(program.laterPart);
      let answer;
      try { answer = typeof program._pageTerrainName(); } catch (error) { answer = 'erro: ' + error.message; }
      window.earlyCalls.push({ waiting, answer, joined: !program.laterPart });
    }, 0);
  });
}
const earlyCall = (page) => page.waitForFunction(() => window.earlyCalls.length > 0, { timeout: 20000 })
  .then(() => page.evaluate(() => window.earlyCalls.pop()));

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
  await page.evaluateOnNewDocument(callLaterPartEarly);
  await page.goto(base);
  await runAfter(page, 0);
  // The first visit's program fetches its later part after the first frame;
  // called into before, it fetches it at once.
  const firstCall = await earlyCall(page);
  check(JSON.stringify(firstCall) === '{"waiting":true,"answer":"number","joined":true}',
        'a segunda parte do programa, chamada antes de chegar, e buscada na hora: ' + JSON.stringify(firstCall));
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
  const firstVersion = await keptVersions(page);
  // The first install takes the page over too: that is no new version.
  check(!/nova versão/.test(await text(page, 'notice')),
        'na primeira instalacao nao ha aviso de nova versao: ' + JSON.stringify(await text(page, 'notice')));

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
  // Where the kept copy answers the page (which a request made at once
  // would miss), the program joins its later part before it starts.
  const offlineCall = await earlyCall(page);
  check(JSON.stringify(offlineCall) === '{"waiting":false,"answer":"number","joined":true}',
        'sem rede, a segunda parte do programa ja esta la quando ele comeca: ' + JSON.stringify(offlineCall));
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
  // Another copy of the page on the same origin, in a folder of its own, and
  // a cache of the older naming: neither is this copy's to delete.
  const others = ['flightsim ' + base + 'outra-copia/ 0123456789abcdef', 'flightsim-0123456789abcdef'];
  await page.evaluate(async (others) => { for (const name of others) await caches.open(name); }, others);
  release();
  const kept = [...others, 'flightsim ' + base + ' ' + version].sort().join(' | ');
  await page.waitForFunction(async (kept) => (await caches.keys()).sort().join(' | ') === kept, { timeout: 60000 }, kept)
    .catch(async (error) => { throw new Error(error.message + ': guardados ' + await keptVersions(page) + '; esperados ' + kept); });
  check(firstVersion !== 'flightsim ' + base + ' ' + version, 'a nova versao substitui a guardada, e so ela: ' +
        firstVersion + ' -> ' + await keptVersions(page));
  // The new version takes the page over once it has dropped the older
  // caches (then the page says so): what is kept then stays.
  await page.waitForFunction(() => /nova versão/.test(document.getElementById('notice').textContent), { timeout: 60000 })
    .catch(() => {});
  check(/nova versão/.test(await text(page, 'notice')), 'e a pagina diz que ela abre ao recarregar');
  check(await page.evaluate(async () => (await caches.keys()).sort().join(' | ')) === kept,
        'e guardadas ficam a nova versao e as caches que nao sao desta copia: ' + await keptVersions(page));
  await page.reload();
  await runAfter(page, 0);
  check(await versionShown(page) === 'nova', 'e abre ao recarregar');
  await page.close();
  await stop(server);
  fs.rmSync(folder, { recursive: true });
}

// The next frame, drawn after ACTION, against the desktop's golden frame NAME.
async function looksLike(page, name, action, what) {
  const { differing, width, height } = await differingPixels(page, name, action);
  console.log('     pixels diferentes de ' + name + ': ' + differing + ' de ' + width * height);
  check(differing >= 0 && differing <= differingAllowed(width, height), what);
}

// The space the page gives the picture, as the page's style sets it.
const giveSpace = (page, width, height) => page.evaluate((width, height) => {
  let given = document.getElementById('given-space');
  if (!given) document.head.appendChild(given = Object.assign(document.createElement('style'), { id: 'given-space' }));
  given.textContent = width ? '#canvas { width: ' + width + 'px; height: ' + height + 'px; }' : '';
}, width, height);
const windowSize = (page) => page.evaluate(() => [window.flightsim.canvas.width, window.flightsim.canvas.height]);
const sizedTo = (page, width, height) => page.waitForFunction((width, height) =>
  window.flightsim.canvas.width === width && window.flightsim.canvas.height === height, {}, width, height);

async function largerPicture(browser, base) {
  const page = await newPage(browser);
  await page.goto(base);
  await runAfter(page, 0);
  check(JSON.stringify(await windowSize(page)) === '[400,300]', 'a janela do programa e de 400 x 300 de inicio');
  const own = { 'input.txt': threeNaves, 'terra.txt': hillTerrain() };

  // Paused as the desktop's golden frames are taken, then resized.
  await openOwn(page, own);
  await click(page, RIGHT);
  await looksLike(page, 'stretched_800x300', () => giveSpace(page, 800, 300),
                  'o canvas em 800 x 300 desenha o quadro esticado do desktop nesse tamanho');
  await giveSpace(page, null, null);
  await sizedTo(page, 400, 300);
  await openOwn(page, own);
  await click(page, RIGHT);
  await key(page, 'h');
  await looksLike(page, 'overlay_small_120x90', () => giveSpace(page, 120, 90),
                  'e em 120 x 90, com o painel, o do desktop em 120 x 90');
  await giveSpace(page, null, null);
  await sizedTo(page, 400, 300);

  // The whole screen, here the 800 x 300 of the browser's window.
  await page.setViewport({ width: 800, height: 300 });
  await openOwn(page, own);
  await click(page, RIGHT);
  await looksLike(page, 'stretched_800x300', () => page.click('#fullscreen'),
                  'em tela cheia (800 x 300) o quadro e o do desktop nesse tamanho');
  check(await page.evaluate(() => document.fullscreenElement === document.getElementById('screen') &&
                            document.activeElement === window.flightsim.canvas),
        'a imagem ocupa a tela, e as teclas seguem com ela');
  await page.evaluate(() => document.exitFullscreen());
  await sizedTo(page, 400, 300);
  check(true, 'ao sair da tela cheia a janela volta a 400 x 300');

  // A recorded flight: the tape has the sizes as the desktop's has a
  // resized window's, and the desktop replays it.
  await page.setViewport({ width: 1100, height: 800 });
  const run = await page.evaluate(() => window.flightsim.pageRun);
  await page.click('#fly');
  await runAfter(page, run);
  await giveSpace(page, 600, 400);
  await sizedTo(page, 600, 400);
  await key(page, 'a');
  await page.focus('#canvas');
  await page.keyboard.press('q');
  await page.waitForFunction(() => window.flightsim.stopped);
  const tape = Buffer.from(await page.evaluate(() => Array.from(window.flightsim.FS.readFile('/voo.fita')))).toString();
  check(/\njanela 400 300\n[^]*\njanela 600 400\n/.test(tape), 'a fita grava o novo tamanho como o de uma janela');
  const verdict = desktopVerdict(own, tape);
  if (verdict !== null) check(verdict === 'reproduz\n', 'e o programa do desktop a reproduz: ' + JSON.stringify(verdict));
  await page.close();
}

// A scenario whose aircraft cannot move before the pause (speed 0, no rate
// while the pointer has not been in the picture): its console is the same
// whenever the pause comes.
const stillFlight = { 'input.txt': '-50 50\n-50 50\n0 3\n0 3\nterra.txt\n3\n0 0 100 90 0 0 0\n10 -20 80 90 0 45 0\n' +
                                   '-5 5 60 90 30 -20 0\n', 'terra.txt': '1 2 3\n4 5 6\n7 8 9\n' };

// The flight driven by the mouse and the keyboard: paused with the pointer
// in the middle, a step, three keys, a step, the pointer moved, a step.
async function mouseFlight(page) {
  await openOwn(page, stillFlight);
  await pointer(page, 200, 150);
  await click(page, RIGHT);
  await pointer(page, 300, 100);
  await singleStep(page);
  for (const name of ['a', 'c', 'b']) await key(page, name);
  await singleStep(page);
  await pointer(page, 120, 220);
  await singleStep(page);
  return text(page, 'console');
}

// Fingers on the page through Chromium's input protocol, at (x, y) of the
// picture, or on the element SELECTOR.
async function fingers(page, devtools, type, places) {
  const rect = await page.$eval('#canvas', (canvas) => { const r = canvas.getBoundingClientRect(); return [r.left, r.top]; });
  await devtools.send('Input.dispatchTouchEvent', { type, touchPoints: places.map(([x, y], id) =>
    ({ x: rect[0] + x, y: rect[1] + y, id })) });
}
async function tapOn(page, devtools, selector) {
  const [x, y] = await page.$eval(selector, (element) => {
    const r = element.getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  });
  await devtools.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 0 }] });
  await devtools.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
const framesDrawn = (page) => page.evaluate(() => window.flightsim.framesDrawn);
const neverLong = (page) => page.evaluate(async () => { (await import('/touch.js')).touchSettings.longPressDelay = 1e9; });

// A tap that steps: the step report awaited.
async function tapStep(page, devtools, x, y) {
  const before = await reports(page);
  await fingers(page, devtools, 'touchStart', [[x, y]]);
  await fingers(page, devtools, 'touchEnd', []);
  await page.waitForFunction((before) =>
    document.getElementById('console').textContent.split('\t Nave corrente: ').length > before, {}, before);
}

// The same flight by touch, paused by PAUSE: the finger's taps, the keys'
// row, a finger dragged across the picture.
async function touchFlight(page, devtools, pause) {
  await openOwn(page, stillFlight);
  await pause();
  await neverLong(page);
  // A touch the browser cancels (the system took the gesture) is no tap:
  // it steps nothing, where the next tap, at its place, steps.
  await fingers(page, devtools, 'touchStart', [[300, 100]]);
  await fingers(page, devtools, 'touchCancel', []);
  await tapStep(page, devtools, 300, 100);
  for (const name of ['a', 'c', 'b']) {
    const before = await framesDrawn(page);
    await tapOn(page, devtools, '.key-row button[data-key=' + name + ']');
    await page.waitForFunction((before) => window.flightsim.framesDrawn > before, {}, before);
  }
  await tapStep(page, devtools, 300, 100);
  await fingers(page, devtools, 'touchStart', [[100, 200]]);
  await fingers(page, devtools, 'touchMove', [[110, 210]]);
  await fingers(page, devtools, 'touchMove', [[120, 220]]);
  await fingers(page, devtools, 'touchEnd', []);
  await tapStep(page, devtools, 120, 220);
  return text(page, 'console');
}

async function touch(browser, base) {
  const page = await newPage(browser);
  await page.goto(base);
  await runAfter(page, 0);
  check(await page.$eval('.key-row', (row) => getComputedStyle(row).display) === 'none',
        'com mouse e teclado a fileira de teclas nao aparece');
  const byMouse = await mouseFlight(page);

  const devtools = await page.createCDPSession();
  await devtools.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 2 });
  // The long press: held until the page says it took it, then lifted.
  const longPress = async () => {
    await fingers(page, devtools, 'touchStart', [[200, 150]]);
    await page.waitForSelector('#screen.long-press');
    await fingers(page, devtools, 'touchEnd', []);
  };
  const twoFingerTap = async () => {
    await neverLong(page);
    await fingers(page, devtools, 'touchStart', [[200, 150], [240, 150]]);
    await fingers(page, devtools, 'touchEnd', []);
  };
  const expected = '(a sessao pelo mouse em ' + path.join(pageDir, '..', 'screen-test-mouse.txt') + ')';
  fs.writeFileSync(path.join(pageDir, '..', 'screen-test-mouse.txt'), byMouse);
  check(/Nave corrente/.test(byMouse) && await touchFlight(page, devtools, longPress) === byMouse,
        'pelo toque, pausado com um toque longo, o console e o do mesmo voo pelo mouse, byte a byte ' + expected);
  check(await touchFlight(page, devtools, twoFingerTap) === byMouse,
        'e pausado com um toque de dois dedos tambem');
  check(await page.$eval('.key-row', (row) => getComputedStyle(row).display) !== 'none',
        'depois do primeiro toque a fileira de teclas aparece');
  // The row's keys, made from the program's key table, are those
  // docs/page.md lists, each named by what it does.
  const documented = /a row of buttons types the keys ([a-z, ]+?) and\s+([a-z]);/.exec(
    fs.readFileSync(path.join(here, '..', '..', 'docs', 'page.md'), 'utf8'));
  const listedKeys = documented ? [...documented[1].split(', '), documented[2]] : [];
  const rowKeys = await page.$$eval('.key-row button:not([hidden])', (buttons) =>
    buttons.map((button) => [button.dataset.key, button.getAttribute('aria-label')]));
  check(listedKeys.length > 0 && rowKeys.map(([key]) => key).join(' ') === listedKeys.join(' ') &&
        rowKeys.every(([key, label]) => label.startsWith(key + ': ') && label.length > 3),
        'a fileira tem as teclas que docs/page.md lista, cada uma com o que faz: ' + JSON.stringify([rowKeys, listedKeys]));
  // A finger that wanders as far as a tap may (10 CSS pixels) and is lifted
  // taps, and steps; a pixel farther it only steers. The tap after it steps
  // in both, and shows that the steps before it have come.
  await neverLong(page);
  for (const [reach, taps] of [[10, true], [11, false]]) {
    const before = await reports(page);
    await fingers(page, devtools, 'touchStart', [[200, 100]]);
    await fingers(page, devtools, 'touchMove', [[200 + reach, 100]]);
    await fingers(page, devtools, 'touchEnd', []);
    if (taps) await page.waitForFunction((before) =>
      document.getElementById('console').textContent.split('\t Nave corrente: ').length > before, { timeout: 20000 }, before)
      .catch(() => {});
    await tapStep(page, devtools, 200 + reach, 100);
    const steps = await reports(page) - before;
    check(steps === (taps ? 2 : 1), 'um dedo que anda ' + reach + ' pixels e sobe ' + (taps ? 'toca' : 'nao toca') +
          ': ' + steps + ' passo(s) com o toque seguinte');
  }
  // Two fingers that wander before they lift are still the right button:
  // the paused flight goes on.
  const drawnPaused = await framesDrawn(page);
  await fingers(page, devtools, 'touchStart', [[200, 150], [240, 150]]);
  await fingers(page, devtools, 'touchMove', [[230, 170], [270, 170]]);
  await fingers(page, devtools, 'touchEnd', []);
  const resumed = await page.waitForFunction((drawn) => window.flightsim.framesDrawn > drawn + 5, { timeout: 20000 },
                                             drawnPaused).then(() => true, () => false);
  check(resumed, 'dois dedos que andam e sobem continuam o voo pausado: ' + (await framesDrawn(page) - drawnPaused) +
        ' quadros desenhados depois');
  await page.close();
}

// Nothing of the page moves while it loads and the first flight starts, on
// a phone's, a tablet's and a laptop's screen (the first two touch
// screens, with the row of keys): every layout shift the browser reports
// from the navigation until the flight flies, its keys' buttons and the
// state's words there, and a rendering after, is a failure that names what
// moved.
const SCREENS = [['telefone', 412, 823, true], ['tablet', 768, 1024, true], ['notebook', 1366, 768, false]];
async function stillLayout(browser, base) {
  for (const [name, width, height, touchScreen] of SCREENS) {
    const page = await newPage(browser);
    await page.emulate({ viewport: { width, height, isMobile: touchScreen, hasTouch: touchScreen },
                         userAgent: await browser.userAgent() });
    await page.evaluateOnNewDocument(() => {
      window.layoutShifts = [];
      const named = (node) => node ? node.id ? '#' + node.id : node.nodeName.toLowerCase() +
        (node.className ? '.' + node.className : '') : 'um no ja fora da pagina';
      new PerformanceObserver((shifts) => window.layoutShifts.push(...shifts.getEntries().map((shift) =>
        shift.value.toFixed(4) + ' (' + shift.sources.map((source) => named(source.node)).join(', ') + ')')))
        .observe({ type: 'layout-shift', buffered: true });
    });
    await page.goto(base);
    await runAfter(page, 0);
    await page.waitForFunction((touchScreen) => /^Voando/.test(document.getElementById('status').textContent) &&
      (!touchScreen || document.querySelector('.key-row button')), {}, touchScreen);
    const shifts = await page.evaluate(() => new Promise(requestAnimationFrame).then(() =>
      new Promise(requestAnimationFrame)).then(() => window.layoutShifts));
    check(shifts.length === 0, name + ' (' + width + ' x ' + height + '): nada se move enquanto a pagina carrega e o voo ' +
          'comeca' + (shifts.length ? ': ' + shifts.join('; ') : ''));
    await page.close();
  }
}

const server = await serve(pageDir);
const base = 'http://127.0.0.1:' + server.address().port + '/';
const browser = await launch();
try {
  await earlyStart(browser, base);
  await stillLayout(browser, base);
  await offline(browser);
  await largerPicture(browser, base);
  await touch(browser, base);
} finally {
  await browser.close();
  server.close();
}
finish('todos os testes da tela passaram');
