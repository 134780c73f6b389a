// Links, tapes watched and scenarios written in the page, in headless
// Chromium, against the desktop programs: a desktop tape carried in a link
// plays to the desktop replay's console bytes, at its pace and eight times
// faster; a tape recorded in the page and carried in its own link plays in a
// fresh page and verifies on the desktop; a hostile scenario in a link is
// echoed and warned about as on the desktop; broken and overlong links open
// nothing and say so; the editor lists the desktop checker's lines and moves
// the cursor to them; a heightmap converted in the page is the desktop
// converter's file byte for byte; the page's size.
// Usage: FLIGHTSIM=PROGRAM node link_test.mjs PAGE_DIR (pgm2terrain beside PROGRAM)
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import { LEFT, RIGHT, check, click, failures, key, launch, newPage, pointer, serve, singleStep, text } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..', '..');
const [pageDir] = process.argv.slice(2);
const flightsim = process.env.FLIGHTSIM && path.resolve(process.env.FLIGHTSIM);
if (!flightsim) {
  console.log('FALHA: os testes dos links comparam com o programa do desktop: FLIGHTSIM=build/flightsim');
  process.exit(1);
}
const pgm2terrain = path.join(path.dirname(flightsim), 'pgm2terrain');
const work = fs.mkdtempSync(path.join(process.env.TMPDIR || '/tmp', 'flightsim-links-'));

// A desktop program's run: its standard output (and error), whatever its status.
function desktop(program, args, cwd, environment = {}) {
  const run = spawnSync(program, args, { cwd, encoding: 'latin1', env: { ...process.env, ...environment } });
  return { out: run.stdout, err: run.stderr, status: run.status };
}

function folderWith(name, files) {
  const folder = path.join(work, name);
  fs.mkdirSync(folder, { recursive: true });
  for (const [file, content] of Object.entries(files)) fs.writeFileSync(path.join(folder, file), content);
  return folder;
}

// The link scripts/make-link.py prints.
const makeLink = (base, ...args) =>
  execFileSync('python3', [path.join(root, 'scripts', 'make-link.py'), base, ...args], { encoding: 'utf8' }).trim();

// A link's files, decoded here as any other tool would: {name: Buffer}.
function linkFiles(link) {
  const files = {};
  for (const parameter of new URL(link).hash.slice(1).split('&')) {
    const [key, value] = parameter.split('=');
    if (key === 'velocidade') continue;
    const name = key === 'fita' ? 'voo.fita' : decodeURIComponent(key.replace(/^arquivo\./, ''));
    files[name] = zlib.inflateRawSync(Buffer.from(value, 'base64url'));
  }
  return files;
}

// The ticks a tape holds: every tick and tick-frame pair.
const tapedTicks = (tape) => tape.toString().split('\n').reduce((sum, line) => {
  const run = /^(tique|tique-quadro) ([0-9]+)$/.exec(line);
  return sum + (run ? Number(run[2]) : 0);
}, 0);

// Opens URL in a fresh tab that notes the page's ticks on the tick that
// reports the tape's end.
async function openWatching(browser, url) {
  const page = await newPage(browser);
  await page.evaluateOnNewDocument(() => {
    document.addEventListener('DOMContentLoaded', () => {
      new MutationObserver(() => {
        if (window.endTicks === undefined && /acabou/.test(document.getElementById('warnings').textContent))
          window.endTicks = window.programTicks;
      }).observe(document.getElementById('warnings'), { childList: true, characterData: true, subtree: true });
    });
  });
  await page.goto(url);
  await page.waitForFunction(() => window.endTicks !== undefined, { timeout: 60000 });
  return page;
}

// The number of the page's run, and a wait for a run after RUN, started
// (the page shows a run once its program has started).
const runNumber = (page) => page.evaluate(() => window.flightsim ? window.flightsim.pageRun : 0);
const runAfter = (page, run) => page.waitForFunction((run) => window.flightsim && window.flightsim.pageRun > run,
                                                     { timeout: 20000 }, run);

