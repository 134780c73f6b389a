// The web page in headless Chromium, from the user's side: the island's echo
// byte for byte the desktop program's, scenarios of the user's own drawn
// within a stated tolerance of the desktop's golden frames of the same views,
// the desktop's scripted session printed byte for byte, a hostile scenario
// echoed as on the desktop with every finding of the checker shown, an
// unknown example refused. The page shares itself with the program: input
// only from the picture, keys only while it has the focus, every control
// from the keyboard, one program at a time that leaves nothing behind, the
// page's own words for the page, an accessibility audit. The expected texts
// are the desktop program's output, kept as files.
// A flight recorded in the page is checked by the page's replay and, when
// FLIGHTSIM names the desktop program, by the desktop's.
// Usage: [FLIGHTSIM=PROGRAM] node page_test.mjs [PAGE_DIR [SCREENSHOT.png]]
// (without PAGE_DIR, build-web/page, built if it is not there)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { nodeModules, pageFolder } from './needs.mjs';

nodeModules();
const { LEFT, RIGHT, check, click, desktopVerdict, differingAllowed, differingPixels, failures, finish, hillTerrain, key, launch,
        openOwn, pointer, reports, runAfter, serve, singleStep, text, threeNaves, watchErrors, watchRuns } =
  await import('./harness.mjs');

const here = path.dirname(fileURLToPath(import.meta.url));
const pageDir = pageFolder(process.argv[2]);
const screenshot = process.argv[3];

// The frames are compared with the desktop's golden frames within the
// harness's tolerance: 316 of the 120,000 pixels differed when this was
// written. Materials that stay unchanged between draws (the terrain all in
// its first band's grey) made 12,778 differ; a viewing transform that does
// nothing, 100,208.
const DIFFERING_PIXELS_ALLOWED = differingAllowed(400, 300);

// The GLUT timers pending in the page (a running program has one at a
// time), and the browser's warnings about WebGL contexts.
function countTimers() {
  window.pendingTicks = new Set();
  const set = window.setTimeout, clear = window.clearTimeout;
  window.setTimeout = (func, delay, ...rest) => {
    const timer = set(() => { window.pendingTicks.delete(timer); func(...rest); }, delay);
    if (delay === 10 || delay === 20) window.pendingTicks.add(timer);
    return timer;
  };
  window.clearTimeout = (timer) => { window.pendingTicks.delete(timer); clear(timer); };
}
const contextWarnings = [];

async function open(browser, url) {
  const page = await browser.newPage();
  await watchRuns(page);
  await watchErrors(page);
  page.on('console', (message) => {
    if (/WebGL contexts/.test(message.text())) contextWarnings.push(message.text());
    if (process.env.PAGE_TEST_VERBOSE) console.log('pagina: ' + message.text());
  });
  await page.evaluateOnNewDocument(countTimers);
  await page.goto(url);
  await page.waitForFunction(() => window.flightsim && window.flightsim.framesDrawn >= 2, { timeout: 20000 })
    .catch((error) => { throw new Error(error.message + '; ' + failures.join('; ')); });
  return page;
}

const lastReport = (page) => page.$eval('#console', (element) => element.textContent.split('\t Nave corrente: ').pop());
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


// The checker's findings the page lists for the scenario on screen, once it
// has checked it, a line each.
async function findingsShown(page) {
  await page.waitForFunction(() => document.getElementById('findings').dataset.pending === '0');
  return page.$$eval('#findings li', (items) => items.map((item) => item.textContent + '\n').join(''));
}

const sessionNaves = '-50 50\n-50 50\n0 3\n0 3\nterra.txt\n3\n0 0 100 90 0 0 0\n10 -20 80 90 0 45 0\n-5 5 60 90 30 -20 0\n';

const currentRun = (page) => page.evaluate(() => window.flightsim.pageRun);

// Clicks the element SELECTOR, which starts the program anew, and waits for it.
async function restartBy(page, selector) {
  const run = await currentRun(page);
  await page.click(selector);
  await runAfter(page, run);
}

