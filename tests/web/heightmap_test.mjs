// Heightmaps converted in the page's editor, in headless Chromium, against
// the desktop converter: its messages and files byte for byte, reduced as
// there, for PGM, ESRI grids and PNG files sound and broken (PNG files made
// here, chunk by chunk, with every damage a file may have), chosen or
// dropped on the editor, and with the box ticked, the scenario of
// pgm2terrain --scenario.
// Usage: [FLIGHTSIM=PROGRAM] node heightmap_test.mjs [PAGE_DIR] (pgm2terrain
// beside PROGRAM; without them, build-web/page and build/flightsim, built if
// they are not there)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { desktopPrograms, nodeModules, pageFolder } from './needs.mjs';
import { checksDone, desktop, edited, editorHasRun, findings, folderWith, removeWork, root, runStarted, work }
  from './scenario_files.mjs';

nodeModules();
const { check, newPage, testPage, text } = await import('./harness.mjs');

const pageDir = pageFolder(process.argv[2]);
const flightsim = desktopPrograms();
const pgm2terrain = path.join(path.dirname(flightsim), 'pgm2terrain');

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

await testPage(pageDir, 'todos os testes dos mapas de altura passaram', async (browser, base) => {
  const editor = await newPage(browser);
  await editor.goto(base);
  await runStarted(editor, 0);
  await editorHasRun(editor);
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
  await editor.close();
}, removeWork);
