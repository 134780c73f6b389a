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

// A new instance of a program (CREATE, its factory; WASM, its code) with
// SETTINGS; OUTPUT and ERRORS take its lines of standard output and standard
// error as text, the flight's as a terminal shows its bytes.
// The runtime is made while the code may still be compiling; code that
// fails to compile fails the instance.
export function instance(create, wasm, settings, output, errors) {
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
    printErr: errors,
  });
  return code.then(() => made);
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
  const tool = await instance(create, wasm, {}, (line) => result.out.push(line), (line) => result.err.push(line));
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
  functionsMaking = functionsMaking || instance(createFlightsim, PROGRAM, {}, () => {}, () => {});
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
