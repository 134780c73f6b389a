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

// The flight's WebAssembly is built in two parts (src/web/split): what its
// first frame needs, and the rest, which the page fetches as soon as the
// first has compiled, through its ordinary fetch (so the offline copy keeps
// and gives it too), and compiles once for every run. Each instance joins
// it when it has compiled: its functions take the place of the first
// part's placeholders in the instance's table. Until then the program's
// events and ticks wait for it (src/browser_gl/glut_events.js), and a run
// without a window starts only once it is in.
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

// Joins an instance of WASM's first part (IMPORTS, its exports as the later
// part imports them) to the later part at once: from its code if it has
// compiled, else from its bytes fetched now (a placeholder that the first
// frame's profile did not foresee, called before the later part came).
function joinNow(wasm, imports) {
  let code = compiledLater[wasm];
  if (!code) {
    const request = new XMLHttpRequest();
    request.open('GET', LATER_PART[wasm], false);
    request.overrideMimeType('text/plain; charset=x-user-defined');
    request.send();
    if (request.status !== 200) throw new Error('a segunda parte do programa não veio: ' + request.status);
    code = new WebAssembly.Module(Uint8Array.from(request.responseText, (char) => char.charCodeAt(0) & 0xff));
  }
  new WebAssembly.Instance(code, imports);
}

// A new instance of a program (CREATE, its factory; WASM, its code) with
// SETTINGS; OUTPUT and ERRORS take its lines of standard output and standard
// error as text, the flight's as a terminal shows its bytes.
// The runtime is made while the code may still be compiling; code that
// fails to compile fails the instance.
// ACTION once the frame drawn last is on screen: after the next frame the
// browser paints, or a moment later in a tab out of sight, which paints none.
export function afterNextPaint(action) {
  let done = false;
  const once = () => { if (!done) { done = true; action(); } };
  requestAnimationFrame(() => setTimeout(once, 0));
  setTimeout(once, 500);
}

// A program in two parts has, until it has joined its later part,
// laterPart: the promise of the join (then null), and askLaterPart(), which
// asks for it; the program asks for it once it has drawn its first frame,
// and it is fetched when that frame is on screen (a tool's run asks at once).
export function instance(create, wasm, settings, output, errors) {
  const code = compiledProgram(wasm);
  let joined = false, ask;
  const asked = new Promise((resolve) => { ask = resolve; });
  const module = {
    ...settings,
    instantiateWasm: (imports, receive) => {
      const instantiated = code.then((compiled) => WebAssembly.instantiate(compiled, imports));
      instantiated.then(receive);
      if (!LATER_PART[wasm]) return {};
      module.askLaterPart = () => { module.askLaterPart = null; afterNextPaint(ask); };
      module.laterPart = Promise.all([instantiated, asked.then(() => laterPart(wasm))]).then(([instance, later]) =>
        joined || WebAssembly.instantiate(later, { primary: instance.exports }).then(() => {
          joined = true;
          module.laterPart = null;
        }));
      return {};
    },
    loadSplitModule: (file, imports) => {
      if (!joined) joinNow(wasm, imports);
      joined = true;
      module.laterPart = null;
    },
    print: output,
    printBytes: (bytes) => output(terminalText(bytes)),
    printErrBytes: (bytes) => errors(terminalText(bytes)),
    printErr: errors,
  };
  const made = create(module);
  return code.then(() => made);
}

// PROGRAM (an instance) once it has joined its later part; if that part
// could not be fetched, a placeholder called fetches it again.
function whole(program) {
  if (!program.laterPart) return Promise.resolve(program);
  if (program.askLaterPart) program.askLaterPart();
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
