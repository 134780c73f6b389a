// Writing a scenario in the page: input.txt and its terrain file as text, the
// checker's findings (the lines of flightsim --check) beside them as the user
// types, "Voar" to fly the edited files, and a heightmap made into the
// terrain file by the converter's own code.
import { on } from './run.js';
import { afterNextPaint, converter, CONVERTER, createFlightsim, PROGRAM, programFunctions, runTool, SCENARIO_FOLDER } from './program.js';

const inputEditor = document.getElementById('edit-input');
const terrainEditor = document.getElementById('edit-terrain');
const terrainLabel = document.getElementById('edit-terrain-name');
// Test hooks on two of them, for the page's tests (tests/web/*_test.mjs),
// which wait for facts, not for time: the
// findings' data-pending, 1 while a check is asked for or under way and 0
// once the list shows the files as they are, and data-checked, the number
// of the check shown; the heightmap's report's data-converted, the
// conversions reported so far.
const findingsList = document.getElementById('findings');
const heightmapReport = document.getElementById('heightmap-report');
const utf8 = new TextEncoder();

// The scenario's files as edited ({name: bytes}): those of the scenario on
// screen, input.txt and the terrain file replaced by their text once typed
// in. A file not typed in keeps its bytes, whatever they are.
let editedFiles = {};
let terrainName = 'terreno.txt';
// The files of the run the editor took them from, and whether they have been
// changed since.
let editedRunFiles = null;
let changed = false;

// The scenario as the editor holds it: {files, changed}; the run's own files
// while nothing has been typed or converted.
export function editedScenario() {
  return { files: changed ? { ...editedFiles } : editedRunFiles || editedFiles, changed };
}

// The name of the terrain file that input.txt's BYTES name, as the program
// reads it (its own reader, on the file in the file system of FUNCTIONS,
// programFunctions()); without a name, the one named so far.
let functions = null;
function terrainNameOf(bytes) {
  if (!functions) {  // typed before the first run's files came in
    programFunctions().then((made) => { functions = made; showTerrain(); });
    return terrainName;
  }
  functions.FS.writeFile('/input.txt', bytes);
  const name = functions._pageTerrainName();
  const named = functions.HEAPU8.subarray(name, functions.HEAPU8.indexOf(0, name));
  return named.length ? new TextDecoder().decode(named) : terrainName;
}

const textOf = (bytes) => bytes ? new TextDecoder().decode(bytes) : '';

function showTerrain() {
  terrainName = terrainNameOf(editedFiles['input.txt'] || new Uint8Array());
  terrainLabel.textContent = terrainName;
  terrainEditor.value = textOf(editedFiles[terrainName]);
}

// Where a finding points: FILE:LINE:COLUMN: at its start, in one of the two
// files shown.
function findingPlace(line) {
  const place = /^([^:]*):([0-9]+):([0-9]+): /.exec(line);
  if (!place) return null;
  const editor = place[1] === 'input.txt' ? inputEditor : place[1] === terrainName ? terrainEditor : null;
  return editor && { editor, line: Number(place[2]), column: Number(place[3]) };
}

// The cursor at LINE and COLUMN (counted in bytes from 1, as the checker
// counts them) of the editor's text.
function moveCursor({ editor, line, column }) {
  const lines = editor.value.split('\n');
  let offset = 0;
  for (let k = 0; k < line - 1 && k < lines.length; ++k) offset += lines[k].length + 1;
  const text = lines[Math.min(line, lines.length) - 1] || '';
  let bytes = 0, at = 0;
  while (at < text.length && bytes < column - 1) {
    const character = String.fromCodePoint(text.codePointAt(at));
    bytes += utf8.encode(character).length;
    at += character.length;
  }
  editor.focus();
  editor.setSelectionRange(offset + at, offset + at);
}

