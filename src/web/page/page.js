// The page around the program: it starts the program on a bundled example or
// on the user's own files, shows its standard output as text in the console
// panel and its warnings below it.
'use strict';

// The bundled examples and the files each one reads.
const EXAMPLES = {
  island: ['input.txt', 'terreno.txt'],
  valley: ['input.txt', 'terreno.txt'],
};
const FIRST_EXAMPLE = 'island';
const SCENARIO_FOLDER = 'cenario';  // under the program's working folder, /
const TAPE = '/voo.fita';            // beside the scenario's folder

const consolePanel = document.getElementById('console');
const warningsPanel = document.getElementById('warnings');
const notice = document.getElementById('notice');

// The run that owns the panels; an earlier one is stopped and silenced.
let currentRun = 0;

// Everything the program prints goes in as text, never as markup.
function printer(panel, run) {
  return (line) => { if (run === currentRun) panel.appendChild(document.createTextNode(line + '\n')); };
}

// The browser's GL emulation announces itself on standard error: not the
// program's words.
function warningPrinter(panel, run) {
  const print = printer(panel, run);
  return (line) => { if (!/^(WARNING: using emscripten GL|TODO: )/.test(line)) print(line); };
}

// A fresh canvas for every run: each program gets a WebGL context of its own.
function freshCanvas() {
  const old = document.getElementById('canvas');
  const canvas = old.cloneNode(false);
  old.replaceWith(canvas);
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  return canvas;
}

// The scenario's files of the present run, for starting it again.
let scenarioFiles = {};

// Starts the program on FILES ({name: Uint8Array}), as if started in their
// folder, with OPTIONS before the folder; TAPE holds a tape's bytes, if any.
async function fly(files, options = [], tape = null) {
  scenarioFiles = files;
  const run = ++currentRun;
  if (window.flightsim) window.flightsim.stopped = true;
  consolePanel.textContent = '';
  warningsPanel.textContent = '';
  window.flightsim = null;
  const canvas = freshCanvas();
  const program = await createFlightsim({
    canvas,
    print: printer(consolePanel, run),
    printErr: warningPrinter(warningsPanel, run),
    framesDrawn: 0,
    pageRun: run,
  });
  program.FS.mkdir(SCENARIO_FOLDER);
  for (const [name, bytes] of Object.entries(files))
    program.FS.writeFile(SCENARIO_FOLDER + '/' + name, bytes);
  if (tape) program.FS.writeFile(TAPE, tape);
  const recording = document.getElementById('record').checked && !tape;
  program.callMain([...options, ...(recording ? ['--record', TAPE] : []), SCENARIO_FOLDER]);
  canvas.focus();
  window.flightsim = program;
  document.dispatchEvent(new CustomEvent('flightsim-run', { detail: { files, options, tape, tapePath: TAPE } }));
}

async function flyExample(name) {
  const files = {};
  for (const file of EXAMPLES[name]) {
    const response = await fetch('examples/' + name + '/' + file);
    files[file] = new Uint8Array(await response.arrayBuffer());
  }
  await fly(files);
}

// The user's files, by their own names (a folder's files without its path).
async function flyOwn(fileList) {
  const files = {};
  for (const file of fileList)
    files[file.name] = new Uint8Array(await file.arrayBuffer());
  notice.textContent = 'input.txt' in files ? '' : 'Nenhum input.txt entre os arquivos escolhidos.';
  await fly(files);
}

// q ends the program with exit(), which reaches the page as an exception.
window.addEventListener('error', (event) => {
  if (!event.error || event.error.name !== 'ExitStatus' || !window.flightsim) return;
  event.preventDefault();
  window.flightsim.stopped = true;
  notice.textContent = 'O programa terminou.';
});

// The tape as far as it is written (all of it once q has ended the flight).
function downloadTape() {
  const program = window.flightsim;
  if (!program || !program.FS.analyzePath(TAPE).exists) {
    notice.textContent = 'Nenhuma fita: marque "Gravar o voo" para gravar a proxima.';
    return;
  }
  if (!program.stopped) program._fflush(0);
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([program.FS.readFile(TAPE)]));
  link.download = TAPE;
  link.click();
  URL.revokeObjectURL(link.href);
}

async function verifyTape(file) {
  notice.textContent = '';
  await fly(scenarioFiles, ['--replay', TAPE, '--verify'], new Uint8Array(await file.arrayBuffer()));
}

function requestedExample() {
  const asked = new URLSearchParams(window.location.search).get('example');
  if (asked === null || Object.prototype.hasOwnProperty.call(EXAMPLES, asked))
    return asked || FIRST_EXAMPLE;
  notice.textContent = 'Exemplo desconhecido: "' + asked + '"; aberto o exemplo ' + FIRST_EXAMPLE + '.';
  return FIRST_EXAMPLE;
}

function setUpChoices(chosen) {
  const select = document.getElementById('example');
  for (const name of Object.keys(EXAMPLES)) {
    const option = document.createElement('option');
    option.value = name;
    option.textContent = name;
    option.selected = name === chosen;
    select.appendChild(option);
  }
  select.addEventListener('change', () => {
    notice.textContent = '';
    flyExample(select.value);
  });
  for (const id of ['files', 'folder'])
    document.getElementById(id).addEventListener('change', (event) => flyOwn(event.target.files));
  document.getElementById('record').addEventListener('change', () => fly(scenarioFiles));
  document.getElementById('download').addEventListener('click', downloadTape);
  document.getElementById('tape').addEventListener('change', (event) => verifyTape(event.target.files[0]));
  document.getElementById('copy').addEventListener('click',
    () => navigator.clipboard.writeText(consolePanel.textContent));
}

const chosen = requestedExample();
setUpChoices(chosen);
if (hasLink()) openLink(chosen); else flyExample(chosen);
