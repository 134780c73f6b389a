// The page around the program: it starts the program on a bundled example or
// on the user's own files, one program at a time, shows its standard output
// as text in the console panel and its warnings below it; it records,
// downloads and checks tapes. The page's other parts (links, watching a
// tape, the editor) start it through fly() and hear of each run through the
// event flightsim-run.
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
const PROGRAM = 'flightsim.wasm';
const NO_WEBGL = 'Este navegador nao deu ao programa um contexto WebGL, sem o qual ele nao desenha. Tente ' +
  'ativar a aceleracao grafica (ou o WebGL) nas configuracoes do navegador, atualiza-lo ou abrir a pagina em ' +
  'outro navegador; o console abaixo mostra o que o programa leu.';

const byId = (id) => document.getElementById(id);
const consolePanel = byId('console');
const warningsPanel = byId('warnings');
const notice = byId('notice');
const verdict = byId('verdict');
const choice = byId('example');

// Appends LINE to PANEL as text, never as markup, following the panel down
// unless the user has scrolled it up. The lines given until the page's next
// rendering go in together: whether the panel follows is read before the
// first of them and the panel scrolled at the rendering, as each read of its
// layout lays the page out again (the echo of a start is some forty lines,
// and a scroll before the rendering would lay the page out before a start's
// first frame is drawn).
const panelsFollowing = new Map();  // panel: whether it follows, until the next rendering
function append(panel, line) {
  if (!panelsFollowing.has(panel)) {
    panelsFollowing.set(panel, !panel.firstChild || panel.scrollTop + panel.clientHeight >= panel.scrollHeight - 4);
    requestAnimationFrame(() => {
      if (panelsFollowing.get(panel)) panel.scrollTop = panel.scrollHeight;
      panelsFollowing.delete(panel);
    });
  }
  panel.appendChild(document.createTextNode(line + '\n'));
}

// A program's code (WASM, its file), fetched and compiled once for every run.
const compiledCode = { [PROGRAM]: programCompiling };  // the flight's, compiling since the page's head
function compiledProgram(wasm) {
  compiledCode[wasm] = compiledCode[wasm] ||
    fetch(wasm).then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes));
  return compiledCode[wasm];
}

// A new instance of a program (CREATE, its factory; WASM, its code) with
// SETTINGS; OUTPUT and ERRORS take its lines of standard output and standard
// error as text, the flight's as a terminal shows its bytes.
// The runtime is made while the code may still be compiling; code that
// fails to compile fails the instance.
function instance(create, wasm, settings, output, errors) {
  const code = compiledProgram(wasm);
  const made = create({
    ...settings,
    instantiateWasm: (imports, receive) => {
      code.then((compiled) => WebAssembly.instantiate(compiled, imports)).then(receive);
      return {};
    },
    print: output,
    printBytes: (bytes) => output(terminalText(bytes)),
    printErrBytes: (bytes) => errors(terminalText(bytes)),
    // The browser's GL emulation announces itself: not the program's words.
    printErr: (line) => { if (!/^(WARNING: using emscripten GL|TODO: )/.test(line)) errors(line); },
  });
  return code.then(() => made);
}

// FOLDERS ({folder: {name: bytes}}) in the program's file system.
function putFolders(program, folders) {
  for (const [folder, files] of Object.entries(folders)) {
    program.FS.mkdir(folder);
    for (const [name, bytes] of Object.entries(files)) program.FS.writeFile(folder + '/' + name, bytes);
  }
}

// Runs a program (CREATE, WASM) without a window: FOLDERS put in its file
// system, started in the first of them with ARGUMENTS. Gives its exit status,
// its lines of standard output and error, and its file system.
async function runTool(create, wasm, folders, argumentList) {
  const result = { status: 0, out: [], err: [] };
  const tool = await instance(create, wasm, {}, (line) => result.out.push(line), (line) => result.err.push(line));
  putFolders(tool, folders);
  tool.FS.chdir(Object.keys(folders)[0]);
  result.status = tool.callMain(argumentList);
  // Emscripten's umask makes the files a program creates unreadable (mode
  // 000) to its own file system; the page reads them all the same.
  tool.FS.ignorePermissions = true;
  result.FS = tool.FS;
  return result;
}

// What flies now: the scenario ({files, choice}), how it was started
// (options and a tape's bytes) and its program, once it runs. Each start
// takes a number; a start that a later one has overtaken gives up at its
// next step, releasing what it made.
const flight = { scenario: { files: {}, choice: FIRST_EXAMPLE }, options: [], tape: null, program: null };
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
  const canvas = takeEarlyCanvas(old) || old.cloneNode(false);
  const focused = document.activeElement === old || latestStart === 1;
  canvas.hidden = false;
  old.replaceWith(canvas);
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  if (focused) canvas.focus();
  return canvas;
}

