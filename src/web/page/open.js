// Opening files: "Abrir" and a drop anywhere on the page take a scenario
// folder, an input.txt with its terrain, a tape or a heightmap, told apart
// by what they hold, not by their names: a tape by its first line, an image
// by its signature, a scenario's input.txt by its shape (eight whole numbers,
// then the terrain's name). What each file was taken for is said. Of many
// tapes, the first is watched and the others compared with it.
import { fly, shown } from './run.js';
import { convertHeightmap } from './editor.js';
import { rememberFiles } from './links.js';
import { chosenTapeName, watchTape } from './watch.js';

const notice = document.getElementById('notice');
const TAPE_SIGNATURE = 'flightsim-fita ';
const NUMBER = /^[+-]?[0-9]+$/;

// What BYTES are: 'tape', 'image', 'scenario' or 'data' (a terrain, or any
// other file a scenario may read).
export function kindOf(bytes) {
  const start = new TextDecoder().decode(bytes.subarray(0, 64));
  if (start.startsWith(TAPE_SIGNATURE)) return 'tape';
  if (bytes[0] === 0x89 && start.slice(1, 4) === 'PNG') return 'image';
  if (/^P[25]\s/.test(start) || /^ncols\s/i.test(start)) return 'image';
  const words = new TextDecoder().decode(bytes.subarray(0, 4096)).split(/\s+/).filter(Boolean);
  if (words.length >= 10 && words.slice(0, 8).every((word) => NUMBER.test(word)) && !NUMBER.test(words[8]))
    return 'scenario';
  return 'data';
}

// The terrain's name a scenario names: its ninth word, as the program reads
// at most 31 bytes of it.
function terrainNamed(bytes) {
  const word = new TextDecoder().decode(bytes.subarray(0, 4096)).split(/\s+/).filter(Boolean)[8];
  return new TextDecoder().decode(new TextEncoder().encode(word).slice(0, 31));
}

// FILES ([{name, bytes}]) opened for what they are.
export async function openFiles(files) {
  const kinds = { tape: [], image: [], scenario: [], data: [] };
  for (const file of files) kinds[kindOf(file.bytes)].push(file);
  // An input.txt the program would refuse is the scenario all the same: it says why.
  const byName = kinds.data.findIndex((file) => file.name === 'input.txt');
  if (!kinds.scenario.length && byName >= 0) kinds.scenario.push(...kinds.data.splice(byName, 1));
  const said = [];
  let scenario = null;
  if (kinds.scenario.length) {
    const [input] = kinds.scenario;
    scenario = { 'input.txt': input.bytes };
    said.push(input.name + ' como o input.txt do cenário');
    const terrain = terrainNamed(input.bytes);
    const named = kinds.data.find((file) => file.name === terrain) ||
                  (kinds.data.length === 1 ? kinds.data[0] : null);
    for (const file of kinds.data) {
      const name = file === named ? terrain : file.name;
      scenario[name] = file.bytes;
      said.push(file.name + (file === named ? ' como o terreno ' + terrain : ' como um arquivo do cenário'));
    }
    for (const extra of kinds.scenario.slice(1)) said.push(extra.name + ' deixado de lado (um cenário por vez)');
  } else if (kinds.data.length && !kinds.tape.length) {
    // Files without an input.txt fly as they are: the program says what is missing.
    scenario = Object.fromEntries(kinds.data.map((file) => [file.name, file.bytes]));
    for (const file of kinds.data) said.push(file.name + ' como um arquivo do cenário, sem input.txt');
  }
  const [tape, ...others] = kinds.tape;
  if (tape) said.push(tape.name + ' como a fita, assistida' + (scenario ? ' sobre esse cenário' : ' sobre o cenário na tela'));
  const [image] = scenario || tape ? [] : kinds.image;
  for (const other of kinds.image)
    said.push(other.name + (other === image ? ' como um mapa de alturas, convertido no editor em terreno' : ' deixado de lado'));
  for (const other of others) said.push(other.name + ' como uma fita comparada com ela');
  notice.textContent = said.length ? 'Aberto: ' + said.join('; ') + '.' : '';
  if (scenario && !tape) rememberFiles(scenario);
  if (tape) {
    await watchTape(scenario || (shown() ? shown().files : {}), tape.bytes, { name: chosenTapeName(tape.name) });
    if (others.length) await (await import('./compare.js')).compareTapes(others);
  } else if (scenario) {
    await fly(scenario);
  }
  if (image) await convertHeightmap(image.file);
}

const read = async (file) => ({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()), file });

// The files of a dropped folder, one level deep, or the files dropped.
async function droppedFiles(transfer) {
  const entries = [...transfer.items].map((item) => item.webkitGetAsEntry && item.webkitGetAsEntry()).filter(Boolean);
  if (!entries.some((entry) => entry.isDirectory)) return Promise.all([...transfer.files].map(read));
  const files = [];
  const fileOf = (entry) => new Promise((resolve, reject) => entry.file(resolve, reject));
  for (const entry of entries) {
    if (entry.isFile) files.push(await read(await fileOf(entry)));
    if (!entry.isDirectory) continue;
    const children = await new Promise((resolve, reject) => entry.createReader().readEntries(resolve, reject));
    for (const child of children) if (child.isFile) files.push(await read(await fileOf(child)));
  }
  return files;
}

const picker = document.getElementById('files');
document.getElementById('open').addEventListener('click', () => picker.click());
picker.addEventListener('change', async () => {
  const files = await Promise.all(Array.from(picker.files).map(read));
  picker.value = '';  // the same files chosen again are a change too
  if (files.length) await openFiles(files);
});

// A drop anywhere on the page; the page shows where it goes while a file is
// dragged over it.
document.addEventListener('dragover', (event) => {
  if (![...event.dataTransfer.types].includes('Files')) return;
  event.preventDefault();
  document.body.classList.add('dropping');
});
document.addEventListener('dragleave', (event) => {
  if (!event.relatedTarget) document.body.classList.remove('dropping');
});
document.addEventListener('drop', async (event) => {
  document.body.classList.remove('dropping');
  if (!event.dataTransfer.files.length) return;
  event.preventDefault();
  await openFiles(await droppedFiles(event.dataTransfer));
});