// Chooses the example NAME and waits for its run.
async function choose(page, name) {
  const run = await currentRun(page);
  await page.select('#example', name);
  await runAfter(page, run);
}

// Ends the flight with q, as the user does, and gives the tape as the page
// has it then.
async function quit(page) {
  await page.focus('#canvas');
  await page.keyboard.press('q');
  await page.waitForFunction(() => window.flightsim.stopped);
  return Buffer.from(await page.evaluate(() => Array.from(window.flightsim.FS.readFile('/voo.fita'))));
}

// Checks FILE (a name and its content) as a tape over the present scenario
// and gives the verdict the page shows.
async function verifyInPage(page, name, content) {
  const folder = fs.mkdtempSync(path.join(process.env.TMPDIR || '/tmp', 'flightsim-tape-'));
  fs.writeFileSync(path.join(folder, name), content);
  await page.$eval('#verdict', (element) => { element.textContent = ''; });
  await (await page.$('#tape')).uploadFile(path.join(folder, name));
  await page.waitForFunction(() => document.getElementById('verdict').textContent !== '');
  fs.rmSync(folder, { recursive: true });
  return text(page, 'verdict');
}

// The centre of the element SELECTOR, scrolled into view, in the viewport;
// a point beside the canvas for the body.
async function centre(page, selector) {
  return page.$eval(selector, (element) => {
    if (element === document.body) return [window.innerWidth - 2, window.innerHeight - 2];
    element.scrollIntoView({ block: 'center' });
    const box = element.getBoundingClientRect();
    return [box.left + box.width / 2, box.top + box.height / 2];
  });
}

