// Loaded first, in the page's head, so that what the first run waits for is
// under way while the rest of the page loads: the program compiled as it
// streams in (once for every run of the page), the WebGL context created and
// the first frame's shaders compiled, the slowest parts of the program's
// start-up, on a canvas the first run takes over; and the first example's
// files, which the page's head preloads.
'use strict';

// The program's WebAssembly, compiled as it streams in; every run of the page
// instantiates it. A server that does not give .wasm its type loses the
// streaming, not the program.
const programCompiling = WebAssembly.compileStreaming(fetch('flightsim.wasm')).catch(
  () => fetch('flightsim.wasm').then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)));

// The first example's files, read whole while the page loads (the page's
// head has asked for them first); the first run on them takes them, later
// runs fetch them again.
const earlyFiles = new Map(['examples/island/input.txt', 'examples/island/terreno.txt'].map((url) => {
  const bytes = fetch(url).then((response) => response.arrayBuffer());
  bytes.catch(() => {});  // a page opened on other files never asks for these
  return [url, bytes];
}));
function takeEarlyFile(url) {
  const bytes = earlyFiles.get(url);
  earlyFiles.delete(url);
  return bytes;
}

// The context the program's window asks for: an RGB, double-buffered window
// with a depth buffer, as the browser's GLUT turns it into attributes.
const PROGRAM_CONTEXT = { antialias: false, alpha: false, depth: true, stencil: false };

// The shaders the browser's GL emulation makes for the first frame (lit
// triangles, one light, no texture), byte for byte: compiled and drawn with
// once here, they are in the GPU's caches when the program asks for them.
// The page's tests check that they are still the emulation's; if they were
// not, the first frame would only come later, as it would without them.
const LIT_VERTEX_SHADER = [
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
const COLOUR_FRAGMENT_SHADER = [
  'precision mediump float;\n',
  'varying vec4 v_color;\n',
  'void main()\n',
  '{\n',
  '  gl_FragColor = v_color;\n',
  '}\n',
].join('');

// One draw of nothing with them, every state put back as the emulation
// expects to find it.
function warmShaders(gl) {
  const program = gl.createProgram();
  const shaders = [[gl.VERTEX_SHADER, LIT_VERTEX_SHADER], [gl.FRAGMENT_SHADER, COLOUR_FRAGMENT_SHADER]].map(
    ([type, source]) => {
      const shader = gl.createShader(type);
      gl.shaderSource(shader, source);
      gl.compileShader(shader);
      gl.attachShader(program, shader);
      return shader;
    });
  gl.linkProgram(program);
  gl.useProgram(program);
  gl.enable(gl.DEPTH_TEST);
  const buffer = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(9), gl.STATIC_DRAW);
  gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 0, 0);
  gl.enableVertexAttribArray(0);
  gl.drawArrays(gl.TRIANGLES, 0, 3);
  gl.flush();
  gl.disableVertexAttribArray(0);
  gl.bindBuffer(gl.ARRAY_BUFFER, null);
  gl.deleteBuffer(buffer);
  gl.disable(gl.DEPTH_TEST);
  gl.useProgram(null);
  for (const shader of shaders) gl.deleteShader(shader);
  gl.deleteProgram(program);
}

function canvasWithContext() {
  const canvas = document.createElement('canvas');
  canvas.setAttribute('width', '400');
  canvas.setAttribute('height', '300');
  const gl = canvas.getContext('webgl', PROGRAM_CONTEXT);
  if (!gl) return null;
  keepDepthBits(gl);
  warmShaders(gl);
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
let earlyCanvas = canvasWithContext();

// The canvas with its context for the first run, in place of OLD and with
// its attributes; null after that, and where WebGL failed.
function takeEarlyCanvas(old) {
  const canvas = earlyCanvas;
  earlyCanvas = null;
  // Setting a size, even the same, would make the context's buffers anew.
  if (canvas)
    for (const { name, value } of old.attributes)
      if (canvas.getAttribute(name) !== value) canvas.setAttribute(name, value);
  return canvas;
}
