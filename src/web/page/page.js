// The page around the program: it starts the program on a bundled example or
// on the user's own files, one program at a time, shows its standard output
// as text in the console panel, its warnings below it and every finding of
// the checker apart; it records, downloads and checks tapes.
'use strict';

// The bundled examples and the files each one reads.
const EXAMPLES = {
  island: ['input.txt', 'terreno.txt'],
  valley: ['input.txt', 'terreno.txt'],
};
const FIRST_EXAMPLE = 'island';
const OWN_FILES = '';                // the choice while the user's own files fly
const SCENARIO_FOLDER = 'cenario';   // under the program's start folder, /
const TAPE = 'voo.fita';             // a recording's tape, beside it; also its name when downloaded
const CHECKED_TAPE_FOLDER = '/fita'; // a tape to check goes here, under the name the user's file has
const NO_WEBGL = 'Este navegador nao deu ao programa um contexto WebGL, sem o qual ele nao desenha. Tente ' +
  'ativar a aceleracao grafica (ou o WebGL) nas configuracoes do navegador, atualiza-lo ou abrir a pagina em ' +
  'outro navegador; o console abaixo mostra o que o programa leu.';

const byId = (id) => document.getElementById(id);
const consolePanel = byId('console');
const warningsPanel = byId('warnings');
const findingsPanel = byId('findings');
const notice = byId('notice');
const verdict = byId('verdict');
const choice = byId('example');

// Appends LINE to PANEL as text, never as markup, following the panel down
// unless the user has scrolled it up.
function append(panel, line) {
  const following = panel.scrollTop + panel.clientHeight >= panel.scrollHeight - 4;
  panel.appendChild(document.createTextNode(line + '\n'));
  if (following) panel.scrollTop = panel.scrollHeight;
}

// The program's code, fetched and compiled once for every run.
let compiledProgram = null;
function compiled() {
  compiledProgram = compiledProgram ||
    fetch('flightsim.wasm').then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes));
  return compiledProgram;
}

// A new instance of the program, with SETTINGS; OUTPUT and ERRORS take its
// lines of standard output and standard error as text.
async function instance(settings, output, errors) {
  const code = await compiled();
  return createFlightsim({
    ...settings,
    instantiateWasm: (imports, receive) => {
      WebAssembly.instantiate(code, imports).then(receive);
      return {};
    },
    printBytes: (bytes) => output(terminalText(bytes)),
    printErrBytes: (bytes) => errors(terminalText(bytes)),
    // The browser's GL emulation announces itself: not the program's words.
    printErr: (line) => { if (!/^(WARNING: using emscripten GL|TODO: )/.test(line)) errors(line); },
  });
}

function putScenario(program, files) {
  program.FS.mkdir('/' + SCENARIO_FOLDER);
  for (const [name, bytes] of Object.entries(files))
    program.FS.writeFile('/' + SCENARIO_FOLDER + '/' + name, bytes);
}

// Runs the program without a window, in FOLDER, on FILES (and TAPE, {name,
// bytes}, put in the folder), and gives its status and lines.
async function runWithoutWindow(args, files, tape = null) {
  const result = { status: 0, output: [], errors: [] };
  const program = await instance({}, (line) => result.output.push(line), (line) => result.errors.push(line));
  putScenario(program, files);
  if (tape) {
    program.FS.mkdir(CHECKED_TAPE_FOLDER);
    program.FS.writeFile(CHECKED_TAPE_FOLDER + '/' + tape.name, tape.bytes);
    program.FS.chdir(CHECKED_TAPE_FOLDER);
  }
  program.onExit = (status) => { result.status = status; };
  program.callMain(args);
  return result;
}

// What flies now: the scenario ({files, choice}) and its program, once it
// runs. Each start takes a number; a start that a later one has overtaken
// gives up at its next step, releasing what it made.
const flight = { scenario: { files: {}, choice: FIRST_EXAMPLE }, program: null };
let latestStart = 0;

function release(program) {
  program.stopped = true;
  if (program.releaseGlut) program.releaseGlut();
}

function stopFlight() {
  if (flight.program) release(flight.program);
  flight.program = null;
  window.flightsim = null;
}

// A fresh canvas for every run: each program gets a WebGL context of its own.
// It takes the focus if the old one had it, or when the page opens.
function freshCanvas() {
  const old = byId('canvas');
  const canvas = old.cloneNode(false);
  const focused = document.activeElement === old || latestStart === 1;
  old.replaceWith(canvas);
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  if (focused) canvas.focus();
  return canvas;
}

// Every finding of the checker on FILES, shown apart; their lines.
async function showFindings(files) {
  const check = await runWithoutWindow(['--check', SCENARIO_FOLDER], files);
  findingsPanel.textContent = '';
  for (const line of check.output) append(findingsPanel, line);
  byId('findings-box').hidden = check.output.length < 2;
  return new Set(check.output.slice(0, -1));
}

function clearPanels() {
  for (const panel of [consolePanel, warningsPanel, findingsPanel, verdict]) panel.textContent = '';
  byId('findings-box').hidden = true;
  byId('no-webgl').hidden = true;
}

