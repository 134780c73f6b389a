// Loaded first, in the page's head, so that what the first run waits for is
// under way while the rest of the page loads: the program compiled as it
// streams in (once for every run of the page), the WebGL context created and
// the first frame's shaders compiled, the slowest parts of the program's
// start-up, on a canvas the first run takes over; and the first example's
// files, which the page's head preloads. A module, run as soon as it has
// loaded (async), whose instance every module importing it shares.
// The program's WebAssembly, compiled as it streams in; every run of the page
// instantiates it. A server that does not give .wasm its type loses the
// streaming, not the program.
export const programCompiling = WebAssembly.compileStreaming(fetch('flightsim.wasm')).catch(
  () => fetch('flightsim.wasm').then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)));

// The first example's files, read whole while the page loads (the page's
// head has asked for them first); the first run on them takes them, later
// runs fetch them again.
const earlyFiles = new Map(['examples/island/input.txt', 'examples/island/terreno.txt'].map((url) => {
  const bytes = fetch(url).then((response) => response.arrayBuffer());
  bytes.catch(() => {});  // a page opened on other files never asks for these
  return [url, bytes];
}));
export function takeEarlyFile(url) {
  const bytes = earlyFiles.get(url);
  earlyFiles.delete(url);
  return bytes;
}

// The context the program's window asks for: an RGB, double-buffered window
// with a depth buffer, as the browser's GLUT turns it into attributes.
const PROGRAM_CONTEXT = { antialias: false, alpha: false, depth: true, stencil: false };

// The shaders the program's WebGL layer (src/browser_gl/pipeline_gl.cpp)
// makes for the first frame (lit triangles, one light, no texture), byte for
// byte: the program of the first frame is made of them here and drawn with
// once, well before the program asks for it (lendProgram). The page's tests
// check that they are still the program's; if they were not, the first
// frame would only come later, as it would without them.
export const LIT_VERTEX_SHADER = [
  'attribute vec4 a_position;\n',
  'attribute vec4 a_color;\n',
  'varying vec4 v_color;\n',
  'uniform mat4 u_modelView;\n',
  'uniform mat4 u_projection;\n',
  'attribute vec3 a_normal;uniform mat3 u_normalMatrix;uniform vec4 u_lightModelAmbient;',
  'uniform vec4 u_materialAmbient;uniform vec4 u_materialDiffuse;uniform vec4 u_materialSpecular;',
  'uniform float u_materialShininess;uniform vec4 u_materialEmission;uniform vec4 u_lightAmbient0;',
  'uniform vec4 u_lightDiffuse0;uniform vec4 u_lightSpecular0;uniform vec4 u_lightPosition0;\n',
  'void main()\n',
  '{\n',
  '  vec4 ecPosition = u_modelView * a_position;\n',
  '  gl_Position = u_projection * ecPosition;\n',
  '  v_color = a_color;\n',
  '  vec3 ecNormal = normalize(u_normalMatrix * a_normal);  v_color.w = u_materialDiffuse.w;',
  '  v_color.xyz = u_materialEmission.xyz;',
  '  v_color.xyz += u_lightModelAmbient.xyz * u_materialAmbient.xyz;  {  ',
  '  vec3 lightDirection = normalize(u_lightPosition0).xyz;  ',
  '  vec3 halfVector = normalize(lightDirection + vec3(0,0,1));  ',
  '  vec3 ambient = u_lightAmbient0.xyz * u_materialAmbient.xyz;  ',
  '  float diffuseI = max(dot(ecNormal, lightDirection), 0.0);  ',
  '  float specularI = max(dot(ecNormal, halfVector), 0.0);  ',
  '  vec3 diffuse = diffuseI * u_lightDiffuse0.xyz * u_materialDiffuse.xyz;  ',
  '  specularI = (diffuseI > 0.0 && specularI > 0.0) ? exp(u_materialShininess * log(specularI)) : ',
  '0.0;    vec3 specular = specularI * u_lightSpecular0.xyz * u_materialSpecular.xyz;  ',
  '  v_color.xyz += ambient + diffuse + specular;  }  v_color = clamp(v_color, 0.0, 1.0);\n',
  '}\n',
].join('');
export const COLOUR_FRAGMENT_SHADER = [
  'precision mediump float;\n',
  'varying vec4 v_color;\n',
  'void main()\n',
  '{\n',
  '  gl_FragColor = v_color;\n',
  '}\n',
].join('');

