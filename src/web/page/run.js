// A run of the program: this module alone starts one, stops it and releases
// it, one at a time whatever the order of the clicks, and shows its standard
// output in the console panel and its warnings below it. Every live flight
// is recorded in the program's memory; a tape given is watched. The page's
// other modules learn of the runs here:
//   on('run', listener)    a run has started: listener(run), run as shown()
//   on('frame', listener)  the run on screen has drawn a frame
//   on('end', listener)    the run on screen has ended (q, or no WebGL)
//   shown()                the run on screen, or null: {number, program,
//                          files, choice, options, tape, tapePath, watching,
//                          ended}
//   flightState()          what it does now, for the words beside the picture
// Each run is announced to the document too, as the event flightsim-run
// (detail: the program), a test hook: what watches the page from outside
// (its tests, tests/web/harness.mjs, and bench/first_frame.mjs) learns of
// the runs by it.
import { takeEarlyCanvas, takeEarlyFile } from './early.js';
import { append } from './console_text.js';
import { createFlightsim, instance, putFolders, PROGRAM, SCENARIO_FOLDER, TAKEN_OVER_TAPE, TAPE } from './program.js';

// The bundled examples and the files each one reads.
export const EXAMPLES = {
  island: ['input.txt', 'terreno.txt'],
  valley: ['input.txt', 'terreno.txt'],
};
export const FIRST_EXAMPLE = 'island';
export const OWN_FILES = '';  // the choice while the user's own files fly
const NO_WEBGL = 'Este navegador não deu ao programa um contexto WebGL, sem o qual ele não desenha. Tente ' +
  'ativar a aceleração gráfica (ou o WebGL) nas configurações do navegador, atualizá-lo ou abrir a página em ' +
  'outro navegador; o console mostra o que o programa leu.';

const byId = (id) => document.getElementById(id);
const consolePanel = byId('console');
const warningsPanel = byId('warnings');

const listeners = { run: new Set(), frame: new Set(), end: new Set() };
export function on(kind, listener) {
  listeners[kind].add(listener);
  return () => listeners[kind].delete(listener);
}
const tell = (kind, run) => { for (const listener of listeners[kind]) listener(run); };

// The run on screen, and the number of the latest start: a start that a
// later one has overtaken gives up at its next step, releasing what it made.
let current = null;
let latestStart = 0;
export const shown = () => current;

function release(program) {
  program.stopped = true;
  if (program.releaseGlut) program.releaseGlut();
}

export function stop() {
  if (current && current.program) release(current.program);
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
  for (const panel of [consolePanel, warningsPanel]) panel.textContent = '';
  byId('no-webgl').hidden = true;
}

// The end of the program of the run on screen: q, or no WebGL.
function ended(run) {
  if (run !== current) return;
  run.program.stopped = true;
  run.ended = true;
  if (run.program.noWebGL) {
    byId('no-webgl').textContent = NO_WEBGL;
    byId('no-webgl').hidden = false;
    run.program.canvas.hidden = true;
  }
  tell('end', run);
}

// Starts the program on the scenario LOADING gives ({files, choice}), with
// OPTIONS before its folder and TAPE (bytes) as the file TAPE_NAME beside it;
// without a tape the flight is recorded. The program before it stops at once.
export async function start(loading, { options = [], tape = null, tapeName = TAPE } = {}) {
  const number = ++latestStart;
  stop();
  clearPanels();
  // The program's runtime is made while the scenario's files load. Test
  // hooks, defined here and read by what watches the page from outside
  // (tests/web/*.mjs and bench/first_frame.mjs, on the program the event
  // flightsim-run gives them), never by the page: framesDrawn, the frames
  // drawn so far (glut_events.js counts them, and calls the tests' onFrame
  // after each); pageRun, the start's number; pageOptions (set below), the
  // options the program was started with.
  const ifShown = (print) => (line) => { if (number === latestStart) print(line); };
  const making = instance(createFlightsim, PROGRAM, { canvas: freshCanvas(), framesDrawn: 0, pageRun: number },
    ifShown((line) => append(consolePanel, line)), ifShown((line) => append(warningsPanel, line)));
  let scenario;
  try {
    scenario = await loading;
  } catch (error) {
    making.then(release);
    throw error;
  }
  const program = await making;
  if (number !== latestStart) {
    release(program);
    return;
  }
  const watching = Boolean(tape) && options[0] === '--replay';
  const run = current = { number, program, files: scenario.files, choice: scenario.choice, options, tape,
                          tapePath: '/' + tapeName, watching, ended: false, state: null };
  if (!('input.txt' in scenario.files)) byId('notice').textContent = 'Nenhum input.txt entre os arquivos abertos.';
  program.pageOptions = options;  // a test hook (above)
  program.onExit = () => ended(run);
  program.pageFrame = () => tell('frame', run);
  putFolders(program, { ['/' + SCENARIO_FOLDER]: scenario.files });
  if (tape) program.FS.writeFile(run.tapePath, tape);
  document.dispatchEvent(new CustomEvent('flightsim-run', { detail: program }));
  tell('run', run);
  // A watched tape is recorded too, from the take-over on only (the
  // program tapes the watched part then): a flight flown on from it is kept.
  const record = !tape ? [TAPE] : watching ? [TAKEN_OVER_TAPE] : [];
  program.callMain([...options, ...record.flatMap((name) => ['--record', name]), SCENARIO_FOLDER]);
  if (watching) program._pageHoldRecorder();
}

