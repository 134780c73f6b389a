// Tapes compared in headless Chromium: a flight flown straight on the island
// (A), and the same tape with a key that speeds it up at a known frame (B),
// which parts from A where the desktop's telemetry of the two says (the
// first frame of A whose aircraft is more than 1 m, docs/page.md, from B's
// at the same moment); the page says so, and its button seeks there, the
// console then what the desktop's replay prints up to there; B's ghost is
// drawn where the test projects B's aircraft through A's chase camera (the
// view and perspective of docs/flying.md, worked out here); a tape of
// another scenario is refused in words; thirty tapes compared throw nothing.
// Usage: FLIGHTSIM=PROGRAM node compare_test.mjs [PAGE_DIR]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { desktopPrograms, nodeModules, pageFolder } from './needs.mjs';

nodeModules();
const { check, downloadsBy, newPage, runAfter, testPage, text, withKeyAfter } = await import('./harness.mjs');

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const island = path.join(root, 'examples', 'island');
const pageDir = pageFolder(process.argv[2]);
const flightsim = desktopPrograms();
const work = fs.mkdtempSync(path.join(process.env.TMPDIR || '/tmp', 'flightsim-compare-'));

const GHOST_COLOUR = [0x80, 0x00, 0xff];  // the first compared tape's, docs/page.md
const PARTING_METRES = 1;
const SPED_UP_AT = 120;                   // B's key a comes after this frame of A

function tapeFile(name, tape) {
  const file = path.join(work, name);
  fs.writeFileSync(file, tape, 'latin1');
  return file;
}

// The desktop's telemetry of TAPE as rows of numbers.
function desktopRows(name, tape) {
  const csv = path.join(work, name + '.csv');
  const run = spawnSync(flightsim, ['--replay', tapeFile(name, tape), '--telemetry', csv, island], { encoding: 'latin1' });
  if (!fs.existsSync(csv)) throw new Error('o desktop nao gravou a telemetria de ' + name + ': ' + run.stderr);
  const lines = fs.readFileSync(csv, 'latin1').split('\n');
  const names = lines[0].split(',');
  return lines.slice(1, -1).map((line) => Object.fromEntries(line.split(',').map((field, k) => [names[k], Number(field)])));
}

// The tape cut after its frame FRAME, without its end line.
function cutTape(tape, frame) {
  let frames = 0;
  const kept = [];
  for (const [number, line] of tape.split('\n').entries()) {
    const run = /^(quadro|tique-quadro) ([0-9]+)$/.exec(line);
    if (number >= 5 && (line.startsWith('fim ') || frames === frame)) break;
    if (run && frames + Number(run[2]) > frame) { kept.push(run[1] + ' ' + (frame - frames)); break; }
    kept.push(line);
    frames += run ? Number(run[2]) : 0;
  }
  return kept.join('\n') + '\n';
}

// Where the point P (metres) falls in a drawing buffer of WIDTH x HEIGHT,
// in pixels from its bottom left, seen from EYE towards CENTER with UP, as
// gluLookAt and gluPerspective (50 degrees high, aspect 4:3) place it.
function projected(p, eye, center, up, width, height) {
  const minus = (a, b) => a.map((v, k) => v - b[k]);
  const cross = (a, b) => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];
  const dot = (a, b) => a.reduce((sum, v, k) => sum + v * b[k], 0);
  const unit = (a) => a.map((v) => v / Math.hypot(...a));
  const forward = unit(minus(center, eye)), side = unit(cross(forward, up)), upward = cross(side, forward);
  const d = minus(p, eye);
  const [x, y, z] = [dot(d, side), dot(d, upward), -dot(d, forward)];
  const f = 1 / Math.tan(25 * Math.PI / 180);
  return [((f / (4 / 3)) * x / -z + 1) / 2 * width, (f * y / -z + 1) / 2 * height];
}