// The attribute locations the program's WebGL layer binds in a program of
// its own before it links it: [location, name].
function programAttributes(gl) {
  const attributes = [[0, 'a_position'], [2, 'a_color'], [1, 'a_normal']];
  for (let unit = 0; 3 + unit < gl.getParameter(gl.MAX_VERTEX_ATTRIBS); ++unit)
    attributes.push([3 + unit, 'a_texCoord' + unit]);
  return attributes;
}

function linkedProgram(gl, vertexSource, fragmentSource) {
  const program = gl.createProgram();
  for (const [type, source] of [[gl.VERTEX_SHADER, vertexSource], [gl.FRAGMENT_SHADER, fragmentSource]]) {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    gl.attachShader(program, shader);
  }
  for (const [location, name] of programAttributes(gl)) gl.bindAttribLocation(program, location, name);
  gl.linkProgram(program);
  return program;
}

// A triangle over the picture drawn with PROGRAM as the first frame draws,
// lit and depth-tested, from a buffer of positions and normals; then every
// state put back as a new context has it (the program's uniforms as a link
// leaves them), the picture cleared.
function drawOnce(gl, program) {
  const CORNERS = [-1, -1, 0.5, 0, 0, 1, 1, -1, 0.5, 0, 0, 1, 0, 1, 0.5, 0, 0, 1];
  const IDENTITY = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1];
  const matrices = ['u_modelView', 'u_projection'].map((name) => gl.getUniformLocation(program, name));
  gl.useProgram(program);
  for (const matrix of matrices) gl.uniformMatrix4fv(matrix, false, IDENTITY);
  gl.enable(gl.DEPTH_TEST);
  const buffer = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(CORNERS), gl.STATIC_DRAW);
  gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 24, 0);
  gl.vertexAttribPointer(1, 3, gl.FLOAT, true, 24, 12);
  gl.enableVertexAttribArray(0);
  gl.enableVertexAttribArray(1);
  gl.drawArrays(gl.TRIANGLES, 0, 3);
  gl.disableVertexAttribArray(1);
  gl.disableVertexAttribArray(0);
  gl.bindBuffer(gl.ARRAY_BUFFER, null);
  gl.deleteBuffer(buffer);
  gl.disable(gl.DEPTH_TEST);
  for (const matrix of matrices) gl.uniformMatrix4fv(matrix, false, new Array(16).fill(0));
  gl.useProgram(null);
  gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  gl.flush();
}

