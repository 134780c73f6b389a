// The functions the page's first frame needs, measured on the program being
// built: its build that counts the functions it runs (wasm-split
// --instrument) started under node as the page starts its first run, on
// each bundled example, flown (recorded) and watched when it has a tape, up
// to its first frame; then the page's questions of a run that has just
// started. Writes the profile wasm-split splits by: what it
// lists stays in the part fetched before the first frame, the rest comes
// after it (src/web/page/program.js). The program's WebGL calls reach a
// stand-in context that answers as a fresh one does; the program's events
// (timer, keys, pointer, size) wait for the later part in the page
// (src/browser_gl/glut_events.js), so none of their code is asked for here.
// Usage: node first_frame_profile.mjs GLUE COUNTING_WASM EXAMPLES_DIR PROFILE
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { execFileSync } from 'node:child_process';

const [glue, counting, examplesDir, profileOut] = process.argv.slice(2);
const SCENARIO_FOLDER = 'cenario';  // as the page names them (src/web/page/program.js)
const TAPE = 'voo.fita';

// A WebGL context's stand-in: every call accepted; the questions the
// program's layer and Emscripten's GL library ask answered as a fresh
// context answers them.
class WebGLRenderingContext {}
const GL_ANSWERS = { 0x8869 /* MAX_VERTEX_ATTRIBS */: 16, 0x0D56 /* DEPTH_BITS */: 24, 0x0D33 /* MAX_TEXTURE_SIZE */: 4096,
                     0x8872 /* MAX_TEXTURE_IMAGE_UNITS */: 16, 0x0BA2 /* VIEWPORT */: [0, 0, 400, 300] };
function glStandIn(canvas) {
  const answers = {
    canvas,
    drawingBufferWidth: 400, drawingBufferHeight: 300,
    getParameter: (name) => GL_ANSWERS[name] ?? 0,
    getContextAttributes: () => ({ alpha: false, depth: true, stencil: false, antialias: false }),
    getSupportedExtensions: () => [],
    getExtension: () => null,
    getShaderParameter: () => true,
    getProgramParameter: (program, name) => name === 0x8B82 /* LINK_STATUS */ || name === 0x8B81 ? true : 0,
    getShaderInfoLog: () => '',
    getProgramInfoLog: () => '',
    getError: () => 0,
    isContextLost: () => false,
    getUniformLocation: () => ({}),
    getAttribLocation: () => 0,
    getShaderPrecisionFormat: () => ({ rangeMin: 127, rangeMax: 127, precision: 23 }),
  };
  Object.setPrototypeOf(answers, WebGLRenderingContext.prototype);
  return new Proxy(answers, {
    get: (target, name) => (name in target ? target[name] : () => ({})),
  });
}

function canvasStandIn() {
  const canvas = {
    width: 400, height: 300, attributes: [], style: { setProperty() {}, removeProperty() {} },
    addEventListener() {}, removeEventListener() {}, focus() {}, setAttribute() {}, getAttribute() { return null; },
    getBoundingClientRect: () => ({ left: 0, top: 0, width: 400, height: 300, right: 400, bottom: 300 }),
  };
  canvas.getContext = () => (canvas.context = canvas.context || glStandIn(canvas));
  return canvas;
}

// What the glue looks for in a page.
const page = {
  console, setTimeout, clearTimeout, queueMicrotask, Promise, WebAssembly, TextDecoder, TextEncoder, URL,
  WebGLRenderingContext, performance, crypto: globalThis.crypto,
  navigator: { userAgent: 'node', languages: ['pt'] },
  location: { href: 'http://localhost/' },
  addEventListener() {}, removeEventListener() {},
  requestAnimationFrame: (callback) => setTimeout(callback, 0),
  document: { addEventListener() {}, removeEventListener() {}, createElement: () => canvasStandIn(), title: '' },
};
page.window = page;
page.self = page;
vm.createContext(page);
vm.runInContext(fs.readFileSync(glue, 'utf8') + '\nthis.createFlightsim = createFlightsim;', page, { filename: glue });
const code = new WebAssembly.Module(fs.readFileSync(counting));

const wholeFile = (file) => new Uint8Array(fs.readFileSync(file));
// One start as the page's first run makes it; its profile's bytes.
async function firstFrameProfile(files, options, tape) {
  let exports = null;
  const program = await page.createFlightsim({
    canvas: canvasStandIn(), framesDrawn: 0,
    instantiateWasm: (imports, receive) => {
      const made = new WebAssembly.Instance(code, imports);
      exports = made.exports;
      receive(made);
      return made.exports;
    },
    print: () => {}, printErr: () => {},
  });
  program.FS.mkdir('/' + SCENARIO_FOLDER);
  for (const [name, bytes] of Object.entries(files)) program.FS.writeFile('/' + SCENARIO_FOLDER + '/' + name, bytes);
  if (tape) program.FS.writeFile('/' + TAPE, tape);
  program.callMain([...options, SCENARIO_FOLDER]);
  if (tape) program._pageHoldRecorder();  // as the page's start of a watched tape does
  // The first frame is drawn once the start-up's task is done.
  for (let turn = 0; turn < 100 && !program.framesDrawn; ++turn) await new Promise((resolve) => setTimeout(resolve, 0));
  if (!program.framesDrawn) throw new Error('o primeiro quadro nao foi desenhado: ' + options.join(' '));
  // What the page asks of a run that has just started (src/web/page:
  // run.js, status.js, main.js, touch.js).
  program._pageKeyHelp();
  program._pageKeyButtons();
  program._pageFlightMode();
  program._pageFlightRunning();
  program._pageFlightSeconds();
  program._pageTapeSeconds();
  program._fflush(0);
  // And, of a watched tape, what the player bar asks at each frame: the
  // tape's place and its markers.
  if (tape) {
    for (let what = 0; what < 8; ++what) program._pageTapePlace(what);
    // (asked once at least: a tape of the user's may have markers)
    for (let k = 0; k < Math.max(1, program._pageTapePlace(7)); ++k) {
      program._pageTapeMarker(k, 0);
      program._pageTapeMarker(k, 1);
    }
  }
  program.releaseGlut();
  // The profile, written past the end of the program's memory.
  const memory = exports.memory || Object.values(exports).find((value) => value instanceof WebAssembly.Memory);
  const at = memory.buffer.byteLength;
  memory.grow(16);
  const size = exports.__write_profile(at, 16 * 65536);
  return Buffer.from(new Uint8Array(memory.buffer, at, size));
}

const profiles = [];
for (const example of fs.readdirSync(examplesDir).sort()) {
  const folder = path.join(examplesDir, example);
  const files = {};
  for (const name of ['input.txt', 'terreno.txt']) files[name] = wholeFile(path.join(folder, name));
  const starts = [['--record', TAPE]];
  const tape = path.join(folder, TAPE);
  if (fs.existsSync(tape)) starts.push(['--replay', TAPE, '--speed', '1', '--record', '/tmp/' + TAPE]);
  for (const options of starts)
    profiles.push(await firstFrameProfile(files, options, options[0] === '--replay' ? wholeFile(tape) : null));
}
const written = profiles.map((bytes, k) => {
  const file = profileOut + '.' + k;
  fs.writeFileSync(file, bytes);
  return file;
});
execFileSync('wasm-split', ['--merge-profiles', ...written, '-o', profileOut], { stdio: 'inherit' });
for (const file of written) fs.rmSync(file);
