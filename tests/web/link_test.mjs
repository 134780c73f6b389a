// Links, tapes watched and scenarios written in the page, in headless
// Chromium, against the desktop programs: a desktop tape carried in a link
// plays to the desktop replay's console bytes, at its pace and eight times
// faster; a tape recorded in the page and carried in its own link plays in a
// fresh page and verifies on the desktop; a hostile scenario in a link is
// echoed and warned about as on the desktop; broken and overlong links open
// nothing and say so; the editor lists the desktop checker's lines and moves
// the cursor to them; a heightmap converted in the page is the desktop
// converter's file byte for byte; the page's size.
// Usage: [FLIGHTSIM=PROGRAM] node link_test.mjs [PAGE_DIR] (pgm2terrain beside
// PROGRAM; without them, build-web/page and build/flightsim, built if they
// are not there)
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import { desktopPrograms, nodeModules, pageFolder } from './needs.mjs';

nodeModules();
const { LEFT, RIGHT, check, click, failures, finish, key, launch, linkFiles, newPage, pointer, serve, singleStep, text, watchRuns } =
  await import('./harness.mjs');

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..', '..');
const pageDir = pageFolder(process.argv[2]);
// The links' tests compare with the desktop programs.
const flightsim = desktopPrograms();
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

// The editor's scenario as the page holds it: the terrain's name it shows,
// and the bytes of input.txt and of that terrain.
const edited = (page) => page.evaluate(async () => {
  const { editedScenario } = await import('/editor.js');
  const terrain = document.getElementById('edit-terrain-name').textContent;
  const { files } = editedScenario();
  return { terrain, input: Array.from(files['input.txt'] || []), terrainBytes: Array.from(files[terrain] || []) };
});

// The link scripts/make-link.py prints.
const makeLink = (base, ...args) =>
  execFileSync('python3', [path.join(root, 'scripts', 'make-link.py'), base, ...args], { encoding: 'utf8' }).trim();

