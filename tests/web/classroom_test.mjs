// The page as a class uses it, in headless Chromium, from the user's side:
// a teacher edits the example and sends it (the link carries the edits,
// not flown yet); a student on a touch screen opens it, flies, ends with q
// and sends the flight through the system's share sheet; the teacher opens
// that link and watches it to the desktop's --no-window bytes. Then files
// dropped on the page, each opened for what it holds; Back and Forward
// after two links; damaged, cut and newer links; every control's size on a
// touch screen and elsewhere; and no script error nor breach of the page's
// policy over all of it.
// Usage: [FLIGHTSIM=PROGRAM] node classroom_test.mjs [PAGE_DIR]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import { desktopPrograms, nodeModules, pageFolder } from './needs.mjs';

nodeModules();
const { check, failures, finish, launch, linkFiles, newPage, runAfter, serve, text } = await import('./harness.mjs');

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..', '..');
const pageDir = pageFolder(process.argv[2]);
const flightsim = desktopPrograms();
const work = fs.mkdtempSync(path.join(process.env.TMPDIR || '/tmp', 'flightsim-classroom-'));

const server = await serve(pageDir);
const base = 'http://127.0.0.1:' + server.address().port + '/';
const browser = await launch();
await browser.defaultBrowserContext().overridePermissions(base.slice(0, -1), ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);

// A tab under the page's own policy, whose breaches are failures, on a
// laptop or a touch screen; SHARED, if given, collects what the share
// sheet is given (the tab then has one).
async function tab({ touch = false, shared = null } = {}) {
  const page = await newPage(browser, { bypassCsp: false });
  await page.setViewport(touch ? { width: 1024, height: 768, hasTouch: true } : { width: 1366, height: 768 });
  await page.evaluateOnNewDocument(() => {
    document.addEventListener('securitypolicyviolation', (event) => {
      throw new Error('a politica da pagina barrou ' + event.blockedURI + ' (' + event.violatedDirective + ')');
    });
  });
  if (shared) {
    await page.exposeFunction('shareSheet', (data) => { shared.push(data); });
    await page.evaluateOnNewDocument(() => {
      navigator.share = (data) => window.shareSheet(JSON.parse(JSON.stringify(data)));
    });
  }
  return page;
}

const runNumber = (page) => page.evaluate(() => window.flightsim ? window.flightsim.pageRun : 0);
const status = (page) => text(page, 'status');
const waitStatus = (page, pattern) => page.waitForFunction((source) => new RegExp(source).test(
  document.getElementById('status').textContent), { timeout: 300000 }, pattern.source);
// The state says a tape is watched: the state line follows the run at its
// next refresh, after the run has started.
const watchingShown = (page) => waitStatus(page, /^(Assistindo|A fita acabou)/).then(() => true, () => false);
const scenarioInRun = (page, name) => page.evaluate((name) =>
  new TextDecoder().decode(window.flightsim.FS.readFile('/cenario/' + name)), name);

// "Enviar", and the notice and the link it gives.
async function send(page, said) {
  await page.evaluate(() => { document.getElementById('notice').textContent = ''; });
  await page.click('#send');
  await page.waitForFunction((source) => new RegExp(source).test(document.getElementById('notice').textContent),
                             { timeout: 60000 }, said.source);
  return { notice: await text(page, 'notice'), link: await page.$eval('#link', (field) => field.value) };
}

function desktopReplay(files, tape) {
  const folder = fs.mkdtempSync(path.join(work, 'replay-'));
  fs.mkdirSync(path.join(folder, 'cenario'));
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(folder, 'cenario', name), bytes);
  fs.writeFileSync(path.join(folder, 'voo.fita'), tape);
  return spawnSync(flightsim, ['--replay', 'voo.fita', '--no-window', 'cenario'], { cwd: folder, encoding: 'latin1' }).stdout;
}