const server = await serve(pageDir);
const base = 'http://127.0.0.1:' + server.address().port + '/';
const browser = await launch();
const sessionFiles = { 'input.txt': sessionNaves, 'terra.txt': '1 2 3\n4 5 6\n7 8 9\n' };
// Advice a page user cannot follow: the desktop's options and commands, and
// the paths the page gives the program.
const DESKTOP_ADVICE = /flightsim |--[a-z]|\/cenario|\/fita|\/voo\.fita/;
const PANELS = ['notice', 'console', 'warnings', 'findings', 'verdict'];
try {
  const island = await open(browser, base);
  sameText(await text(island, 'console'), path.join(here, 'island_echo.txt'),
           'o eco da ilha e o do programa no desktop, byte a byte');
  check(await island.evaluate(() => document.activeElement.id) === 'canvas',
        'a imagem tem o foco quando a pagina abre: ' + await island.evaluate(() => document.activeElement.id));
  await browser.defaultBrowserContext().overridePermissions(base.slice(0, -1), ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  await island.bringToFront();
  await island.click('#copy');
  await island.waitForFunction(() => navigator.clipboard.readText().then((copied) => copied !== ''));
  sameText(await island.evaluate(() => navigator.clipboard.readText()), path.join(here, 'island_echo.txt'),
           'o botao copia o console inteiro');
  if (screenshot) {
    await island.setViewport({ width: 1100, height: 700 });
    await island.screenshot({ path: screenshot });
  }
  await island.setViewport({ width: 800, height: 600 });
  const outOfView = await island.evaluate(() => ['canvas', 'console'].filter((id) => {
    const box = document.getElementById(id).getBoundingClientRect();
    return box.left < 0 || box.top < 0 || box.right > window.innerWidth || box.bottom > window.innerHeight;
  }));
  check(outOfView.length === 0, 'a 800 x 600 a imagem e o console estao a vista: ' + outOfView.join(', '));
  const keys = await text(island, 'keys');
  check(/^Teclas: /.test(keys) && (!process.env.FLIGHTSIM ||
        execFileSync(path.resolve(process.env.FLIGHTSIM), ['--help'], { encoding: 'utf8' }).includes(keys)),
        'a pagina lista as teclas como --help as lista');
  check(/h mostra sobre a imagem o painel de instrumentos/.test(await island.$eval('.help p', (p) => p.textContent)),
        'e diz que h mostra o painel');

  await openOwn(island, { 'input.txt': threeNaves, 'terra.txt': hillTerrain() });
  const { differing } = await differingPixels(island, 'cockpit_start');
  console.log('     pixels diferentes de cockpit_start: ' + differing);
  check(differing >= 0 && differing <= DIFFERING_PIXELS_ALLOWED, 'o quadro inicial do cenario proprio e o do desktop');
  check(await island.$eval('#example', (select) => select.selectedOptions[0].textContent) === 'seus arquivos',
        'a escolha mostra "seus arquivos" para os arquivos escolhidos');

  // After the pause: the keys, then the frame drawn for the last key, as the
  // desktop's golden views are taken.
  for (const [golden, keys] of [['chase_50', ['b', ' ']], ['next_aircraft', ['v', ' ']],
                                ['overlay_cockpit_paused', ['h']], ['overlay_chase_paused', ['h', 'b', ' ']]]) {
    await openOwn(island, { 'input.txt': threeNaves, 'terra.txt': hillTerrain() });
    await click(island, RIGHT);
    for (const name of keys.slice(0, -1)) await key(island, name);
    const { differing: after } = await differingPixels(island, golden, () => key(island, keys[keys.length - 1]));
    console.log('     pixels diferentes de ' + golden + ': ' + after);
    check(after >= 0 && after <= DIFFERING_PIXELS_ALLOWED, 'apos ' + keys.join(' ') + ' o quadro e o do desktop');
  }

  await openOwn(island, sessionFiles);
  await scriptedSession(island);
  sameText(await text(island, 'console'), path.join(here, '..', 'e2e', 'transcripts', 'scripted_session.txt'),
           'a sessao roteirizada imprime o que o programa do desktop imprime, byte a byte');
  check(await text(island, 'warnings') === '', 'e nada em stderr');

  // Only the picture takes the pointer's buttons: while paused, clicks and
  // right clicks anywhere else change nothing, and a recording tapes none of
  // them; a press over the picture counts wherever it is released.
  await restartBy(island, '#fly');
  await click(island, RIGHT);
  const paused = await text(island, 'console');
  const framesPaused = await island.evaluate(() => window.flightsim.framesDrawn);
  for (const selector of ['#copy', '#download', '#console', '.help p', '#keys', '#keys-title', 'body']) {
    for (const button of ['left', 'right']) {
      const [x, y] = await centre(island, selector);
      await island.mouse.click(x, y, { button });
    }
    check(await text(island, 'console') === paused &&
          await island.evaluate(() => window.flightsim.framesDrawn) === framesPaused,
          'em pausa, cliques em ' + selector + ' nao mudam nada');
  }
  await island.evaluate(() => window.scrollTo(0, 0));
  for (const [from, to, steps] of [['#canvas', '#copy', true], ['#copy', '#canvas', false], ['#canvas', '#canvas', true]]) {
    const before = await reports(island);
    await island.mouse.move(...await centre(island, from));
    await island.mouse.down();
    await island.mouse.move(...await centre(island, to));
    await island.mouse.up();
    // A step's report comes at the next tick; where none comes, the report
    // of a click over the picture after it shows that none came before.
    if (steps) await island.waitForFunction((before) => document.getElementById('console').textContent
      .split('\t Nave corrente: ').length > before, {}, before);
    else await singleStep(island);
    check(await reports(island) === before + 1, 'apertado em ' + from + ' e solto em ' + to +
          (steps ? ' avanca um passo' : ' nao conta'));
  }
  // The pause, the two presses over the picture and the step after the one
  // that did not count: a press and a release each.
  const tapedClicks = (await quit(island)).toString().split('\n').filter((line) => line.startsWith('botao'));
  check(tapedClicks.length === 4 * 2, 'a fita grava so os botoes da imagem: ' + tapedClicks.length + ' linhas');

  // q ends the tape before the page says the program ended, every time.
  let endedTapes = 0, tape = null;
  for (let flight = 0; flight < 20; ++flight) {
    await restartBy(island, '#fly');
    await click(island, RIGHT);
    await pointer(island, 300, 100);
    for (const name of ['a', 'c', 'b', 'v', 'h']) await key(island, name);
    await singleStep(island);
    tape = await quit(island);
    if (/\nfim /.test(tape.toString()) && /^Terminado/.test(await text(island, 'status'))) ++endedTapes;
  }
  check(endedTapes === 20, 'a fita gravada termina com fim quando a pagina diz que o programa terminou: ' +
        endedTapes + ' de 20');

  // A tape checked in the page, the flight going on; and by the desktop.
  await restartBy(island, '#fly');
  const flying = await currentRun(island);
  const drawn = await island.evaluate(() => window.flightsim.framesDrawn);
  check(await verifyInPage(island, 'voo.fita', tape) === 'reproduz\n', 'a pagina confere a fita');
  await island.waitForFunction((drawn) => window.flightsim.framesDrawn > drawn, {}, drawn);
  check(await currentRun(island) === flying, 'e o voo segue na tela');
  const verdict = desktopVerdict(sessionFiles, tape);
  if (verdict !== null)
    check(verdict === 'reproduz\n', 'o programa do desktop confere a fita da pagina: ' + JSON.stringify(verdict));

  // Keys reach the flight only while the picture has the focus.
  await click(island, RIGHT);
  await singleStep(island);
  const speed = /vel = [^\t]*/.exec(await lastReport(island))[0];
  const framesBefore = await island.evaluate(() => window.flightsim.framesDrawn);
  for (const selector of ['#copy', '#fly', '#console', 'body']) {
    await island.focus(selector);
    for (const name of ['a', 'a', 'v', 'b']) await island.keyboard.press(name);
  }
  check(await island.evaluate(() => window.flightsim.framesDrawn) === framesBefore, 'teclas com o foco fora da imagem nao desenham');
  await singleStep(island);
  check(/vel = [^\t]*/.exec(await lastReport(island))[0] === speed, 'nem mudam a velocidade (' + speed + ')');
  // A real click on the picture (the browser's own events, not a focus()
  // call) gives it the focus back: the next key draws and acts.
  await island.focus('#copy');
  const [centreX, centreY] = await centre(island, '#canvas');
  const stepsBefore = await reports(island);
  await island.mouse.click(centreX, centreY);
  await island.waitForFunction((before) =>
    document.getElementById('console').textContent.split('\t Nave corrente: ').length > before, {}, stepsBefore);
  check(await island.evaluate(() => document.activeElement.id) === 'canvas',
        'um clique de verdade na imagem lhe da o foco: ' + await island.evaluate(() => document.activeElement.id));
  const drawnBefore = await island.evaluate(() => window.flightsim.framesDrawn);
  await island.keyboard.press('a');
  await island.waitForFunction((before) => window.flightsim.framesDrawn > before, {}, drawnBefore);
  await singleStep(island);
  check(/vel = [^\t]*/.exec(await lastReport(island))[0] !== speed, 'e a tecla seguinte chega ao voo');

  // Tab and Shift+Tab through the picture and every control, each focus
  // visible; the flight gets neither.
  const TAB_ORDER = ['fly', 'open', 'watch', 'send', 'example', 'fullscreen', 'canvas', 'download', 'copy', 'console',
                     'keys', 'verify-title', 'edit-input', 'edit-terrain', 'heightmap-button', 'heightmap-scenario'];
  await island.focus('#fly');
  const framesBeforeTab = await island.evaluate(() => window.flightsim.framesDrawn);
  const walked = [], unseen = [];
  for (const [press, steps] of [['Tab', TAB_ORDER.length - 1], ['Shift+Tab', TAB_ORDER.length - 1]])
    for (let k = 0; k < steps; ++k) {
      if (press === 'Tab') await island.keyboard.press('Tab');
      else {
        await island.keyboard.down('Shift');
        await island.keyboard.press('Tab');
        await island.keyboard.up('Shift');
      }
      const [id, outline] = await island.evaluate(() => [document.activeElement.id,
                                                         getComputedStyle(document.activeElement).outlineStyle]);
      walked.push(id);
      if (outline === 'none') unseen.push(id);
    }
  const expectedWalk = [...TAB_ORDER.slice(1), ...TAB_ORDER.slice(0, -1).reverse()];
  check(walked.join(' ') === expectedWalk.join(' '), 'Tab e Shift+Tab passam por todos os controles: ' + walked.join(' '));
  check(unseen.length === 0, 'cada foco se ve: ' + unseen.join(' '));
  check(await island.evaluate(() => window.flightsim.framesDrawn) === framesBeforeTab, 'e o voo nao recebe o Tab');

  // The controls from the keyboard, as a browser's controls work.
  await island.focus('#fly');
  let run = await currentRun(island);
  await island.keyboard.press(' ');
  await runAfter(island, run);
  await island.waitForFunction(() => /gravando/.test(document.getElementById('status').textContent), { timeout: 20000 })
    .catch(() => {});
  check(/gravando/.test(await text(island, 'status')), 'Espaco em "Voar" voa de novo, gravando: ' + await text(island, 'status'));
  await island.focus('#copy');
  await island.evaluate(() => navigator.clipboard.writeText(''));
  await island.keyboard.press('Enter');
  await island.waitForFunction(() => navigator.clipboard.readText().then((copied) => copied !== ''));
  check(await island.evaluate(() => navigator.clipboard.readText()) === await text(island, 'console'),
        'Enter em "Copiar" copia o console');
  run = await currentRun(island);
  await island.focus('#fly');
  await island.keyboard.press('Enter');
  await runAfter(island, run);
  check(true, 'Enter em "Voar" voa de novo');

  // The console follows what the program prints, unless scrolled up (from
  // the page's next rendering on).
  await click(island, RIGHT);
  const atBottom = () => island.$eval('#console', (panel) => new Promise(requestAnimationFrame).then(() =>
    panel.scrollTop + panel.clientHeight >= panel.scrollHeight - 4));
  for (let step = 0; step < 6; ++step) await singleStep(island);
  check(await island.$eval('#console', (panel) => panel.scrollHeight > panel.clientHeight) && await atBottom(),
        'o console segue o que o programa escreve');
  await island.$eval('#console', (panel) => { panel.scrollTop = 0; });
  await singleStep(island);
  check(await island.$eval('#console', (panel) => new Promise(requestAnimationFrame).then(() => panel.scrollTop)) === 0,
        'mas nao quando o usuario rolou para cima');

  // The page's own words: every finding of the checker, as --check prints
  // them; no advice a page user cannot follow; the tape named as the user's
  // file is; the echo's bytes as a terminal shows them.
  const hostile = path.join(here, 'hostile_numbers');
  const hostileFiles = { 'input.txt': fs.readFileSync(path.join(hostile, 'input.txt')),
                         't.txt': fs.readFileSync(path.join(hostile, 't.txt')) };
  await openOwn(island, hostileFiles);
  sameText(await text(island, 'console'), path.join(hostile, 'expected_stdout.txt'),
           'um cenario hostil e ecoado como no desktop');
  sameText(await findingsShown(island), path.join(hostile, 'expected_check.txt'),
           'e a pagina mostra cada achado como --check');
  sameText(await text(island, 'warnings'), path.join(hostile, 'expected_page_warnings.txt'),
           'e os avisos do desktop, nas palavras da pagina');
  const seesFlight = await island.evaluate(() => window.flightsim.framesDrawn);
  await island.waitForFunction((drawn) => window.flightsim.framesDrawn > drawn + 10, {}, seesFlight);
  check(true, 'e a pagina segue desenhando');
  const utf8 = path.join(here, 'invalid_utf8');
  await openOwn(island, { 'input.txt': fs.readFileSync(path.join(utf8, 'input.txt')) });
  sameText(await text(island, 'console'), path.join(utf8, 'expected_stdout.txt'),
           'bytes invalidos no eco: um U+FFFD por byte, nada perdido depois');
  const PAGE_WORDS = [
    ['um cenario com mais achados do que os avisos mostram', () => openOwn(island, hostileFiles), 'warnings',
     /veja todos em "O que a conferência encontra"$/m],
    ['arquivos sem input.txt', () => openOwn(island, { 'terra.txt': '1 2\n3 4\n' }), 'warnings', /abra com "Abrir"/],
    ['uma fita de outro cenario', () => choose(island, 'valley').then(() => verifyInPage(island, 'minha.fita', tape)),
     'verdict', /com que ela foi gravada$/m],
    ['uma fita ilegivel', () => verifyInPage(island, 'minha fita.txt', 'nada disso\n'), 'verdict', /^erro: .*minha fita\.txt/],
  ];
  for (const [what, action, panel, expected] of PAGE_WORDS) {
    await action();
    const texts = await Promise.all(PANELS.map((id) => text(island, id)));
    const advice = texts.filter((shown) => DESKTOP_ADVICE.test(shown));
    check(expected.test(await text(island, panel)) && advice.length === 0,
          what + ': a pagina fala por si (' + JSON.stringify((await text(island, panel)).slice(0, 160)) +
          (advice.length ? '; conselho do desktop: ' + JSON.stringify(advice) : '') + ')');
  }

  // The choice: the example chosen again after the user's files starts it.
  await openOwn(island, sessionFiles);
  await choose(island, 'island');
  sameText(await text(island, 'console'), path.join(here, 'island_echo.txt'), 'a ilha escolhida de novo recomeca');

  // The tape downloads as voo.fita, whole.
  await restartBy(island, '#fly');
  const recorded = await quit(island);
  const downloads = fs.mkdtempSync(path.join(process.env.TMPDIR || '/tmp', 'flightsim-download-'));
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
  const downloaded = new Promise((resolve) => {
    let name = '';
    session.on('Browser.downloadWillBegin', (event) => { name = event.suggestedFilename; });
    session.on('Browser.downloadProgress', (event) => { if (event.state === 'completed') resolve(name); });
  });
  await island.click('#download');
  const downloadName = await downloaded;
  check(downloadName === 'voo.fita' && fs.readFileSync(path.join(downloads, downloadName)).equals(recorded),
        'a fita baixa como voo.fita, inteira: ' + downloadName);
  fs.rmSync(downloads, { recursive: true });
  await restartBy(island, '#fly');

  // One program at a time, whatever the order of the clicks.
  for (const changes of [2, 10]) {
    const before = await currentRun(island);
    await island.evaluate((changes) => {
      const select = document.getElementById('example');
      for (let k = 0; k < changes; ++k) {
        select.value = k % 2 ? 'island' : 'valley';
        select.dispatchEvent(new Event('change'));
      }
    }, changes);
    await island.waitForFunction((last) => window.flightsim && window.flightsim.pageRun === last &&
      window.flightsim.framesDrawn >= 2, {}, before + changes);
    const timers = await island.evaluate(() => window.pendingTicks.size);
    check(timers === 1, changes + ' trocas rapidas de exemplo deixam um programa so: ' + timers + ' temporizador(es)');
    sameText(await text(island, 'console'), path.join(here, 'island_echo.txt'), 'e o seu eco uma vez');
  }

  // Every run releases what it held: 40 runs later the heap is where the
  // first left it, and the browser never ran short of WebGL contexts.
  const heap = await island.createCDPSession();
  const heapNow = async () => {
    await heap.send('HeapProfiler.collectGarbage');
    const usage = await heap.send('Runtime.getHeapUsage');
    return (usage.usedSize + (usage.backingStorageSize || 0)) / 1e6;
  };
  // The listeners and the nodes, counted by the browser after a collection;
  // and those of one run: the listeners on its picture.
  const counters = async () => {
    await heap.send('HeapProfiler.collectGarbage');
    return heap.send('Memory.getDOMCounters');
  };
  const listenersOfARun = async () => {
    const { result } = await heap.send('Runtime.evaluate', { expression: 'window.flightsim.canvas' });
    return (await heap.send('DOMDebugger.getEventListeners', { objectId: result.objectId })).listeners.length;
  };
  let firstHeap = 0, firstCounters = null, ownListeners = 0;
  for (let k = 0; k < 40; ++k) {
    await choose(island, k % 2 ? 'island' : 'valley');
    if (k === 0) [firstHeap, firstCounters, ownListeners] = [await heapNow(), await counters(), await listenersOfARun()];
  }
  const lastHeap = await heapNow();
  const lastCounters = await counters();
  console.log('     heap apos a 1a e a 40a execucao: ' + firstHeap.toFixed(1) + ' e ' + lastHeap.toFixed(1) + ' MB');
  console.log('     ouvintes e nos apos a 1a e a 40a: ' + firstCounters.jsEventListeners + ', ' + firstCounters.nodes +
              ' e ' + lastCounters.jsEventListeners + ', ' + lastCounters.nodes + '; ' + ownListeners + ' na imagem de uma');
  // It grew by 0.1 MB when this was written; one run kept whole keeps its
  // program's memory, 16 MB and more.
  check(lastHeap - firstHeap < 2, 'a memoria de 40 execucoes fica a 2 MB da primeira');
  // A run that kept even one of its listeners would leave 39 more.
  check(ownListeners > 0 && lastCounters.jsEventListeners - firstCounters.jsEventListeners < Math.min(ownListeners, 39),
        'e os seus ouvintes sao os da primeira, menos que os de uma execucao a mais');
  check(contextWarnings.length === 0, 'nenhum aviso de contextos WebGL demais: ' + contextWarnings.length);

  // An accessibility audit of the page as it flies.
  await island.addScriptTag({ path: path.join(here, 'node_modules', 'axe-core', 'axe.min.js') });
  const violations = await island.evaluate(async () => (await window.axe.run()).violations
    .filter((violation) => ['serious', 'critical'].includes(violation.impact))
    .map((violation) => violation.id + ': ' + violation.nodes.map((node) => node.target.join(' ')).join(', ')));
  check(violations.length === 0, 'axe-core: nenhuma violacao seria ou critica ' + JSON.stringify(violations));
  await island.close();

  const unknown = await open(browser, base + '?example=%3Cb%3Enada%3C%2Fb%3E');
  check(/Exemplo desconhecido: "<b>nada<\/b>"/.test(await text(unknown, 'notice')), 'um exemplo desconhecido e recusado, como texto');
  sameText(await text(unknown, 'console'), path.join(here, 'island_echo.txt'), 'e a ilha abre');
  await unknown.close();

  // Figures, not tests: the first frame after navigation (median of five
  // loads), the frames, one per step, drawn in two seconds of flight, and the
  // ticks of a bare page with the same 10 ms timer in the same two seconds.
  const bare = await browser.newPage();
  await watchRuns(bare);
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
}

// Without WebGL: the page says so and what to try, the echo still shown.
const withoutWebGL = await launch(['--disable-3d-apis']);
try {
  const page = await withoutWebGL.newPage();
  await watchRuns(page);
  await watchErrors(page, 'erro na pagina sem WebGL');
  await page.goto(base);
  await page.waitForFunction(() => !document.getElementById('no-webgl').hidden);
  check(/WebGL.*Tente /.test(await text(page, 'no-webgl')) && await page.$eval('#no-webgl', (box) => box.offsetHeight > 0) &&
        await page.$eval('#canvas', (canvas) => canvas.offsetHeight === 0),
        'sem WebGL a pagina diz o que falta e o que tentar, em lugar da imagem');
  sameText(await text(page, 'console'), path.join(here, 'island_echo.txt'), 'e mostra o eco');
} finally {
  await withoutWebGL.close();
  server.close();
}
finish('todos os testes da pagina passaram');