await testPage(pageDir, 'todos os testes da comparacao passaram', async (browser, base) => {
  const page = await newPage(browser);
  await page.goto(base);
  await runAfter(page, 0);
  // A: the first aircraft flown level north at its speed, the chase camera 50 m behind.
  await page.focus('#canvas');
  await page.keyboard.press('b');
  await page.waitForFunction(() => window.flightsim.framesDrawn > 400, { timeout: 60000 });
  await page.keyboard.press('q');
  await page.waitForFunction(() => window.flightsim.stopped);
  const tapeA = Buffer.from(await page.evaluate(() => Array.from(window.flightsim.FS.readFile('/voo.fita')))).toString('latin1');
  const tapeB = withKeyAfter(tapeA, SPED_UP_AT);
  const rowsA = desktopRows('a.fita', tapeA), rowsB = desktopRows('b.fita', tapeB);
  // The parting, worked out from the desktop's numbers.
  const atMoment = (rows, seconds) => rows.filter((row) => row.tempo_s <= seconds + 1e-9).pop() || rows[0];
  const apart = (a, b) => Math.hypot(a.x_m - b.x_m, a.y_m - b.y_m, a.z_m - b.z_m);
  const parting = rowsA.find((row) => apart(row, atMoment(rowsB, row.tempo_s)) > PARTING_METRES);
  check(parting && parting.quadro > SPED_UP_AT, 'B se separa de A depois do quadro ' + SPED_UP_AT + ': no ' +
        (parting && parting.quadro));

  // A watched, B and a tape of another scenario compared.
  const other = tapeA.replace(/^cenario [0-9a-f]+$/m, 'cenario 0123456789abcdef');
  const run = await page.evaluate(() => window.flightsim.pageRun);
  await (await page.$('#tape-file')).uploadFile(tapeFile('a.fita', tapeA));
  await page.waitForFunction((run) => window.flightsim.pageRun > run, { timeout: 20000 }, run);
  await page.waitForFunction(() => !(document.getElementById('download-csv') || { disabled: true }).disabled, { timeout: 60000 });
  await page.evaluate(() => window.flightsim._pageTapePlace(4) === 1 || window.flightsim._pageTapeAction(1));
  await (await page.$('#review input[type=file]')).uploadFile(tapeFile('b.fita', tapeB), tapeFile('outro.fita', other),
                                                            tapeFile('notas.txt', 'nada de fita\n'));
  await page.waitForFunction(() => /comparada/.test((document.getElementById('compare-state') || {}).textContent), { timeout: 60000 })
    .catch(async (error) => { throw new Error(error.message + ': ' + await page.$eval('#review', (review) => review.textContent)); });
  const state = await text(page, 'compare-state');
  check(/"outro\.fita" é de outro cenário/.test(state), 'a fita de outro cenario e recusada em palavras: ' + JSON.stringify(state));
  check(/"notas\.txt" não é uma fita que o programa lê/.test(state), 'e um arquivo que nao e fita tambem: ' +
        JSON.stringify(state));
  check(/mais de 1 m/.test(state), 'a pagina diz a distancia de separar-se: ' + JSON.stringify(state));
  const legend = await page.$$eval('#compare-legend li', (items) => items.map((item) => item.textContent));
  check(legend.length === 2 && legend[0].startsWith('1. a.fita') && legend[1].startsWith('2. b.fita'),
        'a legenda nomeia as fitas: ' + JSON.stringify(legend));
  check(parting && legend[1].includes('separa-se da 1 no quadro ' + parting.quadro + ','),
        'e diz onde B se separa (quadro ' + (parting && parting.quadro) + '): ' + JSON.stringify(legend[1]));

  // The button seeks there, by the keyboard too; the console is the desktop's up to there.
  await page.focus('#compare-legend button');
  await page.keyboard.press('Enter');
  const frame = await page.evaluate(() => window.flightsim._pageTapePlace(0));
  check(parting && frame === parting.quadro, 'o botao vai ao quadro da separacao: ' + frame);
  const printed = spawnSync(flightsim, ['--replay', tapeFile('cortada.fita', cutTape(tapeA, frame)), '--no-window', island],
                            { encoding: 'latin1' }).stdout;
  const shownConsole = await text(page, 'console');
  check(shownConsole === printed, 'e o console e o do desktop ate ali (' + shownConsole.length + ' e ' + printed.length + ' bytes)');

  // The ghost: a pixel of its colour where B's aircraft is, seen from A's camera.
  const seen = frame + 5;
  const buffer = await page.evaluate((seen) => {
    window.flightsim._pageGoToFrame(seen);
    const gl = window.flightsim.ctx;
    const pixels = new Uint8Array(gl.drawingBufferWidth * gl.drawingBufferHeight * 4);
    gl.readPixels(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    return { width: gl.drawingBufferWidth, height: gl.drawingBufferHeight, pixels: Array.from(pixels) };
  }, seen);
  const a = rowsA.find((row) => row.quadro === seen), b = atMoment(rowsB, a.tempo_s);
  const up = [0, 0, 1];  // level flight's, with no rate to turn it
  const dirA = [a.direcao_x, a.direcao_y, a.direcao_z], posA = [a.x_m, a.y_m, a.z_m];
  const eye = posA.map((v, k) => v - (dirA[k] - up[k]) * a.camera_m);
  const center = posA.map((v, k) => v - (dirA[k] - up[k]) * a.camera_m / 2);
  // The middle of B's triangle: its tip, and its base 5 m behind, 5 m to each side.
  const middle = [b.x_m - b.direcao_x * 10 / 3, b.y_m - b.direcao_y * 10 / 3, b.z_m - b.direcao_z * 10 / 3];
  const [px, py] = projected(middle, eye, center, up, buffer.width, buffer.height);
  const near = [];
  for (let dy = -1; dy <= 1; ++dy)
    for (let dx = -1; dx <= 1; ++dx) {
      const at = ((Math.floor(py) + dy) * buffer.width + Math.floor(px) + dx) * 4;
      near.push(buffer.pixels.slice(at, at + 3));
    }
  check(a.camera_m === 50 && near.some((pixel) => pixel.every((c, k) => Math.abs(c - GHOST_COLOUR[k]) <= 8)),
        'o fantasma de B no quadro ' + seen + ' em (' + px.toFixed(1) + ', ' + py.toFixed(1) + '), de baixo: ' +
        JSON.stringify(near));

  // Carried in a link: the page's own (Enviar), and one made by scripts/make-link.py, open the
  // same comparison; a link without compared tapes stays of the second format.
  await page.click('#send');
  await page.waitForFunction(() => document.getElementById('link').value);
  const sent = await page.$eval('#link', (field) => field.value);
  check(/&comparar\.b\.fita=[A-Za-z0-9_-]+\.[0-9a-f]{8}&formato=3$/.test(sent), 'o link enviado leva a fita comparada: ...' +
        sent.slice(-60));
  const made = spawnSync('python3', [path.join(root, 'scripts', 'make-link.py'), base, '--example', 'island',
                                     tapeFile('a.fita', tapeA), '--compare', tapeFile('b.fita', tapeB)], { encoding: 'utf8' });
  const plain = spawnSync('python3', [path.join(root, 'scripts', 'make-link.py'), base, '--example', 'island',
                                      tapeFile('a.fita', tapeA)], { encoding: 'utf8' });
  check(/&formato=2$/.test(plain.stdout.trim()), 'sem fitas comparadas, o link e do formato 2: ...' + plain.stdout.trim().slice(-30));
  for (const [what, link] of [['enviado', sent], ['do make-link.py', made.stdout.trim()]]) {
    const opened = await newPage(browser);
    await opened.goto(link);
    await opened.waitForFunction(() => /comparada/.test((document.getElementById('compare-state') || {}).textContent),
                                 { timeout: 60000 });
    const items = await opened.$$eval('#compare-legend li', (list) => list.map((item) => item.textContent));
    check(items.length === 2 && items[1] === legend[1],
          'o link ' + what + ' abre a comparacao: ' + JSON.stringify(items));
    await opened.close();
  }

  // The same tape watched again (Assistir) compares the same tapes again.
  const before = await page.evaluate(() => window.flightsim.pageRun);
  await page.click('#watch');
  await page.waitForFunction((before) => window.flightsim.pageRun > before &&
    /^1 fita comparada/.test(document.getElementById('compare-state').textContent), { timeout: 60000 }, before)
    .catch(async (error) => { throw new Error(error.message + ': ' + await text(page, 'compare-state') + ' / ' +
                                              await text(page, 'status')); });
  const again = await page.$$eval('#compare-legend li', (items) => items.map((item) => item.textContent));
  check(JSON.stringify(again) === JSON.stringify(legend), 'assistida de novo, a fita compara as mesmas: ' + JSON.stringify(again));

  // Thirty tapes compared: nothing thrown (the tab counts its errors), thirty named.
  await page.click('#compare-clear');
  const thirty = Array.from({ length: 30 }, (unused, k) => tapeFile('aluno ' + (k + 1) + '.fita', k % 2 ? tapeA : tapeB));
  await (await page.$('#review input[type=file]')).uploadFile(...thirty);
  await page.waitForFunction(() => /^30 fitas comparadas/.test(document.getElementById('compare-state').textContent),
                             { timeout: 120000 });
  await page.evaluate(() => window.flightsim._pageTapePlace(4) !== 1 || window.flightsim._pageTapeAction(1));
  await page.waitForFunction(() => window.flightsim._pageTapePlace(0) > 300 || window.flightsim._pageTapePlace(5) === 1,
                             { timeout: 60000 });
  const names = await page.$$eval('#compare-legend li', (items) => items.map((item) => item.textContent.split(' (')[0]));
  check(names.length === 31 && names[30] === '31. aluno 30.fita', 'trinta fitas comparadas e nomeadas: ' +
        names.length + ' linhas, a ultima ' + JSON.stringify(names[30]));

  // Their link is too long for mail and chat: "Baixar os arquivos" downloads
  // the scenario's files, the watched tape and each compared one, each under
  // its own name.
  await page.click('#send');
  await page.waitForFunction(() => !document.getElementById('send-files').hidden, { timeout: 20000 });
  const downloaded = await downloadsBy(browser, page, '#send-files', 33, work);
  const expectedFiles = [['input.txt', fs.readFileSync(path.join(island, 'input.txt'))],
                         ['terreno.txt', fs.readFileSync(path.join(island, 'terreno.txt'))],
                         ['a.fita', Buffer.from(tapeA, 'latin1')],
                         ...thirty.map((file, k) => [path.basename(file), Buffer.from(k % 2 ? tapeA : tapeB, 'latin1')])];
  const missing = expectedFiles.filter(([name, bytes]) =>
    !downloaded.some((file) => file.name === name && file.bytes.equals(bytes))).map(([name]) => name);
  await page.waitForFunction(() => /^Baixados /.test(document.getElementById('notice').textContent), { timeout: 60000 });
  check(downloaded.length === expectedFiles.length && missing.length === 0,
        'os arquivos do link longo: ' + downloaded.length + ' baixados (esperados ' + expectedFiles.length + ')' +
        (missing.length ? ', faltam ou diferem: ' + missing.join(', ') : ', com as trinta fitas comparadas') +
        '; a pagina diz ' + JSON.stringify(await text(page, 'notice')));
}, () => fs.rmSync(work, { recursive: true, force: true }));
