// The scenario's editor as the user types, in headless Chromium, against the
// desktop checker: the findings listed are those of the text as it is now,
// never those of an older text whose check ends later.
// Usage: [FLIGHTSIM=PROGRAM] node editor_test.mjs [PAGE_DIR] (build-web/page
// and build/flightsim, built if they are not there)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { desktopPrograms, nodeModules, pageFolder } from './needs.mjs';

nodeModules();
const { check, finish, holdNextProgram, launch, newPage, openOwn, runAfter, serve, text } = await import('./harness.mjs');

const here = path.dirname(fileURLToPath(import.meta.url));
const pageDir = pageFolder(process.argv[2]);
const flightsim = desktopPrograms();
const work = fs.mkdtempSync(path.join(process.env.TMPDIR || '/tmp', 'flightsim-editor-'));
const islandTerrain = fs.readFileSync(path.join(here, '..', '..', 'examples', 'island', 'terreno.txt'));

// What flightsim --check prints for INPUT beside the island's terrain.
function desktopCheck(name, input) {
  const folder = path.join(work, name);
  fs.mkdirSync(folder);
  fs.writeFileSync(path.join(folder, 'input.txt'), input);
  fs.writeFileSync(path.join(folder, 'terreno.txt'), islandTerrain);
  return spawnSync(flightsim, ['--check', folder], { encoding: 'utf8' }).stdout;
}

// The terrain's name the desktop program reads in INPUT: the name its echo
// prints (without a display it prints the echo, then stops).
function desktopTerrainName(name, input) {
  const folder = path.join(work, name);
  fs.mkdirSync(folder);
  fs.writeFileSync(path.join(folder, 'input.txt'), input);
  const echo = spawnSync(flightsim, [folder], { cwd: folder, encoding: 'utf8', env: { ...process.env, DISPLAY: '' } }).stdout;
  return /\nArquivo de Entrada do Terreno: (.*) \n/.exec(echo)?.[1];
}

const findingsList = (page) => page.$$eval('#findings li', (items) => items.map((item) => item.textContent + '\n').join(''));
const checksShown = (page) => page.$eval('#findings', (list) => Number(list.dataset.checked || 0));
const allShown = (page) => page.waitForFunction(() => document.getElementById('findings').dataset.pending === '0',
                                                { timeout: 20000 });
// TEXT typed over the whole of input.txt in the editor.
async function typeInput(page, text) {
  await page.$eval('#edit-input', (area) => { area.focus(); area.select(); });
  await page.keyboard.type(text);
}

const server = await serve(pageDir);
const base = 'http://127.0.0.1:' + server.address().port + '/';
const browser = await launch();
try {
  // A check of what was typed, held back behind what came after it: more
  // text typed (the check held reads the files as they are when it runs),
  // or another scenario opened, whose check is the valley's.
  const typed = '-10 10\n-10 abc\n0 2\n0 2\nterreno.txt\n0\n';
  const newer = '-10 10\n-10 10\n0 2\n0 2\nterreno.txt\n1\n1 2 3\n';
  const typedFindings = desktopCheck('digitado', typed);
  const valleyFindings = spawnSync(flightsim, ['--check', path.join(here, '..', '..', 'examples', 'valley')],
                                   { encoding: 'utf8' }).stdout;
  const AFTER_THE_HELD = [
    ['mais texto digitado', (page) => typeInput(page, newer), desktopCheck('novo', newer)],
    ['o exemplo valley escolhido', (page) => page.select('#example', 'valley'), valleyFindings],
  ];
  for (const [what, action, expected] of AFTER_THE_HELD) {
    check(expected !== typedFindings && expected !== '', what + ': os achados diferem dos do texto digitado antes: ' +
          JSON.stringify([typedFindings, expected]));
    const page = await newPage(browser);
    await page.evaluateOnNewDocument(holdNextProgram);
    await page.goto(base);
    await runAfter(page, 0);
    await allShown(page);
    await page.evaluate(() => { window.held = {}; });
    await typeInput(page, typed);
    await page.waitForFunction(() => window.held.release, { timeout: 20000 });
    const before = await checksShown(page);
    await action(page);
    await page.waitForFunction((before) => Number(document.getElementById('findings').dataset.checked || 0) > before &&
                               document.getElementById('findings').dataset.pending === '0', { timeout: 20000 }, before);
    const shownThen = await findingsList(page);
    check(shownThen === expected, what + ': o editor lista os achados do que tem agora: ' + JSON.stringify(shownThen));
    const checked = await checksShown(page);
    await page.evaluate(async () => {
      await window.held.release();
      await new Promise((resolve) => setTimeout(resolve, 0));
    });
    const afterHeld = await findingsList(page);
    check(afterHeld === expected && await checksShown(page) === checked &&
          await page.$eval('#findings', (list) => list.dataset.pending) === '0',
          what + ': e a conferencia do que foi digitado antes, terminada depois, nao os substitui: ' + JSON.stringify(afterHeld));
    await page.close();
  }

  // The terrain's editor shows the file the program reads, for input.txt
  // as typed: a bound with its + sign, a name longer than the program reads,
  // the mark of UTF-8 some editors write first.
  const editor = await newPage(browser);
  await editor.goto(base);
  await runAfter(editor, 0);
  await allShown(editor);
  for (const [what, input] of [['um limite com +', '-10 +10\n-10 10\n0 2\n0 2\nt.txt\n0\n'],
                               ['um nome de 40 bytes', '-10 10\n-10 10\n0 2\n0 2\n' + 'n'.repeat(40) + '\n0\n'],
                               ['uma marca de ordem de bytes', '\uFEFF-10 10\n-10 10\n0 2\n0 2\nb.txt\n0\n']]) {
    const expected = desktopTerrainName(what.replace(/ /g, '-'), input);
    await typeInput(editor, input);
    const shown = await text(editor, 'edit-terrain-name');
    check(shown === expected, what + ': o editor mostra o terreno que o programa le: ' + JSON.stringify([shown, expected]));
  }
  // The terrain typed alone, then flown: the flight reads the terrain typed
  // (here one the program warns about).
  await openOwn(editor, { 'input.txt': '-10 10\n-10 10\n0 2\n0 2\nt.txt\n1\n0 0 50 90 0 0 0\n', 't.txt': '1 2\n3 4\n' });
  await allShown(editor);
  check(await text(editor, 'warnings') === '', 'o cenario aberto voa sem avisos');
  await editor.$eval('#edit-terrain', (area) => { area.focus(); area.select(); });
  await editor.keyboard.type('1 2\n3 x\n');
  const run = await editor.evaluate(() => window.flightsim.pageRun);
  await editor.click('#fly');
  await runAfter(editor, run);
  check(/t\.txt:2:3: /.test(await text(editor, 'warnings')), 'o terreno digitado e o que Voar voa: ' +
        JSON.stringify(await text(editor, 'warnings')));
  // The same heightmap chosen twice is converted twice.
  const heightmap = path.join(here, '..', 'tools', 'small.pgm');
  for (const time of [1, 2]) {
    await (await editor.$('#heightmap')).uploadFile(heightmap);
    await editor.waitForFunction((time) => Number(document.getElementById('heightmap-report').dataset.converted) >= time,
                                 { timeout: 20000 }, time)
      .catch(() => {});
  }
  const conversions = await editor.$eval('#heightmap-report', (report) => Number(report.dataset.converted || 0));
  check(conversions === 2, 'o mesmo mapa escolhido duas vezes e convertido duas vezes: ' + conversions);
  await editor.close();
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true });
}
finish('todos os testes do editor passaram');
