// The programs' code as the page runs it: the flight's (flightsim.js and its
// WebAssembly) and the heightmap converter's, each compiled once for every
// run, an instance of one with its standard output and error as text, and a
// run without a window that gives back what it printed and its files.
// The flight's runtime (flightsim.js) is a classic script, loaded before the
// page's modules, whose one name is its factory.
import { programCompiling } from './early.js';
import { terminalText } from './console_text.js';

export const createFlightsim = globalThis.createFlightsim;
export const PROGRAM = 'flightsim.wasm';
export const CONVERTER = 'pgm2terrain.wasm';
export const SCENARIO_FOLDER = 'cenario';  // under the program's start folder, /
export const TAPE = 'voo.fita';            // a flight's tape, beside it; also its name when downloaded
// A watched tape's flight taken over, where no tape chosen lands (the names
// of the root's folders are not a chosen tape's).
export const TAKEN_OVER_TAPE = '/tmp/' + TAPE;

// A program's code (WASM, its file), fetched and compiled once for every run.
const compiledCode = { [PROGRAM]: programCompiling };  // the flight's, compiling since the page's head
function compiledProgram(wasm) {
  compiledCode[wasm] = compiledCode[wasm] ||
    fetch(wasm).then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes));
  return compiledCode[wasm];
}

// ACTION once the frame drawn last is on screen: after the next frame the
// browser paints, or a moment later in a tab out of sight, which paints none.
export function afterNextPaint(action) {
  let done = false;
  const once = () => { if (!done) { done = true; action(); } };
  requestAnimationFrame(() => setTimeout(once, 0));
  setTimeout(once, 500);
}

// The flight's WebAssembly is built in two parts (src/web/split): what its
// first frame needs, and the rest, which the page fetches through its
// ordinary fetch (so that the offline copy keeps and gives it too) once the
// first frame is on screen, and compiles once for every run. An instance
// joins it once it has compiled: its functions take the place of the first
// part's placeholders in the instance's table. Until then the program's
// events and ticks wait for it (src/browser_gl/glut_events.js), a run
// without a window starts only once it is in, and a placeholder called
// all the same (from the page, or a start-up the profile did not foresee)
// joins it at once.
const LATER_PART = { [PROGRAM]: 'flightsim.deferred.wasm' };
const laterCode = {};      // the later part's code, compiling once asked for
const compiledLater = {};  // and once compiled
function laterPart(wasm) {
  laterCode[wasm] = laterCode[wasm] || compiledProgram(LATER_PART[wasm]).then((code) => {
    compiledLater[wasm] = code;
    return code;
  });
  return laterCode[wasm];
}

// The later part of WASM's code, at once: compiled already, or from its
// bytes fetched now (a fetch that the offline copy does not answer, which is
// why a page it answers joins every instance before it starts).
function laterPartNow(wasm) {
  if (compiledLater[wasm]) return compiledLater[wasm];
  const request = new XMLHttpRequest();
  request.open('GET', LATER_PART[wasm], false);
  request.overrideMimeType('text/plain; charset=x-user-defined');
  request.send();
  if (request.status !== 200) throw new Error('a segunda parte do programa não veio: ' + request.status);
  return new WebAssembly.Module(Uint8Array.from(request.responseText, (char) => char.charCodeAt(0) & 0xff));
}

// A program's first part's imports (IMPORTS, its runtime's) with the
// placeholders, each of which joins the instance (JOIN(true): at once) and
// then calls the function that took its place in the table, found once the
// instance exists (EXPORTS()).
function withPlaceholders(imports, join, exports) {
  const table = () => Object.values(exports()).find((value) => value instanceof WebAssembly.Table);
  const placeholder = new Proxy({}, {
    get: (target, slot) => (...values) => {
      join(true);
      return table().get(Number(slot))(...values);
    },
  });
  return { ...imports, placeholder };
}