function showFindings(lines) {
  findingsList.textContent = '';
  for (const line of lines) {
    const item = document.createElement('li');
    const place = findingPlace(line);
    if (place) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = line;
      button.addEventListener('click', () => moveCursor(place));
      item.appendChild(button);
    } else {
      item.textContent = line;
    }
    findingsList.appendChild(item);
  }
}

// The checker on the edited files; only the last check asked for is
// shown. The list says when it shows the files as they are now.
let checksAsked = 0;
let checkTimer = null;
async function checkEdited() {
  const asked = ++checksAsked;
  findingsList.dataset.pending = '1';
  const result = await runTool(createFlightsim, PROGRAM, { [SCENARIO_FOLDER]: editedFiles }, ['--check', '.']);
  if (asked !== checksAsked) return;
  showFindings([...result.out, ...result.err]);
  findingsList.dataset.checked = String(asked);
  if (checkTimer === null) findingsList.dataset.pending = '0';
}

function checkSoon() {
  clearTimeout(checkTimer);
  findingsList.dataset.pending = '1';
  checkTimer = setTimeout(() => { checkTimer = null; checkEdited(); }, 150);
}

inputEditor.addEventListener('input', () => {
  changed = true;
  editedFiles['input.txt'] = utf8.encode(inputEditor.value);
  showTerrain();
  checkSoon();
});
terrainEditor.addEventListener('input', () => {
  changed = true;
  editedFiles[terrainName] = utf8.encode(terrainEditor.value);
  checkSoon();
});

// A new scenario on screen comes into the editor once the run's first frame
// is on screen (the page laid out with its text would hold the frame back);
// until then the editor keeps what it had. The same scenario (a tape played
// or checked over it, the edited files flown) leaves the editor as it is.
on('run', (run) => {
  if (run.files === editedRunFiles) return;
  const files = editedRunFiles = run.files;
  changed = false;
  findingsList.dataset.pending = '1';
  // Once the run's first frame is on screen: the check of a new scenario
  // takes the time of a start of the program, which would otherwise hold
  // the frame back.
  afterNextPaint(async () => {
    functions = await programFunctions();
    if (files === editedRunFiles) {
      editedFiles = { ...files };
      inputEditor.value = textOf(editedFiles['input.txt']);
      showTerrain();
    }
    checkEdited();
  });
});

// A heightmap as pgm2terrain converts it, reduced to the terrain's grid if
// larger; with the box ticked, the input.txt that flies it too.
export async function convertHeightmap(file) {
  const image = /^\.*$/.test(file.name) ? 'mapa' : file.name;
  const withScenario = document.getElementById('heightmap-scenario').checked;
  const converted = (report) => {
    heightmapReport.textContent = report;
    heightmapReport.dataset.converted = String(Number(heightmapReport.dataset.converted || 0) + 1);
  };
  let create;
  try {
    functions = await programFunctions();
    create = await converter();
  } catch (error) {
    converted('O conversor de mapas não carregou (sem rede?); tente de novo.');
    return;
  }
  const result = await runTool(create, CONVERTER,
    { conversao: { [image]: new Uint8Array(await file.arrayBuffer()) } },
    [image, ...(withScenario ? ['--scenario', SCENARIO_FOLDER] : [terrainName]), '--size', '100']);
  converted([...result.out, ...result.err].join('\n'));
  if (result.status !== 0) return;
  changed = true;
  if (withScenario) {
    editedFiles['input.txt'] = result.FS.readFile(SCENARIO_FOLDER + '/input.txt');
    inputEditor.value = textOf(editedFiles['input.txt']);
    terrainName = terrainNameOf(editedFiles['input.txt']);
  }
  editedFiles[terrainName] = result.FS.readFile(withScenario ? SCENARIO_FOLDER + '/' + terrainName : terrainName);
  showTerrain();
  checkEdited();
}

document.getElementById('heightmap').addEventListener('change', (event) => {
  if (event.target.files[0]) convertHeightmap(event.target.files[0]).finally(() => { event.target.value = ''; });
});