async function upload(page, selector, files, waitForRun = true) {
  const folder = folderWith('upload-' + Date.now(), files);
  const run = await runNumber(page);
  await (await page.$(selector)).uploadFile(...Object.keys(files).map((name) => path.join(folder, name)));
  if (waitForRun) await runAfter(page, run);
}

// The editor's findings once the check of what it now holds is listed.
async function findings(page, checksBefore) {
  await page.waitForFunction((before) => Number(document.getElementById('findings').dataset.checked || 0) > before &&
                             document.getElementById('findings').dataset.pending === '0', { timeout: 20000 }, checksBefore);
  return page.$$eval('#findings li', (items) => items.map((item) => item.textContent));
}
const checksDone = (page) => page.$eval('#findings', (list) => Number(list.dataset.checked || 0));

const server = await serve(pageDir);
const base = 'http://127.0.0.1:' + server.address().port + '/';
const browser = await launch();
await browser.defaultBrowserContext().overridePermissions(base.slice(0, -1), ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
try {
  // A desktop tape, carried in a link the desktop script made, at its pace
  // and at speed 8: the console is the desktop replay's, the page's ticks to
  // the tape's end are the taped ticks, then an eighth of them.
  const islandTape = fs.readFileSync(path.join(root, 'examples', 'island', 'voo.fita'));
  const islandReplay = desktop(flightsim, ['--replay', 'examples/island/voo.fita', '--no-window', 'examples/island'], root).out;
  const taped = tapedTicks(islandTape);
  for (const speed of ['1', '8']) {
    const link = makeLink(base, '--example', 'island', path.join(root, 'examples', 'island', 'voo.fita'), '--speed', speed);
    const page = await openWatching(browser, link);
    check(await text(page, 'console') === islandReplay,
          'a fita do desktop num link, na velocidade ' + speed + ', imprime o que flightsim --replay --no-window imprime');
    const ratio = (await page.evaluate(() => window.endTicks)) / taped;
    console.log('     velocidade ' + speed + ': ' + (await page.evaluate(() => window.endTicks)) + ' tiques da pagina para ' +
                taped + ' tiques gravados (razao ' + ratio.toFixed(3) + ')');
    if (speed === '1') check(ratio >= 1 && ratio <= 1.01, 'na velocidade 1 a pagina da um tique por tique gravado');
    else check(ratio < 0.25, 'na velocidade 8 a fita acaba em menos de um quarto dos tiques gravados');
    check(await page.$eval('#speed', (control) => control.value) === speed, 'o controle mostra a velocidade do link');
    if (speed === '8') {
      // The end as on the desktop: the flight stays; t takes it over, and
      // from then on a key draws a frame.
      check(/^a fita "voo.fita" acabou: /.test(await text(page, 'warnings')), 'o fim da fita e dito como no desktop');
      await page.focus('#canvas');
      await page.keyboard.press('t');
      await key(page, 'a');
      check(await text(page, 'console') === islandReplay, 't assume o voo, que segue ao vivo, sem imprimir nada');
      // Another speed plays the tape again from its start.
      const run = await runNumber(page);
      await page.select('#speed', '4');
      await runAfter(page, run);
      const options = await page.evaluate(() => shownRun.options);
      check(options.join(' ') === '--replay voo.fita --speed 4', 'outra velocidade reproduz a fita de novo: ' + options.join(' '));
      // What is on screen: the example, the tape it plays and its speed.
      await page.click('#copy-link');
      await page.waitForFunction(() => /^Link copiado/.test(document.getElementById('notice').textContent));
      const link = new URL(await page.$eval('#link', (field) => field.value));
      check(link.search === '?example=island' && /^#fita=[A-Za-z0-9_-]+&velocidade=4$/.test(link.hash) &&
            linkFiles(link.href)['voo.fita'].equals(islandTape), 'o link da fita assistida leva o exemplo, a fita e a velocidade');
    }
    await page.close();
  }

  // A flight recorded in the page over a scenario of the user's own, carried
  // in the page's own link: it plays in a fresh page to the same console,
  // and the desktop verifies it.
  const sessionFiles = { 'input.txt': '-50 50\n-50 50\n0 3\n0 3\nterra.txt\n3\n0 0 100 90 0 0 0\n10 -20 80 90 0 45 0\n-5 5 60 90 30 -20 0\n',
                         'terra.txt': '1 2 3\n4 5 6\n7 8 9\n', 'outro.txt': 'nao faz parte do cenario\n' };
  const recording = await newPage(browser);
  await recording.goto(base);
  await runAfter(recording, 0);
  await recording.click('#record');
  await runAfter(recording, 1);
  await upload(recording, '#files', sessionFiles);
  await recording.focus('#canvas');
  await click(recording, RIGHT);
  await pointer(recording, 300, 100);
  for (const name of ['a', 'c', 'b', 'h']) await key(recording, name);
  await singleStep(recording);
  await click(recording, RIGHT);
  await key(recording, 'v');
  await recording.keyboard.press('q');
  await recording.waitForFunction(() => window.flightsim.stopped);
  await recording.click('#copy-link');
  await recording.waitForFunction(() => /^Link copiado/.test(document.getElementById('notice').textContent));
  const ownLink = await recording.evaluate(() => navigator.clipboard.readText());
  check(ownLink === await recording.$eval('#link', (field) => field.value), 'o link copiado e o que o campo mostra');
  const carried = linkFiles(ownLink);
  check(Object.keys(carried).sort().join(' ') === 'input.txt terra.txt voo.fita',
        'o link leva o input.txt, o terreno que ele nomeia e a fita: ' + Object.keys(carried).join(' '));
  const recordedConsole = await text(recording, 'console');
  await recording.close();
  const replayed = await openWatching(browser, ownLink);
  check(await text(replayed, 'console') === recordedConsole, 'a fita gravada na pagina, pelo seu link, reproduz numa pagina nova');
  await replayed.close();
  const ownFolder = folderWith('gravado', { 'input.txt': carried['input.txt'], 'terra.txt': carried['terra.txt'] });
  fs.writeFileSync(path.join(work, 'voo.fita'), carried['voo.fita']);
  const verdict = desktop(flightsim, ['--replay', path.join(work, 'voo.fita'), '--verify', ownFolder]);
  check(verdict.out === 'reproduz\n', 'e o programa do desktop a confere: ' + JSON.stringify(verdict.out + verdict.err));

  // A hostile scenario of the user's own in a link: the desktop's echo and
  // warnings, names only as text, and the page goes on.
  const hostile = path.join(here, 'hostile_numbers');
  const hostilePage = await newPage(browser);
  await hostilePage.goto(makeLink(base, hostile));
  await runAfter(hostilePage, 0);
  check(await text(hostilePage, 'console') === fs.readFileSync(path.join(hostile, 'expected_stdout.txt'), 'latin1'),
        'um cenario hostil num link e ecoado como no desktop');
  check(await text(hostilePage, 'warnings') === fs.readFileSync(path.join(hostile, 'expected_page_warnings.txt'), 'latin1'),
        'e avisado como no desktop, nas palavras da pagina');
  const drawn = await hostilePage.evaluate(() => window.flightsim.framesDrawn);
  await hostilePage.waitForFunction((drawn) => window.flightsim.framesDrawn > drawn + 10, {}, drawn);
  check(true, 'e a pagina segue');
  // Another link pasted into the address of the open page opens as well.
  const markup = '<b>nome<b>&x=1';
  const markupPage = hostilePage;
  const hostileRun = await runNumber(markupPage);
  await markupPage.goto(makeLink(base, folderWith('marcacao', { 'input.txt': '-10 10\n-10 10\n0 2\n0 2\n' + markup + '\n0\n',
                                                                [markup]: '1 2\n3 4\n' })));
  await runAfter(markupPage, hostileRun);
  check((await text(markupPage, 'console')).includes('Arquivo de Entrada do Terreno: ' + markup + ' \n') &&
        await markupPage.$('b') === null && await text(markupPage, 'edit-terrain-name') === markup,
        'um nome com marcacao aparece como texto');
  await markupPage.close();

  // Broken links and an overlong one: a notice, and nothing opened.
  const garbage = Buffer.from('isto nao e deflate').toString('base64url');
  for (const [fragment, what] of [
    ['fita=@@@', 'dados que nao sao base64url'], ['fita=' + garbage, 'dados que nao sao deflate'],
    ['fita=' + zlib.deflateRawSync('x').toString('base64url').slice(0, -1), 'deflate cortado'],
    ['outra=1', 'um parametro desconhecido'], ['velocidade=9', 'velocidade fora de 0.25 a 8'],
    ['arquivo.input.txt=AwA&arquivo.input.txt=AwA', 'um arquivo duas vezes'],
    ['arquivo.%2E%2E%2Fvoo.fita=AwA', 'um nome com pasta'], ['arquivo.%FF=AwA', 'um nome que nao e UTF-8'],
    ['fita=' + zlib.deflateRawSync(Buffer.alloc(40 * 1024 * 1024)).toString('base64url'), 'mais de 32 MiB inflado'],
    ['fita=' + 'A'.repeat(1100000), 'um link longo demais']]) {
    const page = await newPage(browser);
    await page.goto(base + '#' + fragment);
    await page.waitForFunction(() => document.getElementById('notice').textContent !== '', { timeout: 20000 });
    const said = await text(page, 'notice');
    const expected = what === 'um link longo demais' ? /^Link longo demais: [0-9]+ caracteres, mais que os 1048576 / : /^Link quebrado \(.+\)\. Nada foi aberto\.$/;
    check(expected.test(said) && await page.evaluate(() => !window.flightsim) && await text(page, 'console') === '',
          what + ': ' + said);
    await page.close();
  }
  // A link the page would make too long: a scenario with a file that does
  // not compress.
  const noisy = await newPage(browser);
  await noisy.goto(base);
  await runAfter(noisy, 0);
  const noise = Buffer.alloc(900000);
  for (let k = 0, x = 1; k < noise.length; ++k) { x = (Math.imul(x, 1103515245) + 12345) >>> 0; noise[k] = x >>> 24; }
  await upload(noisy, '#files', { 'input.txt': '-10 10\n-10 10\n0 2\n0 2\nruido.bin\n0\n', 'ruido.bin': noise });
  await noisy.click('#copy-link');
  await noisy.waitForFunction(() => /^O link teria/.test(document.getElementById('notice').textContent));
  check(await noisy.$eval('#link', (field) => field.value) === '', 'a pagina nao faz um link longo demais e diz por que');
  await noisy.close();

  // The editor's findings are the desktop checker's lines, for files opened
  // and for text typed; a finding moves the cursor to its place.
  const goodBounds = '-10 10\n-10 10\n0 2\n0 2\nt.txt\n';
  const brokenScenarios = [
    { 'input.txt': '-400 500\n-400 abc\n0 100\n0 100\nterreno.txt\n2\n50 -220 75 90 0 0 0.25\n', 'terreno.txt': '1 2\n3 4\n' },
    { 'input.txt': '-400 100.5\n-400 500\n0 2\n0 2\nt.txt\n1\n1 2 3 90 0 0 4\n', 't.txt': '1 2\n3 4\n' },
    { 'input.txt': goodBounds + '22\n1 2 3 90 0 0 4\n', 't.txt': '1 2\n3 4\n' },
    { 'input.txt': goodBounds + '2\nnan inf -inf 90 0 0 1e40\n0 0 50 nan 0 0 1e-50\n', 't.txt': '1 2\n3 4\n' },
    { 'input.txt': '-10 10\n-10 10\n10 13\n-5 -2\nt.txt\n1\n1 2 3 90 0 0 4 5\n', 't.txt': '1 2 3\n4 x 6\n' },
    { 'input.txt': '-10 10\n-10 10\n0 150\n0 103\nt.txt\n1\n1 2 3 90 0 0 4\n', 't.txt': '1 2 3\n4\n' },
    { 'input.txt': Buffer.from('\x7fELF\x02\x01\x00\x00 \xff\xfe 3 \x80\x81', 'latin1') },
    { 'input.txt': '-10 10\n-10 10\n0 2\n0 2\nnao-existe.txt\n1\n1 2 3 90 0 0 4\n' }];
  const editor = await newPage(browser);
  await editor.goto(base);
  await runAfter(editor, 0);
  for (const [index, files] of brokenScenarios.entries()) {
    const folder = folderWith('quebrado' + index, files);
    const expected = desktop(flightsim, ['--check', folder]).out;
    const before = await checksDone(editor);
    await upload(editor, '#files', files);
    const listed = await findings(editor, before);
    check(listed.join('\n') + '\n' === expected, 'o editor lista o que flightsim --check diz: ' + expected.split('\n')[0]);
    // The terrain shown is the file the program reads: the name its echo
    // prints (the desktop program without a display prints the echo, then stops).
    const echoed = /\nArquivo de Entrada do Terreno: (.*) \n/.exec(desktop(flightsim, [folder], folder, { DISPLAY: '' }).out)[1];
    if (/^[ -~]+$/.test(echoed))
      check(await text(editor, 'edit-terrain-name') === echoed, 'o editor mostra o terreno que o programa le: ' + echoed);
    // A finding in the terrain file puts the cursor in the terrain's text.
    if (expected.includes('\nt.txt:2:3: ')) {
      const buttons = await editor.$$('#findings li button');
      for (const button of buttons)
        if ((await button.evaluate((element) => element.textContent)).startsWith('t.txt:2:3: ')) await button.click();
      const place = await editor.evaluate(() => [document.activeElement.id, document.activeElement.selectionStart]);
      check(place[0] === 'edit-terrain' && place[1] === '1 2 3\n'.length + 2, 'a constatacao no terreno leva o cursor a linha 2, coluna 3 dele: ' + place);
    }
  }
  // Heightmaps converted in the page: the desktop converter's files, byte
  // for byte, reduced as there; with the box, the input.txt too.
  const tools = path.join(root, 'tests', 'tools');
  let big = 'P2\n150 120\n255\n';
  for (let row = 0; row < 120; ++row)
    big += Array.from({ length: 150 }, (_, column) => (row * 7 + column * 3) % 256).join(' ') + '\n';
  fs.writeFileSync(path.join(work, 'grande.pgm'), big);
  for (const image of [path.join(tools, 'small.pgm'), path.join(tools, 'raw16.pgm'), path.join(tools, 'plain16.pgm'),
                       path.join(tools, 'grid.asc'), path.join(work, 'grande.pgm')]) {
    const made = path.join(work, 'convertido.txt');
    fs.rmSync(made, { force: true });
    desktop(pgm2terrain, [image, made, '--size', '100']);
    const before = await checksDone(editor);
    await (await editor.$('#heightmap')).uploadFile(image);
    await findings(editor, before);
    const inPage = Buffer.from(await editor.evaluate(() => Array.from(editedFiles[terrainName])));
    check(inPage.equals(fs.readFileSync(made)), 'o mapa ' + path.basename(image) + ' convertido na pagina e o do pgm2terrain, byte a byte');
  }
  // Dropped on the editor rather than chosen.
  const small = path.join(tools, 'small.pgm');
  desktop(pgm2terrain, [small, path.join(work, 'solto.txt'), '--size', '100']);
  let before = await checksDone(editor);
  await editor.evaluate((bytes) => {
    const dropped = new DataTransfer();
    dropped.items.add(new File([new Uint8Array(bytes)], 'small.pgm'));
    document.getElementById('edit-terrain').dispatchEvent(new DragEvent('drop', { dataTransfer: dropped, bubbles: true, cancelable: true }));
  }, Array.from(fs.readFileSync(small)));
  await findings(editor, before);
  const dropped = Buffer.from(await editor.evaluate(() => Array.from(editedFiles[terrainName])));
  check(dropped.equals(fs.readFileSync(path.join(work, 'solto.txt'))), 'um mapa solto sobre o editor e convertido como o escolhido');
  await editor.click('#heightmap-scenario');
  fs.rmSync(path.join(work, 'morro'), { recursive: true, force: true });
  desktop(pgm2terrain, [path.join(work, 'grande.pgm'), '--scenario', path.join(work, 'morro'), '--size', '100']);
  before = await checksDone(editor);
  await (await editor.$('#heightmap')).uploadFile(path.join(work, 'grande.pgm'));
  await findings(editor, before);
  const scenarioInPage = await editor.evaluate(() => [new TextDecoder().decode(editedFiles['input.txt']), terrainName,
                                                     new TextDecoder().decode(editedFiles[terrainName])]);
  check(scenarioInPage[0] === fs.readFileSync(path.join(work, 'morro', 'input.txt'), 'utf8') &&
        scenarioInPage[1] === 'terreno.txt' &&
        scenarioInPage[2] === fs.readFileSync(path.join(work, 'morro', 'terreno.txt'), 'utf8'),
        'com a caixa marcada, o input.txt e o terreno sao os do pgm2terrain --scenario');
  await (await editor.$('#heightmap')).uploadFile(path.join(tools, 'hill.png'));
  await editor.waitForFunction(() => /PNG/.test(document.getElementById('heightmap-report').textContent));
  check(/^[a-z0-9]+: hill.png: a pagina nao le PNG/.test(await text(editor, 'heightmap-report')),
        'um PNG e recusado com o motivo: ' + await text(editor, 'heightmap-report'));
  // Typed: the word in place of Yocmax, then a click on its finding.
  const typed = '-400 500\n-400 abc\n0 2\n0 2\nt.txt\n0\n';
  await upload(editor, '#files', { 'input.txt': goodBounds + '0\n', 't.txt': '1 2\n3 4\n' });
  await editor.$eval('#edit-input', (area) => { area.value = ''; });
  before = await checksDone(editor);
  await editor.type('#edit-input', typed);
  const afterTyping = await findings(editor, before);
  const typedExpected = desktop(flightsim, ['--check', folderWith('digitado', { 'input.txt': typed, 't.txt': '1 2\n3 4\n' })]).out;
  check(afterTyping.join('\n') + '\n' === typedExpected, 'ao digitar, o editor lista o que flightsim --check diz: ' + afterTyping[0]);
  await editor.click('#findings li button');
  const cursor = await editor.evaluate(() => {
    const area = document.activeElement;
    return [area.id, area.selectionStart];
  });
  check(cursor[0] === 'edit-input' && cursor[1] === '-400 500\n'.length + 5, 'a constatacao leva o cursor a linha 2, coluna 6: ' + cursor);
  // "Voar" flies the edited files.
  let run = await runNumber(editor);
  await editor.click('#fly-edited');
  await runAfter(editor, run);
  check((await text(editor, 'console')).includes(' Yocmin = -400 Yocmax = 0 \n'), 'Voar voa o cenario editado');

  await editor.close();

  // The page's size: every file it serves, compressed as a server would.
  let gzipped = 0;
  const count = (folder) => {
    for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
      const file = path.join(folder, entry.name);
      if (entry.isDirectory()) count(file);
      else gzipped += zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
    }
  };
  count(pageDir);
  console.log('     a pagina inteira, com o conversor e os exemplos: ' + gzipped + ' bytes comprimidos com gzip -9');
  check(gzipped <= 300 * 1024, 'a pagina inteira cabe em 300 KB comprimida');
} catch (error) {
  failures.push('o teste parou: ' + error.message);
  console.log('FALHA ' + error.stack);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
if (failures.length) {
  console.log(failures.length + ' falha(s)');
  process.exit(1);
}
console.log('todos os testes dos links passaram');