// PNG files made here, chunk by chunk: every filter, bit depths and kinds
// the converter takes and refuses, image data split and compressed in each
// way deflate has, and the damage a file may have.
function crc32(bytes) {
  let crc = 0xffffffff;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; ++k) crc = crc & 1 ? 0xedb88320 ^ (crc >>> 1) : crc >>> 1;
  }
  return (crc ^ 0xffffffff) >>> 0;
}
function chunk(type, data, damaged = false) {
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const length = Buffer.alloc(4), crc = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  crc.writeUInt32BE((crc32(body) ^ (damaged ? 1 : 0)) >>> 0);
  return Buffer.concat([length, body, crc]);
}
function header(width, height, depth, colourType, interlace = 0) {
  const data = Buffer.alloc(13);
  data.writeUInt32BE(width, 0);
  data.writeUInt32BE(height, 4);
  data.set([depth, colourType, 0, 0, interlace], 8);
  return chunk('IHDR', data);
}
const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
// Rows of BYTES filtered bytes each (the filter byte first, cycling through
// the five filters), their contents a sequence that wraps around.
function rows(count, bytes, seed = 0) {
  const data = Buffer.alloc(count * (bytes + 1));
  for (let row = 0; row < count; ++row) {
    data[row * (bytes + 1)] = (row + seed) % 5;
    for (let k = 1; k <= bytes; ++k) data[row * (bytes + 1) + k] = (row * 31 + k * 17 + seed) % 256;
  }
  return data;
}
// Rows that do not compress: the image data span many of the library's
// 8192-byte pieces.
function noisyRows(count, bytes) {
  const data = rows(count, bytes);
  for (let k = 0, x = 7; k < data.length; ++k) {
    x = (Math.imul(x, 1103515245) + 12345) >>> 0;
    if (k % (bytes + 1) !== 0) data[k] = x >>> 24;
  }
  return data;
}
function png(width, height, depth, colourType, data, { deflate = {}, split = 0, before = [], after = [] } = {}) {
  const packed = zlib.deflateSync(data, deflate);
  const idat = [];
  for (let at = 0; at < packed.length; at += split || packed.length) idat.push(chunk('IDAT', packed.subarray(at, at + (split || packed.length))));
  return Buffer.concat([SIGNATURE, header(width, height, depth, colourType), ...before, ...idat, ...after, chunk('IEND', Buffer.alloc(0))]);
}
// A 5 x 6 image whose zlib stream CHANGE alters, its chunks' checksums
// made anew: damage only the inflating sees.
function withStream(stream, change) {
  change(stream);
  return Buffer.concat([SIGNATURE, header(5, 6, 8, 0), chunk('IDAT', stream), chunk('IEND', Buffer.alloc(0))]);
}
// Streams with one byte changed: every byte of a short one, every 13th of
// a longer one of dynamic codes in three chunks.
function damagedStreams() {
  const damaged = {};
  const short = zlib.deflateSync(rows(6, 5, 9), { level: 9 });
  for (let at = 0; at < short.length; ++at)
    damaged['fluxo-' + at + '.png'] = withStream(Buffer.from(short), (copy) => { copy[at] ^= 0x5a; });
  const long = zlib.deflateSync(rows(30, 80, 2), { level: 6 });
  const third = Math.ceil(long.length / 3);
  for (let at = 0; at < long.length; at += 13) {
    const copy = Buffer.from(long);
    copy[at] ^= 0xa5;
    damaged['longo-' + at + '.png'] = Buffer.concat([SIGNATURE, header(40, 30, 16, 0),
      ...[0, 1, 2].map((k) => chunk('IDAT', copy.subarray(k * third, (k + 1) * third))), chunk('IEND', Buffer.alloc(0))]);
  }
  const stored = zlib.deflateSync(rows(6, 5, 4), { level: 0 });
  for (let at = 0; at < stored.length; at += 3)
    damaged['armazenado-' + at + '.png'] = withStream(Buffer.from(stored), (copy) => { copy[at] ^= 0x81; });
  // The file itself damaged, checksums and all: every byte of a small one.
  const file = png(3, 2, 8, 0, rows(2, 3));
  for (let at = 8; at < file.length; ++at) {
    const copy = Buffer.from(file);
    copy[at] ^= 0x24;
    damaged['arquivo-' + at + '.png'] = copy;
  }
  return damaged;
}
function craftedPngs() {
  const gray8 = png(5, 6, 8, 0, rows(6, 5));
  const damagedData = Buffer.from(gray8);
  damagedData[8 + 25 + 8 + 3] ^= 0x10;
  return {
    'filtros.png': gray8,
    'cinza2.png': png(7, 5, 2, 0, rows(5, 2, 3)),
    'cinza1.png': png(9, 3, 1, 0, rows(3, 2, 1)),
    'ga16.png': png(3, 4, 16, 4, rows(4, 12, 2)),
    'ga8.png': png(4, 3, 8, 4, rows(3, 8, 4)),
    'idat-partido.png': png(5, 6, 8, 0, rows(6, 5), { split: 1 }),
    'armazenado.png': png(40, 30, 16, 0, rows(30, 80), { deflate: { level: 0 } }),
    'fixo.png': png(6, 4, 8, 0, rows(4, 6), { deflate: { strategy: zlib.constants.Z_FIXED } }),
    'dinamico.png': png(60, 50, 16, 0, rows(50, 120, 7), { deflate: { level: 9 } }),
    'grande.png': png(150, 120, 16, 0, rows(120, 300, 5)),
    'relevo.png': png(300, 260, 16, 0, noisyRows(260, 600)),
    'relevo-partido.png': png(300, 260, 16, 0, noisyRows(260, 600), { split: 20000 }),
    'texto-danificado.png': png(5, 6, 8, 0, rows(6, 5), { before: [chunk('tEXt', Buffer.from('Comment\0x'), true)] }),
    'desconhecido.png': png(5, 6, 8, 0, rows(6, 5), { before: [chunk('XYZW', Buffer.from('x'))] }),
    'idat-danificado.png': damagedData,
    'curto.png': gray8.subarray(0, gray8.length - 20),
    'sem-dados.png': png(5, 6, 8, 0, rows(4, 5)),
    'filtro-invalido.png': png(3, 2, 8, 0, Buffer.from([0, 1, 2, 3, 7, 4, 5, 6])),
    'largo.png': png(1000001, 1, 8, 0, Buffer.alloc(1000002)),
    'zero.png': png(0, 1, 8, 0, Buffer.alloc(1)),
    'paleta.png': png(2, 2, 8, 3, rows(2, 2), { before: [chunk('PLTE', Buffer.from([0, 0, 0, 255, 255, 255]))] }),
    'sem-ihdr.png': Buffer.concat([SIGNATURE, chunk('IDAT', zlib.deflateSync(rows(1, 1))), chunk('IEND', Buffer.alloc(0))]),
    'iend-antes.png': Buffer.concat([SIGNATURE, header(2, 2, 8, 0), chunk('IEND', Buffer.alloc(0))]),
    'cabecalho-zlib.png': Buffer.concat([SIGNATURE, header(2, 1, 8, 0), chunk('IDAT', Buffer.from([0x78, 0x00, 1, 2, 3])),
                                         chunk('IEND', Buffer.alloc(0))]),
    'adler-errado.png': withStream(zlib.deflateSync(rows(6, 5)), (stream) => { stream[stream.length - 1] ^= 1; }),
    ...damagedStreams(),
    'imagem-a-mais.png': withStream(zlib.deflateSync(rows(7, 5)), () => {}),
    'lixo-depois.png': withStream(Buffer.concat([zlib.deflateSync(rows(6, 5)), Buffer.from([1, 2, 3])]), () => {}),
    'idat-vazio-depois.png': Buffer.concat([SIGNATURE, header(5, 6, 8, 0), chunk('IDAT', zlib.deflateSync(rows(6, 5))),
                                            chunk('IDAT', Buffer.alloc(0)), chunk('IEND', Buffer.alloc(0))]),
    'nao-png.png': Buffer.from('\x89PNX\r\n\x1a\n', 'latin1'),
    'ascii.png': Buffer.from('\x89PNG\n\n\x1a\n', 'latin1'),
  };
}