function clearPanels() {
  for (const panel of [consolePanel, warningsPanel, verdict]) panel.textContent = '';
  byId('no-webgl').hidden = true;
}

// The end of the program of the present run: q, or no WebGL.
function ended(program) {
  if (program !== flight.program) return;
  program.stopped = true;
  if (program.noWebGL) {
    byId('no-webgl').textContent = NO_WEBGL;
    byId('no-webgl').hidden = false;
    program.canvas.hidden = true;
  } else {
    notice.textContent = 'O programa terminou.';
  }
}

// Starts the program on the scenario LOADING gives ({files, choice}), with
// OPTIONS before its folder and TAPE (bytes) as the file TAPE_NAME beside it;
// the program before it stops at once.
async function start(loading, options = [], tape = null, tapeName = TAPE) {
  const run = ++latestStart;
  stopFlight();
  clearPanels();
  // The program's runtime is made while the scenario's files load.
  const current = (print) => (line) => { if (run === latestStart) print(line); };
  const making = instance(createFlightsim, PROGRAM, { canvas: freshCanvas(), framesDrawn: 0, pageRun: run },
    current((line) => append(consolePanel, line)), current((line) => append(warningsPanel, inPageWords(line))));
  let scenario;
  try {
    scenario = await loading;
  } catch (error) {
    making.then(release);
    throw error;
  }
  const program = await making;
  if (run !== latestStart) {
    release(program);
    return;
  }
  Object.assign(flight, { scenario, options, tape, tapeName });
  choice.value = scenario.choice;
  if (!('input.txt' in scenario.files)) notice.textContent = 'Nenhum input.txt entre os arquivos escolhidos.';
  flight.program = window.flightsim = program;
  program.onExit = () => ended(program);
  if (!byId('keys').textContent) byId('keys').textContent = program.UTF8ToString(program._pageKeyHelp());
  putFolders(program, { ['/' + SCENARIO_FOLDER]: scenario.files });
  if (tape) program.FS.writeFile('/' + tapeName, tape);
  const recording = byId('record').checked && !tape ? ['--record', TAPE] : [];
  program.callMain([...options, ...recording, SCENARIO_FOLDER]);
  document.dispatchEvent(new CustomEvent('flightsim-run',
    { detail: { files: scenario.files, options, tape, tapePath: '/' + tapeName } }));
}

// FILES ({name: bytes}) flown, started with OPTIONS, TAPE (bytes) beside them
// as TAPE_NAME; the choice shows SHOWN, by default what it shows now for the
// files flying now and "seus arquivos" for others.
function fly(files, options = [], tape = null, shown = null, tapeName = TAPE) {
  if (shown === null) shown = files === flight.scenario.files ? flight.scenario.choice : OWN_FILES;
  return start(Promise.resolve({ files, choice: shown }), options, tape, tapeName);
}

async function exampleFiles(name) {
  const read = (url) => takeEarlyFile(url) || fetch(url).then((response) => response.arrayBuffer());
  const fetched = EXAMPLES[name].map(async (file) => [file, new Uint8Array(await read('examples/' + name + '/' + file))]);
  return Object.fromEntries(await Promise.all(fetched));
}

async function exampleScenario(name) {
  return { files: await exampleFiles(name), choice: name };
}

// The user's files, by their own names (a folder's files without its path).
async function ownScenario(fileList) {
  const files = {};
  for (const file of fileList)
    files[file.name] = new Uint8Array(await file.arrayBuffer());
  return { files, choice: OWN_FILES };
}

// The tape as far as it is written (all of it once q has ended the flight),
// or the one that plays.
function downloadTape() {
  const program = flight.program;
  const name = flight.tape ? flight.tapeName : TAPE;
  if (!program || !program.FS.analyzePath('/' + name).exists) {
    notice.textContent = 'Nenhuma fita: marque "Gravar o voo" para gravar a proxima.';
    return;
  }
  if (!program.stopped) program._fflush(0);
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([program.FS.readFile('/' + name)]));
  link.download = name;
  link.click();
  URL.revokeObjectURL(link.href);
}

// Replays the user's tape over the present scenario without a window, the
// flight going on; its verdict, and its errors naming the user's file.
async function verifyTape(file) {
  verdict.textContent = '';
  const folders = { [CHECKED_TAPE_FOLDER]: { [file.name]: new Uint8Array(await file.arrayBuffer()) },
                    ['/' + SCENARIO_FOLDER]: flight.scenario.files };
  const check = await runTool(createFlightsim, PROGRAM, folders,
                              ['--replay', file.name, '--verify', '/' + SCENARIO_FOLDER]);
  for (const line of [...check.out, ...check.err.map(inPageWords)]) append(verdict, line);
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
    start(Promise.resolve(flight.scenario), flight.options, flight.tape, flight.tapeName);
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
if (hasLink()) openLink(requestedExample());
else start(exampleScenario(requestedExample()));