// The end of the program of the present run: q, or no WebGL.
function ended(program) {
  if (program !== flight.program) return;
  program.stopped = true;
  if (program.noWebGL) {
    byId('no-webgl').textContent = NO_WEBGL;
    byId('no-webgl').hidden = false;
  } else {
    notice.textContent = 'O programa terminou.';
  }
}

// Starts the program on the scenario LOADING gives ({files, choice}), the
// program before it stopped at once.
async function start(loading) {
  const run = ++latestStart;
  stopFlight();
  clearPanels();
  const scenario = await loading;
  if (run !== latestStart) return;
  flight.scenario = scenario;
  choice.value = scenario.choice;
  const hasScenario = 'input.txt' in scenario.files;
  if (!hasScenario) notice.textContent = 'Nenhum input.txt entre os arquivos escolhidos.';
  const findings = hasScenario ? await showFindings(scenario.files) : new Set();
  if (run !== latestStart) return;
  const current = (print) => (line) => { if (run === latestStart) print(line); };
  const program = await instance({ canvas: freshCanvas(), framesDrawn: 0, pageRun: run },
    current((line) => append(consolePanel, line)),
    current((line) => { if (withoutFindings(line, findings)) append(warningsPanel, inPageWords(line)); }));
  if (run !== latestStart) {
    release(program);
    return;
  }
  flight.program = window.flightsim = program;
  program.onExit = () => ended(program);
  if (!byId('keys').textContent) byId('keys').textContent = program.UTF8ToString(program._pageKeyHelp());
  putScenario(program, scenario.files);
  const recording = byId('record').checked ? ['--record', TAPE] : [];
  program.callMain([...recording, SCENARIO_FOLDER]);
}

async function exampleScenario(name) {
  const files = {};
  for (const file of EXAMPLES[name]) {
    const response = await fetch('examples/' + name + '/' + file);
    files[file] = new Uint8Array(await response.arrayBuffer());
  }
  return { files, choice: name };
}

// The user's files, by their own names (a folder's files without its path).
async function ownScenario(fileList) {
  const files = {};
  for (const file of fileList)
    files[file.name] = new Uint8Array(await file.arrayBuffer());
  return { files, choice: OWN_FILES };
}

// The tape as far as it is written (all of it once q has ended the flight).
function downloadTape() {
  const program = flight.program;
  if (!program || !program.FS.analyzePath('/' + TAPE).exists) {
    notice.textContent = 'Nenhuma fita: marque "Gravar o voo" para gravar a proxima.';
    return;
  }
  if (!program.stopped) program._fflush(0);
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([program.FS.readFile('/' + TAPE)]));
  link.download = TAPE;
  link.click();
  URL.revokeObjectURL(link.href);
}

// Replays the user's tape over the present scenario without a window, the
// flight going on; its verdict, and its errors naming the user's file.
async function verifyTape(file) {
  verdict.textContent = '';
  const tape = { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
  const check = await runWithoutWindow(['--replay', tape.name, '--verify', '/' + SCENARIO_FOLDER],
                                       flight.scenario.files, tape);
  for (const line of [...check.output, ...check.errors.map(inPageWords)]) append(verdict, line);
}

function requestedExample() {
  const asked = new URLSearchParams(window.location.search).get('example');
  if (asked === null || Object.prototype.hasOwnProperty.call(EXAMPLES, asked))
    return asked || FIRST_EXAMPLE;
  notice.textContent = 'Exemplo desconhecido: "' + asked + '"; aberto o exemplo ' + FIRST_EXAMPLE + '.';
  return FIRST_EXAMPLE;
}

function addChoice(value, text, disabled = false) {
  const option = document.createElement('option');
  option.value = value;
  option.textContent = text;
  option.disabled = disabled;
  choice.appendChild(option);
}

// A file input's files, read, and the input emptied, so that choosing the
// same files again is a change too.
function onFilesChosen(input, use) {
  input.addEventListener('change', () => {
    const files = Array.from(input.files);
    input.value = '';
    if (files.length) use(files);
  });
}

function setUpChoices() {
  for (const name of Object.keys(EXAMPLES)) addChoice(name, name);
  addChoice(OWN_FILES, 'seus arquivos', true);
  choice.addEventListener('change', () => {
    notice.textContent = '';
    start(exampleScenario(choice.value));
  });
  const again = () => {
    notice.textContent = '';
    start(Promise.resolve(flight.scenario));
  };
  byId('restart').addEventListener('click', again);
  byId('record').addEventListener('change', again);
  for (const id of ['files', 'folder']) {
    onFilesChosen(byId(id), (files) => {
      notice.textContent = '';
      start(ownScenario(files));
    });
  }
  byId('download').addEventListener('click', downloadTape);
  onFilesChosen(byId('tape'), (files) => verifyTape(files[0]));
  byId('copy').addEventListener('click', () => navigator.clipboard.writeText(consolePanel.textContent));
}

setUpChoices();
start(exampleScenario(requestedExample()));