// A new instance of a program (CREATE, its factory; WASM, its code) with
// SETTINGS; OUTPUT and ERRORS take its lines of standard output and standard
// error as text, the flight's as a terminal shows its bytes.
// The runtime is made while the code may still be compiling; code that
// fails to compile fails the instance.
// A program in two parts has, until it has joined its later part,
// laterPart: the promise of the join (then null), and askLaterPart(), which
// asks for it (at once when given true, else once the frame drawn last is on
// screen); the program asks for it once it has drawn its first frame.
export function instance(create, wasm, settings, output, errors) {
  const code = compiledProgram(wasm);
  let exports = null, joined = false, ask;
  const asked = new Promise((resolve) => { ask = resolve; });
  // The later part joined to this instance: at once (NOW), or from its code
  // once compiled.
  const joinedNow = () => {
    joined = true;
    module.laterPart = null;
  };
  const join = (now) => {
    if (joined) return undefined;
    if (!now) return WebAssembly.instantiate(compiledLater[wasm], { primary: exports }).then(() => joined || joinedNow());
    new WebAssembly.Instance(laterPartNow(wasm), { primary: exports });
    return joinedNow();
  };
  const module = {
    ...settings,
    instantiateWasm: (imports, receive) => {
      const parted = Boolean(LATER_PART[wasm]);
      const instantiated = code.then((compiled) =>
        WebAssembly.instantiate(compiled, parted ? withPlaceholders(imports, join, () => exports) : imports));
      instantiated.then((made) => {
        exports = made.exports;
        receive(made);
      });
      if (parted) {
        module.askLaterPart = (now) => {
          module.askLaterPart = null;
          if (now) ask();
          else afterNextPaint(ask);
        };
        module.laterPart = Promise.all([instantiated, asked.then(() => laterPart(wasm))]).then(() => join(false));
      }
      return {};
    },
    print: output,
    printBytes: (bytes) => output(terminalText(bytes)),
    printErrBytes: (bytes) => errors(terminalText(bytes)),
    printErr: errors,
  };
  const made = create(module);
  const ready = code.then(() => made);
  // A page that its offline copy answers has the later part at hand: there
  // an instance joins it before it is started, so that nothing can call
  // into it before it is in.
  return LATER_PART[wasm] && navigator.serviceWorker && navigator.serviceWorker.controller ? ready.then(whole) : ready;
}

// PROGRAM (an instance) once it has joined its later part; if that part
// could not be fetched, a placeholder called fetches it again.
function whole(program) {
  if (!program.laterPart) return Promise.resolve(program);
  if (program.askLaterPart) program.askLaterPart(true);
  return program.laterPart.catch(() => {}).then(() => program);
}

// FOLDERS ({folder: {name: bytes}}) in the program's file system.
export function putFolders(program, folders) {
  for (const [folder, files] of Object.entries(folders)) {
    program.FS.mkdir(folder);
    for (const [name, bytes] of Object.entries(files)) program.FS.writeFile(folder + '/' + name, bytes);
  }
}

// Runs a program (CREATE, WASM) without a window: FOLDERS put in its file
// system, started in the first of them with ARGUMENTS, after PREPARE (the
// instance) if given. Gives its exit status, its lines of standard output
// and error, its file system and the instance.
export async function runTool(create, wasm, folders, argumentList, prepare = () => {}) {
  const result = { status: 0, out: [], err: [] };
  const tool = await whole(await instance(create, wasm, {}, (line) => result.out.push(line), (line) => result.err.push(line)));
  putFolders(tool, folders);
  tool.FS.chdir(Object.keys(folders)[0]);
  prepare(tool);
  result.status = tool.callMain(argumentList);
  // Emscripten's umask makes the files a program creates unreadable (mode
  // 000) to its own file system; the page reads them all the same.
  tool.FS.ignorePermissions = true;
  result.FS = tool.FS;
  result.tool = tool;
  return result;
}

// An instance of the flight's program that is never started, for the
// program's own functions the page calls outside a run (editor.js: the
// terrain's name in input.txt); made when first asked for.
let functionsMaking = null;
export function programFunctions() {
  functionsMaking = functionsMaking || instance(createFlightsim, PROGRAM, {}, () => {}, () => {}).then(whole);
  return functionsMaking;
}

// The converter's factory, loaded when it is first needed (few visits
// convert a heightmap); loaded again at the next conversion if it failed.
let converterLoading = null;
export function converter() {
  converterLoading = converterLoading || import('./pgm2terrain.js').then((module) => module.default,
    (error) => { converterLoading = null; throw error; });
  return converterLoading;
}