// The first frame's program, made and drawn with here, is lent to the
// program's WebGL layer when it makes its own: a program new to the GPU
// makes the first frame drawn with it wait some 20 ms on a software
// renderer, even with shaders the GPU has compiled before. The layer gives the sources of a
// program's two shaders, then creates the program, attaches the shaders,
// binds its attributes and links it. A program created just after this
// one's sources were given is this one; its link changes nothing when it
// was given this one's shaders and attribute locations, and links it anew
// with what it was given when not (an attribute given no location keeps
// this one's). Lent once: later programs are the GPU's.
function lendProgram(gl, program, vertexSource, fragmentSource) {
  const own = ['shaderSource', 'createProgram', 'attachShader', 'bindAttribLocation', 'linkProgram'];
  const lastSources = [];
  const given = { shaders: [], attributes: [] };
  // Attribute locations as a link sees them: the last location bound to each name.
  const locations = (attributes) => JSON.stringify([...new Map(attributes.map(([location, name]) => [name, location]))].sort());
  const same = () => JSON.stringify(given.shaders.map((shader) => gl.getShaderSource(shader))) ===
    JSON.stringify([vertexSource, fragmentSource]) && locations(given.attributes) === locations(programAttributes(gl));
  gl.shaderSource = function (shader, source) {
    lastSources.splice(0, lastSources.length, ...lastSources.slice(-1), source);
    return WebGLRenderingContext.prototype.shaderSource.call(this, shader, source);
  };
  gl.createProgram = function () {
    if (lastSources[0] !== vertexSource || lastSources[1] !== fragmentSource)
      return WebGLRenderingContext.prototype.createProgram.call(this);
    delete gl.shaderSource;
    delete gl.createProgram;
    return program;
  };
  gl.attachShader = function (target, shader) {
    if (target !== program) return WebGLRenderingContext.prototype.attachShader.call(this, target, shader);
    given.shaders.push(shader);
  };
  gl.bindAttribLocation = function (target, location, name) {
    if (target !== program) return WebGLRenderingContext.prototype.bindAttribLocation.call(this, target, location, name);
    given.attributes.push([location, name]);
  };
  gl.linkProgram = function (target) {
    if (target !== program) return WebGLRenderingContext.prototype.linkProgram.call(this, target);
    for (const name of own) delete gl[name];
    if (same()) return;
    for (const shader of gl.getAttachedShaders(program)) gl.detachShader(program, shader);
    for (const shader of given.shaders) gl.attachShader(program, shader);
    for (const [location, name] of given.attributes) gl.bindAttribLocation(program, location, name);
    gl.linkProgram(program);
  };
}

export function canvasWithContext() {
  const canvas = document.createElement('canvas');
  canvas.setAttribute('width', '400');
  canvas.setAttribute('height', '300');
  const gl = canvas.getContext('webgl', PROGRAM_CONTEXT);
  if (!gl) return null;
  keepDepthBits(gl);
  const program = linkedProgram(gl, LIT_VERTEX_SHADER, COLOUR_FRAGMENT_SHADER);
  drawOnce(gl, program);
  lendProgram(gl, program, LIT_VERTEX_SHADER, COLOUR_FRAGMENT_SHADER);
  return canvas;
}

// The program asks for the depth buffer's bits during its start-up: a
// question that waits for the GPU to finish all it has been given, the
// shaders above among them. Asked here, before them, the answer (which never
// changes for a context) is kept for the program's question.
function keepDepthBits(gl) {
  const depthBits = gl.getParameter(gl.DEPTH_BITS);
  const getParameter = gl.getParameter;
  gl.getParameter = function (name) { return name === gl.DEPTH_BITS ? depthBits : getParameter.call(this, name); };
}
// Made once the page's first paint is on the screen, which it would hold
// back else: a first context keeps the main thread and the GPU's process
// busy (a quarter to half a second on a software renderer), while the
// program is still on its way. Made at once when the first run comes first;
// where the browser does not tell of its paints, after the next rendering.
let earlyCanvas = null;
let earlyCanvasMade = false;
function makeEarlyCanvas() {
  if (!earlyCanvasMade) earlyCanvas = canvasWithContext();
  earlyCanvasMade = true;
}
if (PerformanceObserver.supportedEntryTypes?.includes('paint')) {
  new PerformanceObserver((paints, observer) => {
    if (!paints.getEntriesByName('first-contentful-paint').length) return;
    observer.disconnect();
    setTimeout(makeEarlyCanvas, 0);
  }).observe({ type: 'paint', buffered: true });
} else {
  requestAnimationFrame(() => setTimeout(makeEarlyCanvas, 0));
}

// The canvas with its context for the first run, in place of OLD and with
// its attributes; null after that, and where WebGL failed.
export function takeEarlyCanvas(old) {
  makeEarlyCanvas();
  const canvas = earlyCanvas;
  earlyCanvas = null;
  // Setting a size, even the same, would make the context's buffers anew.
  if (canvas)
    for (const { name, value } of old.attributes)
      if (canvas.getAttribute(name) !== value) canvas.setAttribute(name, value);
  return canvas;
}