// LENGTH bytes that do not compress.
function noise(length) {
  const bytes = Buffer.alloc(length);
  for (let k = 0, x = 1; k < length; ++k) { x = (Math.imul(x, 1103515245) + 12345) >>> 0; bytes[k] = x >>> 24; }
  return bytes;
}

// The ticks a tape holds: every tick and tick-frame pair.
const tapedTicks = (tape) => tape.toString().split('\n').reduce((sum, line) => {
  const run = /^(tique|tique-quadro) ([0-9]+)$/.exec(line);
  return sum + (run ? Number(run[2]) : 0);
}, 0);

// Opens URL in a fresh tab that notes the page's ticks on the tick that
// reports the tape's end (in window.endTicks).
async function startWatching(browser, url) {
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
  return page;
}
// A deadline far past what a loaded machine takes (a minute at speed 1), not a timing.
const tapeEnded = (page) => page.waitForFunction(() => window.endTicks !== undefined, { timeout: 300000 });

// The same, once the tape has ended.
async function openWatching(browser, url) {
  const page = await startWatching(browser, url);
  await tapeEnded(page);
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
// The run's scenario in the editor, which takes it once the run's first
// frame is on screen, and checks it then.
const editorHasRun = (page) => page.waitForFunction(() => document.getElementById('findings').dataset.pending === '0',
                                                     { timeout: 20000 });

// The desktop's script, without the page: what a link carries, and what it
// refuses.
{
  const folder = folderWith('script', { 'input.txt': '-10 10\n-10 10\n0 2\n0 2\nt.txt\n0\n', 't.txt': '1 2\n3 4\n',
                                        'notas.txt': 'outra coisa\n', 'voo.fita': 'x' });
  const carried = (...args) => Object.keys(linkFiles(makeLink('http://exemplo/', ...args))).sort().join(' ');
  check(carried(folder) === 'input.txt t.txt', 'make-link.py leva o input.txt e o terreno que ele nomeia: ' + carried(folder));
  check(carried(folder, '--file', 'notas.txt') === 'input.txt notas.txt t.txt', 'e --file um arquivo a mais');
  check(makeLink('http://exemplo/pagina?x=1#y', '--example', 'valley') === 'http://exemplo/pagina?example=valley',
        'e --example o exemplo, no endereco dado sem sua consulta');
  for (const [args, said] of [[[folder, path.join(folder, 'voo.fita'), '--speed', '9'], '--speed: um numero de 0.25 a 8'],
                              [[path.join(folder, 'nada')], 'nada/input.txt: arquivo nao encontrado'],
                              [[], 'falta a PASTA do cenario'],
                              [[folderWith('ruidoso', { 'input.txt': '-10 10\n-10 10\n0 2\n0 2\nruido.bin\n0\n',
                                                        'ruido.bin': noise(900000) })],
                               'mais que os 1048576 que os navegadores abrem']]) {
    const run = spawnSync('python3', [path.join(root, 'scripts', 'make-link.py'), 'http://exemplo/', ...args], { encoding: 'utf8' });
    check(run.status !== 0 && run.stdout === '' && run.stderr.includes(said), 'make-link.py recusa: ' + said);
  }
}

// What a first visit may fetch before its first frame, gzipped. A tablet on
// a slow, shared network wants 100 KB; the page fetches some 135 KB today,
// 83 KB of it the first part of the program's WebAssembly (compiled for
// size; the second comes after the first frame) and 25 KB its script, the
// page's modules minified: the limit keeps it from growing.
const FIRST_FRAME_LIMIT = 140 * 1024;

const server = await serve(pageDir);
const base = 'http://127.0.0.1:' + server.address().port + '/';
const browser = await launch();
await browser.defaultBrowserContext().overridePermissions(base.slice(0, -1), ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
try {
  // A desktop tape, carried in a link the desktop script made, at its pace
  // and at speed 8: the console is the desktop replay's, the page's ticks to
  // the tape's end are the taped ticks, then an eighth of them. A link that
  // names no speed plays at 1.
  const islandTape = fs.readFileSync(path.join(root, 'examples', 'island', 'voo.fita'));
  const islandReplay = desktop(flightsim, ['--replay', 'examples/island/voo.fita', '--no-window', 'examples/island'], root).out;
  const taped = tapedTicks(islandTape);
  for (const [speed, named] of [['1', null], ['1', '1'], ['8', '8']]) {
    const link = makeLink(base, '--example', 'island', path.join(root, 'examples', 'island', 'voo.fita'),
                          ...(named ? ['--speed', named] : []));
    if (!named) check(!/velocidade/.test(link), 'um link sem velocidade: ' + link.slice(-40));
    const page = await openWatching(browser, link);
    if (!named) {
      const options = await page.evaluate(() => window.flightsim.pageOptions);
      check(options.join(' ') === '--replay voo.fita --speed 1', 'sem velocidade no link a fita e reproduzida na 1: ' +
            options.join(' '));
    }
    check(await text(page, 'console') === islandReplay,
          'a fita do desktop num link, na velocidade ' + speed + ', imprime o que flightsim --replay --no-window imprime');
    const ratio = (await page.evaluate(() => window.endTicks)) / taped;
    console.log('     velocidade ' + speed + ': ' + (await page.evaluate(() => window.endTicks)) + ' tiques da pagina para ' +
                taped + ' tiques gravados (razao ' + ratio.toFixed(3) + ')');
    if (speed === '1') check(ratio >= 1 && ratio <= 1.01, 'na velocidade 1 a pagina da um tique por tique gravado');
    else check(ratio < 0.25, 'na velocidade 8 a fita acaba em menos de um quarto dos tiques gravados');
    check(await page.$eval('#speed', (control) => control.value) === speed,
          'o controle mostra a velocidade do link: ' + await page.$eval('#speed', (control) => control.value));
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
      const options = await page.evaluate(() => window.flightsim.pageOptions);
      check(options.join(' ') === '--replay voo.fita --speed 4', 'outra velocidade reproduz a fita de novo: ' + options.join(' '));
      // What is on screen: the example, the tape it plays and its speed.
      await page.click('#send');
      await page.waitForFunction(() => /^Link copiado/.test(document.getElementById('notice').textContent));
      const link = new URL(await page.$eval('#link', (field) => field.value));
      check(link.search === '?example=island' && /^#fita=[A-Za-z0-9_-]+\.[0-9a-f]{8}&velocidade=4&formato=2$/.test(link.hash) &&
            linkFiles(link.href)['voo.fita'].equals(islandTape), 'o link da fita assistida leva o exemplo, a fita e a velocidade');
    }
    await page.close();
  }

  // The speed changed while the tape plays: the same run plays on faster, to
  // the same console, in fewer of the page's ticks than the tape holds.
  {
    const link = makeLink(base, '--example', 'island', path.join(root, 'examples', 'island', 'voo.fita'), '--speed', '1');
    const page = await startWatching(browser, link);
    await page.waitForFunction(() => window.flightsim && window.programTicks > 100, { timeout: 20000 });
    const run = await runNumber(page);
    await page.select('#speed', '8');
    // At speed 1 a tick plays one taped tick: what is left after the change
    // is at least TAPED - CHANGED taped ticks, which speed 8 plays in an eighth.
    const changed = await page.evaluate(() => window.programTicks);
    await tapeEnded(page);
    check(await runNumber(page) === run, 'outra velocidade durante a fita segue a mesma reproducao');
    check(await text(page, 'console') === islandReplay, 'e imprime o que flightsim --replay --no-window imprime');
    const after = (await page.evaluate(() => window.endTicks)) - changed;
    console.log('     velocidade 8 desde o tique ' + changed + ': ' + after + ' tiques da pagina para o resto da fita');
    check(after * 4 < taped - changed, 'e o resto da fita passa em menos de um quarto dos seus tiques');
    check((await page.evaluate(() => window.flightsim.pageOptions)).join(' ') === '--replay voo.fita --speed 8',
          'e o voo na tela diz a nova velocidade');
    await page.close();
  }

  // A tape chosen in "Assistir a uma fita" plays over the scenario on screen
  // as the desktop replays the same file, the page's words naming the file
  // as the user chose it (a file that is no tape: the desktop's words, byte
  // for byte); a name the page's own files have, or one like an option,
  // plays all the same.
  for (const [name, bytes, ending] of [['aula 3.fita', islandTape, /^a fita "aula 3\.fita" acabou: /],
                                       ['cenario', islandTape, /^a fita "[^"]+" acabou: /],
                                       ['--verify', islandTape, /^a fita "[^"]+" acabou: /],
                                       ['minha foto.png', Buffer.from('nada disso\n'), null]]) {
    const page = await startWatching(browser, base);
    await runAfter(page, 0);
    // At speed 8 the whole tape plays in an eighth of its ticks.
    await page.select('#speed', '8');
    await upload(page, '#tape-file', { [name]: bytes });
    let shown;
    if (ending) {
      await tapeEnded(page);
      shown = await text(page, 'console') === islandReplay && ending.test(await text(page, 'warnings'));
    } else {
      const folder = folderWith('assistida', { [name]: bytes });
      const native = desktop(flightsim, ['--replay', name, '--no-window', path.join(root, 'examples', 'island')], folder);
      await page.waitForFunction(() => document.getElementById('warnings').textContent !== '');
      shown = await text(page, 'console') === native.out && await text(page, 'warnings') === native.err;
    }
    check(shown, 'a fita "' + name + '" escolhida para assistir: ' + JSON.stringify((await text(page, 'warnings')).slice(0, 80)));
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
  await recording.click('#send');
  await recording.waitForFunction(() => /^Link copiado/.test(document.getElementById('notice').textContent));
  const ownLink = await recording.evaluate(() => navigator.clipboard.readText());
  check(ownLink === await recording.$eval('#link', (field) => field.value), 'o link copiado e o que o campo mostra');
  const carried = linkFiles(ownLink);
  check(Object.keys(carried).sort().join(' ') === 'input.txt terra.txt voo.fita',
        'o link leva o input.txt, o terreno que ele nomeia e a fita: ' + Object.keys(carried).join(' '));
  // The window's size is told once, at the start, in a flight that never
  // resized it.
  const sizes = carried['voo.fita'].toString().split('\n').filter((line) => line.startsWith('janela '));
  check(sizes.length === 1, 'a fita de um voo sem mudar a janela tem uma linha janela: ' + sizes.join(', '));
  const recordedConsole = await text(recording, 'console');
  await recording.close();
  const replayed = await openWatching(browser, ownLink);
  check(await text(replayed, 'console') === recordedConsole, 'a fita gravada na pagina, pelo seu link, reproduz numa pagina nova');
  await replayed.close();
  const ownFolder = folderWith('gravado', { 'input.txt': carried['input.txt'], 'terra.txt': carried['terra.txt'] });
  fs.writeFileSync(path.join(work, 'voo.fita'), carried['voo.fita']);
  const verdict = desktop(flightsim, ['--replay', path.join(work, 'voo.fita'), '--verify', ownFolder]);
  check(verdict.out === 'reproduz\n', 'e o programa do desktop a confere: ' + JSON.stringify(verdict.out + verdict.err));

  // Names that mean something in a link (&, =, %, #, +) as the terrain's
  // name: the page's own link carries the files under their names, and
  // opened in a fresh page they fly to the same echo, the terrain found.
  {
    const terrainName = 'a&b=c%25d#e+f.txt';
    const files = { 'input.txt': '-50 50\n-50 50\n0 2\n0 2\n' + terrainName + '\n1\n0 0 100 90 0 0 0\n',
                    [terrainName]: '1 2 3\n4 5 6\n7 8 9\n' };
    const making = await newPage(browser);
    await making.goto(base);
    await runAfter(making, 0);
    await upload(making, '#files', files);
    await making.focus('#canvas');
    await making.keyboard.press('q');
    await making.waitForFunction(() => window.flightsim.stopped);
    await making.click('#send');
    await making.waitForFunction(() => /^Link copiado/.test(document.getElementById('notice').textContent));
    const made = await making.$eval('#link', (field) => field.value);
    const madeFiles = linkFiles(made);
    check(Object.keys(files).every((name) => madeFiles[name]?.toString() === files[name]),
          'o link feito pela pagina leva os arquivos com seus nomes: ' + Object.keys(madeFiles).join(' | '));
    const echo = await text(making, 'console');
    await making.close();
    const opened = await newPage(browser);
    await opened.goto(made);
    await runAfter(opened, 0);
    // It carries the flight's tape too, which the fresh page plays.
    check(await text(opened, 'console') === echo && echo.includes('Terreno: ' + terrainName + ' \n') &&
          !/nao foi possivel abrir/.test(await text(opened, 'warnings')),
          'e aberto numa pagina nova voa o mesmo cenario, o terreno achado: ' + JSON.stringify(await text(opened, 'warnings')));
    await opened.close();
  }

  // A hostile scenario of the user's own in a link: the desktop's echo and
  // warnings, names only as text, and the page goes on.
  const hostile = path.join(here, 'hostile_numbers');
  const hostilePage = await newPage(browser);
  await hostilePage.goto(makeLink(base, hostile));
  await runAfter(hostilePage, 0);
  check(await text(hostilePage, 'console') === fs.readFileSync(path.join(hostile, 'expected_stdout.txt'), 'latin1'),
        'um cenario hostil num link e ecoado como no desktop');
  check(await text(hostilePage, 'warnings') === fs.readFileSync(path.join(hostile, 'expected_page_warnings.txt'), 'utf8'),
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
  await editorHasRun(markupPage);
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
    const expected = what === 'um link longo demais' ? /^Link longo demais: [0-9]+ caracteres, mais que os 1048576 / : /^Link danificado \(.+\): peça o link de novo\. Nada foi aberto\.$/;
    check(expected.test(said) && await page.evaluate(() => !window.flightsim) && await text(page, 'console') === '',
          what + ': ' + said);
    await page.close();
  }
  // A link the page would make too long: a scenario with a file that does
  // not compress.
  const noisy = await newPage(browser);
  await noisy.goto(base);
  await runAfter(noisy, 0);
  await upload(noisy, '#files', { 'input.txt': '-10 10\n-10 10\n0 2\n0 2\nruido.bin\n0\n', 'ruido.bin': noise(900000) });
  await noisy.click('#send');
  await noisy.waitForFunction(() => /^O link teria/.test(document.getElementById('notice').textContent));
  check(await noisy.$eval('#link', (field) => field.value) === '', 'a pagina nao faz um link longo demais e diz por que');
  await noisy.close();

  // Both limits at the limit: a link of 1,048,576 characters opens, one of a
  // character more does not; so with files of 32 MiB in all once inflated,
  // and a byte more. The scenario's files, and a file it does not read that
  // makes up the length (noise, its name padded) or the bytes (zeros).
  const data = (bytes) => zlib.deflateRawSync(bytes).toString('base64url');
  const smallScenario = { 'input.txt': Buffer.from('-10 10\n-10 10\n0 2\n0 2\nt.txt\n0\n'), 't.txt': Buffer.from('1 2\n3 4\n') };
  const scenarioLink = base + '#arquivo.input.txt=' + data(smallScenario['input.txt']) + '&arquivo.t.txt=' +
                       data(smallScenario['t.txt']);
  const linkOfLength = (length) => {
    const start = scenarioLink + '&arquivo.ruido';
    let low = 0, high = length;  // the noise's bytes: the most that leave room for the name's '=' and more
    while (low < high) {
      const middle = Math.ceil((low + high) / 2);
      if (start.length + 1 + data(noise(middle)).length < length) low = middle; else high = middle - 1;
    }
    const noiseData = data(noise(low));
    return start + 'x'.repeat(length - start.length - 1 - noiseData.length) + '=' + noiseData;
  };
  const LINK_LIMIT = 1048576, LINK_BYTES = 32 * 1024 * 1024;
  const zerosFor = (total) => scenarioLink + '&arquivo.zeros=' +
    data(Buffer.alloc(total - smallScenario['input.txt'].length - smallScenario['t.txt'].length));
  const [atLimit, pastLimit] = [linkOfLength(LINK_LIMIT), linkOfLength(LINK_LIMIT + 1)];
  check(atLimit.length === LINK_LIMIT && pastLimit.length === LINK_LIMIT + 1, 'os links feitos aqui tem o tamanho pedido');
  for (const [what, link, refusal] of [
    ['um link de ' + LINK_LIMIT + ' caracteres', atLimit, null],
    ['um link de ' + (LINK_LIMIT + 1) + ' caracteres', pastLimit, 'Link longo demais: ' + (LINK_LIMIT + 1) + ' caracteres'],
    ['arquivos de ' + LINK_BYTES + ' bytes', zerosFor(LINK_BYTES), null],
    ['arquivos de ' + (LINK_BYTES + 1) + ' bytes', zerosFor(LINK_BYTES + 1),
     'Link danificado (os arquivos do link passam de ' + LINK_BYTES + ' bytes)'],
    // Data of a length no base64url encoder writes (4k + 1 characters), a
    // file given twice (once with its name escaped), a speed given twice.
    ['dados de 4k + 1 caracteres', scenarioLink + 'A'.repeat((5 - scenarioLink.split('=').pop().length % 4) % 4),
     'Link danificado (arquivo "t.txt": os dados não são base64url)'],
    ['um arquivo duas vezes', scenarioLink + '&arquivo.t%2Etxt=' + data(smallScenario['t.txt']),
     'Link danificado (o arquivo "t.txt" aparece duas vezes)'],
    ['a velocidade duas vezes', scenarioLink + '&velocidade=2&velocidade=2',
     'Link danificado (o parâmetro velocidade aparece duas vezes)']]) {
    const page = await newPage(browser);
    await page.goto(link);
    if (!refusal) await runAfter(page, 0);
    else await page.waitForFunction(() => document.getElementById('notice').textContent !== '', { timeout: 20000 });
    const [said, opened] = [await text(page, 'notice'), await page.evaluate(() => !!window.flightsim)];
    check(refusal ? !opened && said.startsWith(refusal) : opened && said === '' &&
                    (await text(page, 'console')).includes(' t.txt \n'),
          what + (refusal ? ' nao abre: ' : ' abre: ') + JSON.stringify(said));
    await page.close();
  }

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
  // Heightmaps converted in the page: the desktop converter's messages and
  // files, byte for byte, reduced as there; PGM, ESRI grids and PNG, sound
  // and broken.
  const tools = path.join(root, 'tests', 'tools');
  let big = 'P2\n150 120\n255\n';
  for (let row = 0; row < 120; ++row)
    big += Array.from({ length: 150 }, (_, column) => (row * 7 + column * 3) % 256).join(' ') + '\n';
  fs.writeFileSync(path.join(work, 'grande.pgm'), big);
  const images = ['small.pgm', 'raw16.pgm', 'plain16.pgm', 'grid.asc', 'gray4.png', 'gray8.png', 'gray16.png',
                  'gray_alpha.png', 'hill.png', 'interlaced.png', 'rgb.png'].map((name) => path.join(tools, name));
  images.push(path.join(work, 'grande.pgm'), ...Object.entries(craftedPngs()).map(([name, bytes]) => {
    fs.writeFileSync(path.join(work, name), bytes);
    return path.join(work, name);
  }));
  for (const image of images) {
    const name = path.basename(image);
    const { terrain } = await edited(editor);
    const folder = folderWith('conversao-' + name, { [name]: fs.readFileSync(image) });
    const native = desktop(pgm2terrain, [name, terrain, '--size', '100'], folder);
    const report = [...native.out.split('\n'), ...native.err.split('\n')].filter((line) => line !== '').join('\n');
    const converted = await editor.$eval('#heightmap-report', (element) => Number(element.dataset.converted || 0));
    await (await editor.$('#heightmap')).uploadFile(image);
    await editor.waitForFunction((converted) =>
      Number(document.getElementById('heightmap-report').dataset.converted) > converted, {}, converted);
    const said = await text(editor, 'heightmap-report');
    const made = native.status === 0 && Buffer.from((await edited(editor)).terrainBytes);
    check(said === report && (native.status !== 0 || made.equals(fs.readFileSync(path.join(folder, terrain)))),
          'o mapa ' + name + ' convertido na pagina e o do pgm2terrain, byte a byte: ' + said +
          (said === report ? '' : ' (no desktop: ' + report + ')'));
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
  const dropped = Buffer.from((await edited(editor)).terrainBytes);
  check(dropped.equals(fs.readFileSync(path.join(work, 'solto.txt'))), 'um mapa solto sobre o editor e convertido como o escolhido');
  await editor.click('#heightmap-scenario');
  fs.rmSync(path.join(work, 'morro'), { recursive: true, force: true });
  desktop(pgm2terrain, [path.join(work, 'grande.pgm'), '--scenario', path.join(work, 'morro'), '--size', '100']);
  before = await checksDone(editor);
  await (await editor.$('#heightmap')).uploadFile(path.join(work, 'grande.pgm'));
  await findings(editor, before);
  const inPage = await edited(editor);
  const scenarioInPage = [Buffer.from(inPage.input).toString(), inPage.terrain, Buffer.from(inPage.terrainBytes).toString()];
  check(scenarioInPage[0] === fs.readFileSync(path.join(work, 'morro', 'input.txt'), 'utf8') &&
        scenarioInPage[1] === 'terreno.txt' &&
        scenarioInPage[2] === fs.readFileSync(path.join(work, 'morro', 'terreno.txt'), 'utf8'),
        'com a caixa marcada, o input.txt e o terreno sao os do pgm2terrain --scenario');
  // Typed: the word in place of Yocmax, then a click on its finding.
  const typed = '-400 500\n-400 abc\n0 2\n0 2\nt.txt\n0\n';
  await upload(editor, '#files', { 'input.txt': goodBounds + '0\n', 't.txt': '1 2\n3 4\n' });
  await editorHasRun(editor);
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
  await editor.click('#fly');
  await runAfter(editor, run);
  check((await text(editor, 'console')).includes(' Yocmin = -400 Yocmax = 0 \n'), 'Voar voa o cenario editado');
  // Another terrain name typed in input.txt: the terrain's editor follows
  // it, empty for a file the scenario lacks, its text again when named back.
  await editorHasRun(editor);
  const named = async (name) => {
    await editor.$eval('#edit-input', (area) => { area.focus(); area.select(); });
    await editor.keyboard.type(goodBounds.replace('t.txt', name) + '0\n');
    return [await text(editor, 'edit-terrain-name'), await editor.$eval('#edit-terrain', (area) => area.value)];
  };
  for (const [name, terrainText] of [['outro.txt', ''], ['t.txt', '1 2\n3 4\n']]) {
    const [shownName, shownText] = await named(name);
    check(shownName === name && shownText === terrainText, 'o editor do terreno segue o nome digitado no input.txt: ' +
          JSON.stringify([shownName, shownText]));
  }

  await editor.close();

  // What a first visit fetches before the first frame, compressed as a
  // server would: a fresh profile, each file the page asked for until its
  // first frame was drawn.
  const firstVisit = await browser.createBrowserContext();
  const fresh = await firstVisit.newPage();
  fresh.on('pageerror', (error) => failures.push('erro na pagina: ' + (error.message || String(error))));
  await watchRuns(fresh);
  await fresh.evaluateOnNewDocument(() => {
    const watch = () => {
      if (window.flightsim && window.flightsim.framesDrawn >= 1) window.firstFrameAt = performance.now();
      else requestAnimationFrame(watch);
    };
    requestAnimationFrame(watch);
  });
  await fresh.goto(base);
  await fresh.waitForFunction(() => window.firstFrameAt !== undefined, { timeout: 20000 });
  const fetched = await fresh.evaluate(() => [new URL(location.href).pathname, ...performance.getEntriesByType('resource')
    .filter((entry) => entry.startTime <= window.firstFrameAt).map((entry) => new URL(entry.name).pathname)]);
  const gzippedSize = (file) => zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
  const pageFile = (pathname) => path.join(pageDir, pathname === '/' ? 'index.html' : decodeURIComponent(pathname));
  const beforeFirstFrame = [...new Set(fetched)].map((pathname) => [pathname, gzippedSize(pageFile(pathname))]);
  const firstFrameBytes = beforeFirstFrame.reduce((sum, [, size]) => sum + size, 0);
  console.log('     antes do primeiro quadro: ' + beforeFirstFrame.length + ' arquivos, ' + firstFrameBytes +
              ' bytes comprimidos com gzip -9 (' + beforeFirstFrame.map(([name, size]) => name + ' ' + size).join(', ') + ')');
  check(firstFrameBytes <= FIRST_FRAME_LIMIT, 'o que a primeira visita busca antes do primeiro quadro cabe em ' +
        FIRST_FRAME_LIMIT / 1024 + ' KB comprimido');
  // The program's second part comes after the first frame, and comes.
  const later = '/flightsim.deferred.wasm';
  await fresh.waitForFunction((later) => performance.getEntriesByType('resource')
    .some((entry) => new URL(entry.name).pathname === later && entry.responseEnd > 0), { timeout: 20000 }, later);
  check(!fetched.includes(later), 'a segunda parte do programa vem depois do primeiro quadro: ' + later);
  await firstVisit.close();

  // The page's size: every file it serves, compressed as a server would
  // (the build's compressed copies are those files).
  let gzipped = 0;
  const count = (folder) => {
    for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
      const file = path.join(folder, entry.name);
      if (entry.isDirectory()) count(file);
      else if (!entry.name.endsWith('.gz')) gzipped += zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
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
finish('todos os testes dos links passaram');