async function classroomLoop() {
  // The teacher: the example, edited (an aircraft fewer), sent before flying.
  const teacher = await tab();
  await teacher.goto(base);
  await runAfter(teacher, 0);
  const island = fs.readFileSync(path.join(root, 'examples', 'island', 'input.txt'), 'utf8');
  const edited = island.replace(/\n5\n/, '\n4\n').split('\n').slice(0, -2).join('\n') + '\n';
  await teacher.click('#edit-input');
  await teacher.keyboard.down('Control');
  await teacher.keyboard.press('a');
  await teacher.keyboard.up('Control');
  await teacher.keyboard.type(edited);
  const sent = await send(teacher, /^Link copiado/);
  const carried = linkFiles(sent.link);
  check(carried['input.txt']?.toString() === edited && !('voo.fita' in carried) &&
        carried['terreno.txt']?.equals(fs.readFileSync(path.join(root, 'examples', 'island', 'terreno.txt'))),
        'o professor manda o cenario editado, sem voar: o link leva as edicoes e o terreno, sem fita');
  check(/o cenário editado, ainda sem voo/.test(sent.notice), 'e a pagina diz o que mandou: ' + sent.notice);
  check(sent.link.length > 2000 && /Passa de 2\.000 caracteres: e-mail e chat podem cortá-lo/.test(sent.notice) &&
        await teacher.$eval('#send-files', (button) => !button.hidden),
        'um link de mais de 2.000 caracteres vai com o aviso, e a pagina oferece os arquivos');

  // The student, on a touch screen: the link opens, a flight by the row of
  // keys, q, and the flight sent through the share sheet.
  const shared = [];
  const student = await tab({ touch: true, shared });
  await student.goto(sent.link);
  await runAfter(student, 0);
  check(await scenarioInRun(student, 'input.txt') === edited, 'o aluno abre o link: voa o cenario editado');
  await waitStatus(student, /^(Voando|Pausado)/);
  check(/^Voando — gravando o voo: /.test(await status(student)), 'e a pagina diz que voa e grava: ' + await status(student));
  for (const key of ['a', 'a', 'c', 'v']) {
    const before = await student.evaluate(() => window.flightsim.framesDrawn);
    await student.tap('.key-row [data-key="' + key + '"]');
    await student.waitForFunction((before) => window.flightsim.framesDrawn > before, {}, before);
  }
  await student.tap('.key-row [data-key="q"]');
  await waitStatus(student, /^Terminado: voo de [0-9]+:[0-9]{2} gravado\.$/);
  check(/Enviar manda este voo/.test(await text(student, 'next-step')), 'depois de q a pagina diz o que fazer: ' +
        await text(student, 'next-step'));
  const back = await send(student, /^Enviado: o cenário e o voo gravado/);
  check(shared.length === 1 && shared[0].url === back.link, 'o aluno manda pela folha de compartilhar do sistema');
  const returned = linkFiles(back.link);
  check(returned['input.txt']?.toString() === edited && /\nfim [^\n]*\n$/.test(returned['voo.fita']?.toString()),
        'o link do aluno leva o cenario e a fita inteira do voo');

  // The teacher opens it from the mail, in a tab of its own, and watches it:
  // the desktop's bytes.
  const watching = await tab();
  await watching.goto(back.link);
  await runAfter(watching, 0);
  await waitStatus(watching, /^(Assistindo|A fita acabou)/);
  check(/^(Assistindo a uma fita|A fita acabou): [0-9]+:[0-9]{2} de [0-9]+:[0-9]{2}$/.test(await status(watching)),
        'o professor assiste ao voo do aluno: ' + await status(watching));
  await waitStatus(watching, /^(A fita acabou|Terminado)/);
  if (flightsim) {
    const expected = desktopReplay({ 'input.txt': edited, 'terreno.txt': carried['terreno.txt'] }, returned['voo.fita']);
    check(await text(watching, 'console') === expected, 'e o console e o do flightsim --replay --no-window, byte a byte');
  }
  await student.close();
  await teacher.close();
  await watching.close();
}

// Files dropped anywhere on the page, told apart by what they hold.
const islandFile = (name) => fs.readFileSync(path.join(root, 'examples', 'island', name));

