// The review under the picture in headless Chromium: hidden while a flight
// is flown, shown while a tape is watched, and its CSV download the bytes
// the desktop's `flightsim --replay TAPE --telemetry FILE.csv` writes for
// the same tape (the example's, and a tape of another name).
// FLIGHTSIM names the desktop program; without it the bytes are compared
// with the CSV's header and line count only, and it says so.
// Usage: [FLIGHTSIM=PROGRAM] node review_test.mjs [PAGE_DIR] (build-web/page, built if it
// is not there)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { nodeModules, pageFolder } from './needs.mjs';

nodeModules();
const { check, downloadBy, failures, holdNextProgram, newPage, openOwn, runAfter, serve, testPage, text } =
  await import('./harness.mjs');

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const island = path.join(root, 'examples', 'island');
const pageDir = pageFolder(process.argv[2]);
const work = fs.mkdtempSync(path.join(process.env.TMPDIR || '/tmp', 'flightsim-review-'));

// What the desktop writes for TAPE (bytes) named NAME over the island.
function desktopCsv(name, tape) {
  const tapePath = path.join(work, name), csvPath = path.join(work, 'desktop.csv');
  fs.writeFileSync(tapePath, tape);
  fs.rmSync(csvPath, { force: true });
  const run = spawnSync(path.resolve(process.env.FLIGHTSIM), ['--replay', tapePath, '--telemetry', csvPath, island],
                        { encoding: 'latin1' });
  if (run.status !== 0) throw new Error('o programa do desktop falhou: ' + run.stderr);
  return fs.readFileSync(csvPath);
}