// Whether RUN, a watched tape, has been taken over: asked of the program
// while it runs, read from its tape once it has ended (closed whole, it has
// the take-over's line only if there was one).
function takenOver(run) {
  if (!run.takenOver && run.watching) {
    const program = run.program;
    run.takenOver = program.stopped ? recordedTakeOver(program) : program._pageFlightMode() === 1;
  }
  return Boolean(run.takenOver);
}
function recordedTakeOver(program) {
  if (!program.FS.analyzePath(TAKEN_OVER_TAPE).exists) return false;
  return new TextDecoder('latin1').decode(program.FS.readFile(TAKEN_OVER_TAPE)).includes('\nassumir');
}

// FILES ({name: bytes}) flown, started with OPTIONS and TAPE (bytes) beside
// them as TAPE_NAME (a live flight, recorded, without); the choice shows
// SHOWN, by default what it shows now for the files on screen and "seus
// arquivos" for others.
export function fly(files, { options = [], tape = null, tapeName = TAPE, shown = null } = {}) {
  if (shown === null) shown = current && files === current.files ? current.choice : OWN_FILES;
  return start(Promise.resolve({ files, choice: shown }), { options, tape, tapeName });
}

export async function exampleFiles(name) {
  const read = (url) => takeEarlyFile(url) || fetch(url).then((response) => response.arrayBuffer());
  const fetched = EXAMPLES[name].map(async (file) => [file, new Uint8Array(await read('examples/' + name + '/' + file))]);
  return Object.fromEntries(await Promise.all(fetched));
}

export async function exampleScenario(name) {
  return { files: await exampleFiles(name), choice: name };
}

// The tape of the run on screen as far as it is written (all of it once q
// has ended the flight): the one it records or the one it plays; null when
// there is none.
export function shownTape() {
  const program = current && current.program;
  const path = current && shownTapePath();
  if (!program || !program.FS.analyzePath(path).exists) return null;
  if (!program.stopped) program._fflush(0);
  return program.FS.readFile(path);
}

// Where the tape of the run on screen is: the one it plays, or, once it is
// taken over, the one flown on from it.
export function shownTapePath() {
  return current && (takenOver(current) ? TAKEN_OVER_TAPE : current.tapePath);
}

// What the run on screen does now: {mode, paused, seconds, tapeSeconds},
// mode one of 'none', 'starting', 'flying', 'watching', 'watched' (the tape played to its
// end), 'taken' (flown on from a tape), 'ended', 'no-webgl'. The program's own numbers,
// kept as last read once it has ended.
export function flightState() {
  if (!current) return { mode: 'none' };
  const run = current, program = run.program;
  if (run.ended || program.stopped)
    return { ...(run.state || { seconds: 0, tapeSeconds: 0 }), mode: program.noWebGL ? 'no-webgl' : 'ended' };
  const mode = program._pageFlightMode();
  if (mode === 2 && !run.tapeSeconds) run.tapeSeconds = program._pageTapeSeconds();
  run.state = {
    mode: mode === 0 ? 'starting' : !run.watching ? 'flying' : ['', 'taken', 'watching', 'watched'][mode],
    paused: !program._pageFlightRunning(), seconds: program._pageFlightSeconds(), tapeSeconds: run.tapeSeconds || 0,
    watching: run.watching,
  };
  run.state.takenOver = takenOver(run);
  return run.state;
}