async function drops() {
  const page = await tab();
  await page.goto(base);
  await runAfter(page, 0);
  const drop = (files) => page.evaluate((files) => {
    const transfer = new DataTransfer();
    for (const [name, bytes] of files) transfer.items.add(new File([new Uint8Array(bytes)], name));
    document.querySelector('.help').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, files.map(([name, bytes]) => [name, Array.from(bytes)]));
  const scenario = '-10 10\n-10 10\n0 2\n0 2\nchao.txt\n1\n0 0 50 90 0 0 0\n';
  const terrain = '1 2 3\n4 5 6\n7 8 9\n';
  const cases = [
    ['um input.txt de outro nome e o seu terreno de outro nome', [['meu-cenario', scenario], ['terra', terrain]],
     /^Aberto: meu-cenario como o input\.txt do cenário; terra como o terreno chao\.txt\.$/,
     async () => await scenarioInRun(page, 'input.txt') === scenario && await scenarioInRun(page, 'chao.txt') === terrain],
    ['um cenario e uma fita de quaisquer nomes', [['a', islandFile('input.txt')], ['b', islandFile('terreno.txt')],
                                                  ['c', islandFile('voo.fita')]],
     /^Aberto: a como o input\.txt do cenário; b como o terreno terreno\.txt; c como a fita, assistida sobre esse cenário\.$/,
     async () => watchingShown(page)],
    ['uma fita sozinha', [['gravacao.bin', islandFile('voo.fita')]],
     /^Aberto: gravacao\.bin como a fita, assistida sobre o cenário na tela\.$/,
     async () => await watchingShown(page) && await text(page, 'warnings') === ''],
    ['um mapa de alturas PGM', [['relevo', 'P2\n3 2\n255\n0 100 200\n50 150 250\n']],
     /^Aberto: relevo como um mapa de alturas, convertido no editor em terreno\.$/,
     async () => { await page.waitForFunction(() => document.getElementById('heightmap-report').dataset.converted);
                   return true; }],
  ];
  for (const [what, files, said, opened] of cases) {
    const run = await runNumber(page);
    await drop(files.map(([name, content]) => [name, Buffer.from(content)]));
    await page.waitForFunction(() => document.getElementById('notice').textContent !== '', { timeout: 60000 });
    if (!/mapa/.test(what)) await runAfter(page, run).catch(async (error) => {
      throw new Error(error.message + ": " + await text(page, "notice") + " / " + await text(page, "warnings") + " / " + await status(page));
    });
    const notice = await text(page, 'notice');
    check(said.test(notice) && await opened(), 'solto na pagina, ' + what + ' abre pelo que e: ' + notice);
    await page.evaluate(() => { document.getElementById('notice').textContent = ''; });
  }
  await page.close();
}

// A link of two files (and a tape), made here as any tool would.
const linked = (files, tape) => {
  const data = (bytes) => zlib.deflateRawSync(bytes).toString('base64url') + '.' + zlib.crc32(bytes).toString(16).padStart(8, '0');
  const list = Object.entries(files).map(([name, content]) => 'arquivo.' + encodeURIComponent(name) + '=' + data(Buffer.from(content)));
  if (tape) list.push('fita=' + data(tape));
  return base + '#' + [...list, 'formato=2'].join('&');
};

async function history() {
  const first = { 'input.txt': '-10 10\n-10 10\n0 2\n0 2\nt.txt\n1\n0 0 50 90 0 0 0\n', 't.txt': '1 2 3\n4 5 6\n7 8 9\n' };
  const second = { 'input.txt': '-20 20\n-20 20\n0 2\n0 2\nt.txt\n1\n5 5 40 90 0 0 0\n', 't.txt': '9 8 7\n6 5 4\n3 2 1\n' };
  const [firstLink, secondLink] = [linked(first), linked(second)];
  const page = await tab();
  await page.goto(firstLink);
  await runAfter(page, 0);
  // The second link pasted into the address of the open page.
  let run = await runNumber(page);
  await page.evaluate((link) => { window.location.href = link; }, secondLink);
  await runAfter(page, run);
  const shows = async (files, link, what) => check(await page.evaluate(() => window.location.href) === link &&
    await scenarioInRun(page, 'input.txt') === files['input.txt'], what);
  await shows(second, secondLink, 'o segundo link colado na pagina aberta abre');
  for (const [move, files, link, what] of [['back', first, firstLink, 'Voltar mostra e voa o primeiro link'],
                                           ['forward', second, secondLink, 'Avancar mostra e voa o segundo de novo'],
                                           ['back', first, firstLink, 'e Voltar de novo o primeiro']]) {
    run = await runNumber(page);
    await page.evaluate((move) => history[move](), move);
    await runAfter(page, run);
    await shows(files, link, what);
  }
  // An example chosen is an entry too.
  run = await runNumber(page);
  await page.select('#example', 'valley');
  await runAfter(page, run);
  check(new URL(await page.evaluate(() => window.location.href)).search === '?example=valley', 'um exemplo escolhido e uma entrada do historico');
  run = await runNumber(page);
  await page.evaluate(() => history.back());
  await runAfter(page, run);
  await shows(first, firstLink, 'e Voltar dali volta ao link de antes');
  await page.close();
}

// Damaged, cut and newer links open nothing and say so; a link of the first
// format (no checks, no version) still opens.
async function damagedLinks() {
  const files = { 'input.txt': '-10 10\n-10 10\n0 2\n0 2\nt.txt\n1\n0 0 50 90 0 0 0\n', 't.txt': '1 2 3\n4 5 6\n7 8 9\n' };
  const tape = fs.readFileSync(path.join(root, 'examples', 'island', 'voo.fita'));
  const whole = linked(files, tape);
  const tapeData = /fita=([A-Za-z0-9_-]+)/.exec(whole)[1];
  // One bit of the tape's compressed bytes flipped, in its middle.
  const bytes = Buffer.from(tapeData, 'base64url');
  bytes[bytes.length >> 1] ^= 0x10;
  const flipped = whole.replace(tapeData, bytes.toString('base64url'));
  const cases = [
    ['um bit trocado na fita', flipped, /^Link danificado \(fita: .+\): peça o link de novo\. Nada foi aberto\.$/],
    ['cortado logo antes de &fita', whole.slice(0, whole.indexOf('&fita')), /^Link danificado \(.+\)/],
    ['cortado no meio da fita', whole.slice(0, whole.indexOf('&fita') + 200), /^Link danificado \(.+\)/],
    ['cortado no fim, sem a versao', whole.slice(0, whole.lastIndexOf('&formato')), /^Link danificado \(.+\)/],
    ['de uma versao mais nova', whole.replace(/formato=2$/, 'formato=4'),
     /^Este link é de uma versão mais nova da página \(formato 4; esta lê até o 3\)/],
  ];
  for (const [what, link, said] of cases) {
    const page = await tab();
    await page.goto(link);
    await page.waitForFunction(() => document.getElementById('notice').textContent !== '', { timeout: 60000 });
    const notice = await text(page, 'notice');
    check(said.test(notice) && !(await page.evaluate(() => window.flightsim)), 'um link ' + what + ' diz e nao abre nada: ' + notice);
    await page.close();
  }
  const old = base + '#' + Object.entries(files).map(([name, content]) =>
    'arquivo.' + name + '=' + zlib.deflateRawSync(Buffer.from(content)).toString('base64url')).join('&');
  const page = await tab();
  await page.goto(old);
  await runAfter(page, 0);
  check(await scenarioInRun(page, 't.txt') === files['t.txt'] && await text(page, 'notice') === '',
        'um link do primeiro formato, sem somas, abre como antes');
  await page.close();
}

// Every control the user sees: at least 44 x 44 on a touch screen, 24 x 24
// elsewhere; and axe-core finds nothing on the touch layout.
async function controlSizes() {
  for (const [touch, least] of [[true, 44], [false, 24]]) {
    const page = await tab({ touch });
    await page.goto(base);
    await runAfter(page, 0);
    await page.evaluate(() => { for (const details of document.querySelectorAll('details')) details.open = true; });
    await page.click('#send');
    await page.waitForFunction(() => !document.getElementById('share').hidden);
    const small = await page.evaluate((least) => [...document.querySelectorAll('button, select, input, textarea, summary')]
      .filter((control) => control.getClientRects().length > 0)
      .map((control) => [control.id || control.textContent.trim() || control.type, control.getBoundingClientRect()])
      .filter(([, box]) => box.width < least || box.height < least)
      .map(([name, box]) => name + ' ' + Math.round(box.width) + 'x' + Math.round(box.height)), least);
    check(small.length === 0, 'cada controle tem ao menos ' + least + ' x ' + least + (touch ? ' num toque' : ' com mouse') +
          ': ' + small.join(', '));
    // A summary without its marker reads as a plain heading: nothing says it opens.
    const unmarked = await page.evaluate(() => [...document.querySelectorAll('summary')]
      .filter((summary) => summary.getClientRects().length > 0 && getComputedStyle(summary).display !== 'list-item')
      .map((summary) => summary.textContent.trim()));
    check(unmarked.length === 0, 'cada summary mostra o triangulo que diz que abre' + (touch ? ' num toque' : ' com mouse') +
          ': ' + (unmarked.join(', ') || 'todos'));
    if (touch) {
      // Evaluated by the tests' own hand: the page's policy takes no script from elsewhere.
      await page.evaluate(fs.readFileSync(path.join(here, 'node_modules', 'axe-core', 'axe.min.js'), 'utf8'));
      const violations = await page.evaluate(async () => window.axe ? (await window.axe.run()).violations
        .filter((v) => v.impact === 'serious' || v.impact === 'critical').map((v) => v.id + ': ' + v.nodes.length) : ['sem axe']);
      check(violations.length === 0, 'axe-core na tela de toque: nada serio nem critico ' + violations.join(', '));
    }
    await page.close();
  }
}

try {
  await classroomLoop();
  await drops();
  await history();
  await damagedLinks();
  await controlSizes();
} catch (error) {
  failures.push(String(error.stack || error));
  console.log('FALHA ' + (error.stack || error));
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
check(failures.length === 0, 'nenhum erro de script nem de politica em todo o caminho');
finish('todos os testes da sala de aula passaram');