await testPage(pageDir, 'todos os testes da revisao passaram', async (browser, base) => {
  const page = await newPage(browser);
  await page.goto(base);
  await runAfter(page, 0);
  check(await page.$eval('#review', (element) => element.hidden), 'a revisao fica escondida num voo ao vivo');
  // The map's module is the review's alone: a live flight never fetches it.
  const fetchedLive = await page.evaluate(() => performance.getEntriesByType('resource').map((entry) => new URL(entry.name).pathname));
  check(fetchedLive.length > 0 && !fetchedLive.includes('/map.js'),
        'e um voo ao vivo nao busca o modulo do mapa: ' + fetchedLive.filter((name) => name.endsWith('.js')).join(', '));

  const exampleTape = fs.readFileSync(path.join(island, 'voo.fita'));
  let desktopOrPage = null;  // the CSV last downloaded
  for (const [name, csv] of [['voo.fita', 'voo.csv'], ['aula 3.fita', 'aula 3.csv']]) {
    const file = path.join(work, name);
    fs.writeFileSync(file, exampleTape);
    const run = await page.evaluate(() => window.flightsim.pageRun);
    // As "Assistir" takes a tape chosen.
    await (await page.$('#tape-file')).uploadFile(file);
    await page.waitForFunction((run) => window.flightsim && window.flightsim.pageRun > run, { timeout: 20000 }, run);
    await page.waitForFunction(() => !(document.getElementById('download-csv') || { disabled: true }).disabled, { timeout: 60000 })
      .catch(async (error) => { throw new Error(error.message + ': ' + await text(page, 'review-state')); });
    check(!(await page.$eval('#review', (element) => element.hidden)) &&
          /^2053 quadros, /.test(await text(page, 'review-state')),
          'a fita "' + name + '" assistida mostra os seus numeros: ' + JSON.stringify(await text(page, 'review-state')));
    const downloaded = await downloadBy(browser, page, '#download-csv', work);
    desktopOrPage = downloaded.bytes;
    const lines = downloaded.bytes.toString('latin1').split('\n');
    if (process.env.FLIGHTSIM) {
      const desktop = desktopCsv(name, exampleTape);
      const same = downloaded.bytes.equals(desktop);
      const firstDiffering = lines.findIndex((line, k) => line !== desktop.toString('latin1').split('\n')[k]) + 1;
      check(downloaded.name === csv && same, 'o CSV baixado, ' + downloaded.name + ', e o do desktop byte a byte (' +
            downloaded.bytes.length + ' e ' + desktop.length + ' bytes' +
            (same ? '' : '; a primeira diferenca na linha ' + firstDiffering) + ')');
    } else {
      check(downloaded.name === csv && lines[0].startsWith('quadro,tempo_s,nave,') && lines.length === 2055,
            'o CSV baixado, ' + downloaded.name + ', tem o cabecalho e uma linha por quadro (sem FLIGHTSIM: nao ' +
            'comparado com o do desktop)');
    }
  }
  // The CSV's name is the tape's without a .fita at its end, unless that
  // is all of it (docs/tapes.md: as the desktop names each tape's CSV in a
  // folder), for names the example's downloads do not show: the page asks
  // the program for it.
  const CSV_NAMES = [['aula.fita.txt', 'aula.fita.txt.csv'], ['a.fitas.fita', 'a.fitas.csv'], ['gravado', 'gravado.csv'],
                     ['.fita', '.fita.csv']];
  const csvNames = await page.evaluate(async (names, tape) => {
    const { csvName, reviewedRows } = await import('/review.js');
    const { watchTape } = await import('/watch.js');
    const { shown } = await import('/run.js');
    const files = shown().files, named = [];
    for (const [name] of names) {
      await watchTape(files, new Uint8Array(tape), { name });
      await reviewedRows(shown());
      named.push(csvName(shown().program));
    }
    return named;
  }, CSV_NAMES, [...exampleTape]);
  CSV_NAMES.forEach(([tape, expected], k) =>
    check(csvNames[k] === expected, 'a fita ' + JSON.stringify(tape) + ' baixa os numeros como ' +
          JSON.stringify(csvNames[k]) + ' (esperado ' + JSON.stringify(expected) + ')'));

  // The rows the page plots, made without the CSV's text, are the numbers
  // the CSV's text reads back as, every one of every frame; and the plots'
  // values at a table of moments are the CSV's: the row of the last frame
  // drawn by then, its altitude, height, speed, roll rate and the heading of
  // its direction.
  const csvText = desktopOrPage.toString('latin1');
  const names = csvText.split('\n')[0].split(',');
  const rows = csvText.split('\n').slice(1, -1).map((line) => Object.fromEntries(
    line.split(',').map((field, k) => [names[k], field === '' ? NaN : Number(field)])));
  const exactly = (v) => (Object.is(v, -0) ? '-0' : String(v));
  const MOMENTS = [0, 0.005, 0.43, 4.37, 10, 21.63, 1000];
  const { plotted, table } = await page.evaluate(async (moments, names) => {
    const { plotValues, reviewedRows, rowAt } = await import('/review.js');
    const { shown } = await import('/run.js');
    const rows = await reviewedRows(shown());
    const exactly = (v) => (Object.is(v, -0) ? '-0' : String(v));
    return { table: rows.map((row) => names.map((name) => name + '=' + exactly(row[name])).join(',')),
             plotted: moments.map((seconds) => { const row = rowAt(rows, seconds); return [row.quadro, ...plotValues(row)]; }) };
  }, MOMENTS, names);
  const expectedTable = rows.map((row) => Object.entries(row).map(([name, v]) => name + '=' + exactly(v)).join(','));
  const firstOff = expectedTable.findIndex((line, k) => line !== table[k]);
  check(table.length === expectedTable.length && firstOff < 0,
        'as linhas dos graficos sao os numeros do CSV, ' + table.length + ' de ' + expectedTable.length +
        (firstOff < 0 ? '' : '; o quadro ' + (firstOff + 1) + ': ' + table[firstOff] + ' (o CSV: ' + expectedTable[firstOff] + ')'));
  MOMENTS.forEach((seconds, k) => {
    const row = rows.filter((candidate) => candidate.tempo_s <= seconds).pop() || rows[0];
    let compass = Math.atan2(row.direcao_x, row.direcao_y) * 180 / Math.PI;
    if (compass < 0) compass += 360;
    const expected = [row.quadro, row.z_m, row.altura_m, row.vel_m_passo, row.rolagem_graus_passo, compass];
    check(JSON.stringify(plotted[k]) === JSON.stringify(expected),
          'os graficos aos ' + seconds + ' s: ' + JSON.stringify(plotted[k]) + ' (o CSV: ' + JSON.stringify(expected) + ')');
  });
  // What the example's tape never has: a heading west of north (the compass
  // from 0 to 360, clockwise from +y), straight up (no heading), and a
  // height over neither the terrain nor the ocean (an empty field). Rows of
  // a CSV as the desktop writes them; the plots' values written out.
  const OTHER_ROWS = [
    ['para oeste', '-1.000000,0.000000,0.000000', '75.000000', [75, 75, 0.25, 0, 270]],
    ['para o sul', '0.000000,-1.000000,0.000000', '75.000000', [75, 75, 0.25, 0, 180]],
    ['para noroeste', '-0.500000,0.500000,0.000000', '75.000000', [75, 75, 0.25, 0, 315]],
    ['para cima', '0.000000,0.000000,1.000000', '75.000000', [75, 75, 0.25, 0, null]],
    ['fora do terreno e do oceano', '0.000000,1.000000,0.000000', '', [75, null, 0.25, 0, 0]],
  ];
  const otherPlotted = await page.evaluate(async (header, lines) => {
    const { plotValues } = await import('/review.js');
    const names = header.split(',');
    return lines.map((line) => plotValues(Object.fromEntries(
      line.split(',').map((field, k) => [names[k], field === '' ? NaN : Number(field)]))));
  }, names.join(','), OTHER_ROWS.map(([, direction, height]) =>
    '1,0.000,1,50.000000,-220.000000,75.000000,' + direction + ',0.250000,0.000000,0.000000,0.000000,' + height + ',0'));
  OTHER_ROWS.forEach(([what, , , expected], k) => {
    const seen = JSON.stringify(otherPlotted[k].map((v) => Number.isFinite(v) ? Math.round(v * 1e6) / 1e6 : null));
    check(seen === JSON.stringify(expected), 'os graficos de uma linha ' + what + ': ' + seen + ' (esperado ' +
          JSON.stringify(expected) + ')');
  });
  check(/^Quadro \d+, [\d.]+ s: altitude /.test(await text(page, 'review-readout')),
        'e dizem em palavras os valores no cursor: ' + JSON.stringify(await text(page, 'review-readout')));

  // A click or a drag on a plot seeks the player to the frame nearest the
  // moment its x stands for (the plot spans 0 .. the last frame's time), and
  // the cursor goes there.
  const end = rows[rows.length - 1].tempo_s;
  const nearestInTime = (seconds) => Math.min(...rows.map((row) => Math.abs(row.tempo_s - seconds)));
  const box = async (selector) => page.$eval(selector, (element) => {
    element.scrollIntoView({ block: 'center' });
    const { left, top, width, height } = element.getBoundingClientRect();
    return { left, top, width, height };
  });
  const frameNow = () => page.evaluate(() => window.flightsim._pageTapePlace(0));
  const cursorAt = () => page.$eval('#review .cursor', (cursor) => parseFloat(cursor.style.left));
  const plot = '#review .plots figure:nth-child(2) canvas';
  await page.evaluate(() => window.flightsim._pageTapePlace(4) === 1 || window.flightsim._pageTapeAction(1));
  for (const fraction of [0.1, 0.5, 0.93]) {
    const b = await box(plot);
    const x = Math.round(b.left + fraction * b.width), y = Math.round(b.top + b.height / 2);
    await page.mouse.click(x, y);
    const seconds = (x - b.left) / b.width * end, frame = await frameNow();
    const row = rows.find((candidate) => candidate.quadro === frame);
    check(row && Math.abs(row.tempo_s - seconds) === nearestInTime(seconds) &&
          Math.abs(await cursorAt() - row.tempo_s / end * 100) < 1e-3,
          'um clique no grafico a ' + seconds.toFixed(3) + ' s vai ao quadro mais proximo: ' + frame +
          (row ? ' (' + row.tempo_s + ' s), o cursor a ' + (await cursorAt()).toFixed(2) + '%' : ''));
  }
  {
    const b = await box(plot), y = Math.round(b.top + b.height / 2);
    const from = Math.round(b.left + 0.2 * b.width), to = Math.round(b.left + 0.7 * b.width);
    await page.mouse.move(from, y);
    await page.mouse.down();
    await page.mouse.move(to, y, { steps: 5 });
    const frame = await frameNow();
    await page.mouse.up();
    const seconds = (to - b.left) / b.width * end, row = rows.find((candidate) => candidate.quadro === frame);
    check(row && Math.abs(row.tempo_s - seconds) === nearestInTime(seconds),
          'arrastar no grafico ate ' + seconds.toFixed(3) + ' s leva o quadro junto: ' + frame);
  }

  // The map from above: drawn in the program's band colours, and a click at
  // a point of the path (projected from the CSV with the map's scale) seeks
  // to the nearest frame.
  const map = await page.$eval('#review-map', (canvas) => ({ ...canvas.dataset, width: canvas.width,
    hidden: canvas.parentElement.hidden, terrain: window.flightsim._pageMapPlace(2) }));
  check(map.scale > 0 && !map.hidden, 'o mapa visto de cima e desenhado: ' + JSON.stringify(map));
  const project = (row) => [(row.x_m - map.west) * map.scale, (map.north - row.y_m) * map.scale];
  // The island's terrain (docs/scenario.md: a row per x sample, each row's
  // values along y) in the lit colours of its height bands, and the ocean
  // where a cell lies wholly under it: at a table of cells away from the
  // path, whose neighbours show the same.
  const BAND_COLOURS = [[0.7, 0.7, 0.7], [0.8, 0.8, 0.3], [0.4, 1.0, 0.3], [0.5, 0.9, 0.5], [1, 1, 1]];
  const OCEAN = [0.2, 0.4, 1.0];
  const samples = fs.readFileSync(path.join(island, 'terreno.txt'), 'latin1').trim().split(/\s+/).map(Number);
  const height = (i, j) => samples[i * 100 + j];
  const cellColour = (i, j) => Math.max(height(i, j), height(i + 1, j), height(i, j + 1), height(i + 1, j + 1)) < 0
    ? OCEAN : BAND_COLOURS[Math.min(4, Math.max(0, Math.trunc((height(i, j) - 5) / 10)))];
  const pixels = await page.$eval('#review-map', (canvas) =>
    Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data));
  const ratio = await page.evaluate(() => devicePixelRatio);
  const pathPoints = rows.map(project);
  for (const [i, j] of [[2, 2], [20, 50], [35, 50], [42, 50], [50, 42], [50, 35], [50, 60], [65, 50], [97, 97]]) {
    const expected = cellColour(i, j).map((c) => c * 255);
    const alike = [-1, 0, 1].every((di) => [-1, 0, 1].every((dj) =>
      JSON.stringify(cellColour(i + di, j + dj)) === JSON.stringify(cellColour(i, j))));
    const [px, py] = project({ x_m: i + 0.5, y_m: j + 0.5 });
    if (!alike || pathPoints.some(([qx, qy]) => Math.hypot(qx - px, qy - py) < 8)) continue;
    const at = (Math.floor(py * ratio) * map.width + Math.floor(px * ratio)) * 4;
    const seen = pixels.slice(at, at + 3);
    check(seen.every((c, k) => Math.abs(c - expected[k]) <= 1),
          'o mapa na celula (' + i + ', ' + j + ') de altura ' + height(i, j) + ': ' + JSON.stringify(seen) +
          ' (esperado ' + JSON.stringify(expected.map(Math.round)) + ')');
  }
  // Where the current aircraft changes, one path ends and the next starts:
  // nothing is drawn between them, and the middle of the jump, off the
  // terrain and away from both paths, shows the ocean.
  const terrainBox = await page.evaluate(() => [0, 1, 2, 3].map((k) => window.flightsim._pageMapPlace(k)));
  const jumps = [];
  for (let k = 1; k < rows.length; ++k) {
    if (rows[k].nave === rows[k - 1].nave) continue;
    const x_m = (rows[k].x_m + rows[k - 1].x_m) / 2, y_m = (rows[k].y_m + rows[k - 1].y_m) / 2;
    const [px, py] = project({ x_m, y_m });
    const onTerrain = x_m >= terrainBox[0] && x_m <= terrainBox[0] + terrainBox[2] &&
                      y_m >= terrainBox[1] && y_m <= terrainBox[1] + terrainBox[3];
    if (onTerrain || pathPoints.some(([qx, qy]) => Math.hypot(qx - px, qy - py) < 8)) continue;
    const at = (Math.floor(py * ratio) * map.width + Math.floor(px * ratio)) * 4;
    jumps.push([rows[k].quadro, pixels.slice(at, at + 3)]);
  }
  check(jumps.length === 1 && jumps.every(([, seen]) => seen.every((c, k) => Math.abs(c - OCEAN[k] * 255) <= 1)),
        'nada liga o caminho de uma nave ao da seguinte: o meio do salto mostra o oceano: ' + JSON.stringify(jumps));
  // At the page's width, and on a phone's, where the map is shown smaller than drawn.
  for (const [wanted, phone] of map.scale > 0 ? [[300, false], [1200, false], [2000, false], [1200, true]] : []) {
    if (phone) await page.setViewport({ width: 240, height: 640 });
    const b = await box('#review-map'), shrink = b.width / (map.width / (await page.evaluate(() => devicePixelRatio)));
    const [px, py] = project(rows[wanted]);
    const x = Math.round(b.left + px * shrink), y = Math.round(b.top + py * shrink);
    await page.mouse.click(x, y);
    const at = [(x - b.left) / shrink, (y - b.top) / shrink];
    const distances = rows.map((row) => { const [qx, qy] = project(row); return Math.hypot(qx - at[0], qy - at[1]); });
    const nearest = distances.indexOf(Math.min(...distances)), frame = await frameNow();
    const k = rows.findIndex((row) => row.quadro === frame);
    check(k >= 0 && Math.abs(distances[k] - distances[nearest]) < 1e-9,
          'um clique no mapa sobre o quadro ' + rows[wanted].quadro + ' vai ao mais proximo, ' + rows[nearest].quadro +
          ': foi ao ' + frame + (k >= 0 ? ' (a ' + distances[k].toFixed(2) + ' px; o mais proximo a ' +
          distances[nearest].toFixed(2) + ' px)' : '') + (phone ? ', num telefone, o mapa a ' + shrink.toFixed(2) : ''));
  }

  await page.click('#fly');
  await page.waitForFunction(() => document.getElementById('review').hidden);
  check(true, 'e se esconde quando se voa de novo');

  // A tape's start, which replays it for its timeline and its numbers, held
  // back behind the one of the tape watched after it: the numbers shown stay
  // the later tape's. That tape, a short flight flown here, has as many
  // frames as the desktop's CSV of it has rows.
  const held = await newPage(browser);
  await held.evaluateOnNewDocument(holdNextProgram);
  await held.goto(base);
  await runAfter(held, 0);
  await held.waitForFunction(() => window.flightsim.framesDrawn > 5);
  await held.focus('#canvas');
  await held.keyboard.press('q');
  await held.waitForFunction(() => window.flightsim.stopped);
  const shortTape = Buffer.from(await held.evaluate(() => Array.from(window.flightsim.FS.readFile('/voo.fita'))));
  const shortFrames = process.env.FLIGHTSIM ? desktopCsv('curta.fita', shortTape).toString('latin1').split('\n').length - 2 : null;
  fs.writeFileSync(path.join(work, 'curta.fita'), shortTape);
  fs.writeFileSync(path.join(work, 'longa.fita'), exampleTape);
  await held.evaluate(() => { window.held = {}; });
  await (await held.$('#tape-file')).uploadFile(path.join(work, 'longa.fita'));
  await held.waitForFunction(() => window.held && window.held.release, { timeout: 20000 });
  await (await held.$('#tape-file')).uploadFile(path.join(work, 'curta.fita'));
  await held.waitForFunction(() => !(document.getElementById('download-csv') || { disabled: true }).disabled, { timeout: 60000 });
  const later = await text(held, 'review-state');
  check(shortFrames === null || later.startsWith(shortFrames + ' quadros, '),
        'a fita assistida por ultimo mostra os seus numeros: ' + JSON.stringify(later) + ' (' + shortFrames + ' quadros no desktop)');
  await held.evaluate(async () => {
    await window.held.release();
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
  check(await text(held, 'review-state') === later, 'e a revisao da fita de antes, terminada depois, nao os substitui: ' +
        JSON.stringify(await text(held, 'review-state')));
  await held.close();

  // The map's module held back by the server on the first tape watched,
  // until a second tape is watched and its numbers shown: the first tape's
  // map never shows over the second's review, and the second's map shows
  // once the module is in.
  let mapRequested, mapReleased;
  const mapWanted = new Promise((resolve) => { mapRequested = resolve; });
  const mapHeld = new Promise((resolve) => { mapReleased = resolve; });
  const holding = await serve(pageDir, { hold: async (pathname) => {
    if (pathname !== '/map.js') return;
    mapRequested();
    await mapHeld;
  } });
  const second = await newPage(browser);
  await second.goto('http://127.0.0.1:' + holding.address().port + '/');
  await runAfter(second, 0);
  await (await second.$('#tape-file')).uploadFile(path.join(work, 'longa.fita'));
  // The offline copy's worker asks for map.js too when it installs, which
  // may come first: the first tape's review asks for it in the task that
  // says its frames.
  await mapWanted;
  await second.waitForFunction(() => / quadros, /.test(document.getElementById('review-state')?.textContent || ''),
                               { timeout: 120000 });
  const secondRun = await second.evaluate(() => window.flightsim.pageRun);
  await (await second.$('#tape-file')).uploadFile(path.join(work, 'curta.fita'));
  await second.waitForFunction((run) => window.flightsim.pageRun > run &&
    / quadros, /.test(document.getElementById('review-state').textContent), { timeout: 20000 }, secondRun);
  const secondWords = await text(second, 'review-state');
  const meanwhile = await second.$eval('#review .map', (figure) => figure.hidden);
  check(meanwhile && (shortFrames === null || secondWords.startsWith(shortFrames + ' quadros, ')),
        'o mapa da fita de antes nao aparece sobre os numeros da seguinte: ' +
        (meanwhile ? 'escondido' : 'mostrado') + ', ' + JSON.stringify(secondWords));
  mapReleased();
  await second.waitForFunction(() => document.getElementById('review-map')?.parentElement.hidden === false, { timeout: 20000 })
    .catch(() => {});
  check(!(await second.$eval('#review-map', (canvas) => canvas.parentElement.hidden)),
        'e o da seguinte aparece com os seus numeros: ' + JSON.stringify(await text(second, 'review-state')));
  // Both reviews waited for the module: the map still seeks once a click.
  const devtools = await second.target().createCDPSession();
  const { result: mapCanvas } = await devtools.send('Runtime.evaluate', { expression: "document.getElementById('review-map')" });
  const { listeners } = await devtools.send('DOMDebugger.getEventListeners', { objectId: mapCanvas.objectId });
  const presses = listeners.filter((listener) => listener.type === 'pointerdown').length;
  check(presses === 1, 'e o mapa atende a um clique uma vez so: ' + presses + ' ouvintes de pointerdown');
  await second.close();
  holding.close();

  // Beyond the ocean's rectangle the map shows what the program's picture
  // shows there, its clear colour, not the ocean: the island with an ocean
  // of -50 .. 60 m each way, a short flight flown and watched. The map's
  // corner (north of the ocean) is the clear colour, a point west of the
  // terrain inside the ocean the ocean's.
  const small = await newPage(browser);
  await small.goto(base);
  await runAfter(small, 0);
  const islandInput = fs.readFileSync(path.join(island, 'input.txt'), 'latin1').split('\n');
  await openOwn(small, { 'input.txt': ['-50 60', '-50 60', ...islandInput.slice(2)].join('\n'),
                         'terreno.txt': fs.readFileSync(path.join(island, 'terreno.txt'), 'latin1') });
  await small.focus('#canvas');
  await small.keyboard.press('q');
  await small.waitForFunction(() => window.flightsim.stopped);
  const watchedRun = await small.evaluate(() => window.flightsim.pageRun);
  await small.click('#watch');
  await small.waitForFunction((run) => window.flightsim.pageRun > run &&
    (document.getElementById('review-readout') || {}).textContent, { timeout: 60000 }, watchedRun);
  const seenMap = await small.$eval('#review-map', (canvas) => {
    const { west, north, scale } = canvas.dataset, ratio = devicePixelRatio;
    const pixel = (x, y) => Array.from(canvas.getContext('2d').getImageData(
      Math.floor((x - west) * scale * ratio), Math.floor((north - y) * scale * ratio), 1, 1).data.slice(0, 3));
    return { corner: Array.from(canvas.getContext('2d').getImageData(1, 1, 1, 1).data.slice(0, 3)),
             ocean: pixel(-3, 0), west: Number(west), north: Number(north) };
  });
  const near = (seen, expected) => seen.every((c, k) => Math.abs(c - expected[k] * 255) <= 1);
  check(near(seenMap.corner, [0, 0.1, 0.1]) && near(seenMap.ocean, OCEAN) && seenMap.west < -3 && seenMap.north > 60,
        'alem do retangulo do oceano o mapa tem a cor do fundo da imagem, dentro dele a do oceano: ' +
        JSON.stringify(seenMap));
  await small.close();
}, () => fs.rmSync(work, { recursive: true, force: true }));
