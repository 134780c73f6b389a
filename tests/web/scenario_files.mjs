// What the tests of links, of the editor's findings and of heightmaps share:
// the desktop programs run on folders of files made here (in one folder of
// the test's own, removed at its end), links made by the desktop's script,
// and the page's editor fed files and read. Imports nothing but node's own
// modules.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.join(here, '..', '..');
export const work = fs.mkdtempSync(path.join(process.env.TMPDIR || '/tmp', 'flightsim-web-'));
export const removeWork = () => fs.rmSync(work, { recursive: true, force: true });

// A desktop program's run: its standard output (and error), whatever its status.
export function desktop(program, args, cwd, environment = {}) {
  const run = spawnSync(program, args, { cwd, encoding: 'latin1', env: { ...process.env, ...environment } });
  return { out: run.stdout, err: run.stderr, status: run.status };
}

export function folderWith(name, files) {
  const folder = path.join(work, name);
  fs.mkdirSync(folder, { recursive: true });
  for (const [file, content] of Object.entries(files)) fs.writeFileSync(path.join(folder, file), content);
  return folder;
}

// The link scripts/make-link.py prints.
export const makeLink = (base, ...args) =>
  execFileSync('python3', [path.join(root, 'scripts', 'make-link.py'), base, ...args], { encoding: 'utf8' }).trim();

// LENGTH bytes that do not compress.
export function noise(length) {
  const bytes = Buffer.alloc(length);
  for (let k = 0, x = 1; k < length; ++k) { x = (Math.imul(x, 1103515245) + 12345) >>> 0; bytes[k] = x >>> 24; }
  return bytes;
}

// The editor's scenario as the page holds it: the terrain's name it shows,
// and the bytes of input.txt and of that terrain.
export const edited = (page) => page.evaluate(async () => {
  const { editedScenario } = await import('/editor.js');
  const terrain = document.getElementById('edit-terrain-name').textContent;
  const { files } = editedScenario();
  return { terrain, input: Array.from(files['input.txt'] || []), terrainBytes: Array.from(files[terrain] || []) };
});

// The number of the page's run, and a wait for a run after RUN, started
// (the page shows a run once its program has started; harness.mjs's
// runAfter waits for its frames too).
export const runNumber = (page) => page.evaluate(() => window.flightsim ? window.flightsim.pageRun : 0);
export const runStarted = (page, run) => page.waitForFunction((run) => window.flightsim && window.flightsim.pageRun > run,
                                                     { timeout: 20000 }, run);

// FILES ({name: text or bytes}) given to the file input SELECTOR, and, with
// WAITFORRUN, the run they start.
export async function upload(page, selector, files, waitForRun = true) {
  const folder = folderWith('upload-' + Date.now(), files);
  const run = await runNumber(page);
  await (await page.$(selector)).uploadFile(...Object.keys(files).map((name) => path.join(folder, name)));
  if (waitForRun) await runStarted(page, run);
}

// The editor's findings once the check of what it now holds is listed.
export async function findings(page, checksBefore) {
  await page.waitForFunction((before) => Number(document.getElementById('findings').dataset.checked || 0) > before &&
                             document.getElementById('findings').dataset.pending === '0', { timeout: 20000 }, checksBefore);
  return page.$$eval('#findings li', (items) => items.map((item) => item.textContent));
}
export const checksDone = (page) => page.$eval('#findings', (list) => Number(list.dataset.checked || 0));
// The run's scenario in the editor, which takes it once the run's first
// frame is on screen, and checks it then.
export const editorHasRun = (page) => page.waitForFunction(() => document.getElementById('findings').dataset.pending === '0',
                                                     { timeout: 20000 });
