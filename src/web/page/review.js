// The review of the tape being watched: its numbers frame by frame, as
// `flightsim --replay TAPE --telemetry FILE.csv` writes them on the desktop,
// computed by replaying the tape without a window (nothing new in the tape),
// and downloaded as the same bytes. Shown under the picture while a tape is
// watched.
import { flightState, on, shown } from './run.js';
import { createFlightsim, PROGRAM, runTool, SCENARIO_FOLDER } from './program.js';
import { download } from './send.js';

const TAPE_FOLDER = '/revisao';  // the tape replayed goes here, under its own name, and its CSV beside it
const region = document.getElementById('review');
const title = document.createElement('h2');
title.id = 'review-title';
title.textContent = 'Os números do voo';
const state = document.createElement('p');
state.id = 'review-state';
state.setAttribute('role', 'status');
const downloadButton = document.createElement('button');
downloadButton.id = 'download-csv';
downloadButton.type = 'button';
downloadButton.textContent = 'Baixar os números (CSV)';
downloadButton.title = 'Uma linha por quadro: o tempo, a posição, a direção, a velocidade, as taxas, a altura e a câmera';
region.setAttribute('aria-labelledby', title.id);

// The plots, over the tape's whole time, each with a cursor at the moment
// the picture shows, and the values there in words.
const PLOTS = [
  { label: 'altitude (m)', value: (row) => row.z_m },
  { label: 'sobre o terreno ou o oceano (m)', value: (row) => row.altura_m },
  { label: 'velocidade (m/passo)', value: (row) => row.vel_m_passo },
  { label: 'rolagem (graus/passo)', value: (row) => row.rolagem_graus_passo },
  { label: 'rumo (graus)', value: (row) => heading(row) },
];
const PLOT_HEIGHT = 48;  // CSS pixels
const plots = document.createElement('div');
plots.className = 'plots';
const readout = document.createElement('p');
readout.id = 'review-readout';
const figures = PLOTS.map((plot) => {
  const figure = document.createElement('figure');
  const caption = document.createElement('figcaption');
  caption.textContent = plot.label;
  const canvas = document.createElement('canvas');
  canvas.setAttribute('role', 'img');
  const cursor = document.createElement('div');
  cursor.className = 'cursor';
  figure.append(caption, canvas, cursor);
  plots.append(figure);
  return { figure, canvas, cursor };
});
plots.hidden = true;
const mapFigure = document.createElement('figure');
mapFigure.className = 'map';
const mapCaption = document.createElement('figcaption');
mapCaption.textContent = 'O caminho visto de cima, colorido pela altitude (azul baixo, vermelho alto); clique nele para ir ao momento';
mapFigure.append(mapCaption);
// The map's module, loaded with the first tape watched: a live flight never needs it.
let map = null;
mapFigure.hidden = true;
region.append(title, state, downloadButton, plots, readout, mapFigure);

// Compass heading of a row's direction, 0 .. 360 (0 north, +y; 90 east,
// +x), as the overlay gives it; NaN straight up or down.
function heading(row) {
  if (Math.hypot(row.direcao_x, row.direcao_y) < 1e-9) return NaN;
  const degrees = Math.atan2(row.direcao_x, row.direcao_y) * 180 / Math.PI;
  return degrees < 0 ? degrees + 360 : degrees;
}

// The CSV's rows as objects of numbers (an empty height: NaN).
export function parseTelemetry(bytes) {
  const lines = new TextDecoder().decode(bytes).split('\n');
  const names = lines[0].split(',');
  const rows = [];
  for (let k = 1; k < lines.length; ++k) {
    if (!lines[k]) continue;
    const fields = lines[k].split(','), row = {};
    names.forEach((name, column) => { row[name] = fields[column] === '' ? NaN : Number(fields[column]); });
    rows.push(row);
  }
  return rows;
}

// The row the picture shows at SECONDS of the tape: the last frame drawn
// by then (the first one before any).
export function rowAt(rows, seconds) {
  let low = 0, high = rows.length - 1;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (rows[middle].tempo_s <= seconds + 1e-9) low = middle; else high = middle - 1;
  }
  return rows[low];
}

// Every plot's value in ROW, as the readout says them.
export function plotValues(row) {
  return PLOTS.map((plot) => plot.value(row));
}

// One plot of ROWS' VALUE over the tape's time, the lowest and highest of
// each column of pixels drawn, so an hour's tape draws as fast as a minute's.
function drawPlot({ canvas }, rows, value) {
  const width = canvas.clientWidth || 400, ratio = window.devicePixelRatio || 1;
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(PLOT_HEIGHT * ratio);
  const context = canvas.getContext('2d');
  const values = rows.map(value).filter(Number.isFinite);
  const highest = values.length ? values.reduce((a, b) => Math.max(a, b)) : 0;
  const least = values.length ? values.reduce((a, b) => Math.min(a, b)) : 0;
  const span = highest - least || 1, end = rows[rows.length - 1].tempo_s || 1;
  const y = (v) => canvas.height - 2 - (v - least) / span * (canvas.height - 4);
  context.clearRect(0, 0, canvas.width, canvas.height);
  context.strokeStyle = '#1a5fb4';
  context.lineWidth = Math.max(1, ratio);
  const columns = canvas.width, low = new Float64Array(columns).fill(Infinity), high = new Float64Array(columns).fill(-Infinity);
  for (const row of rows) {
    const v = value(row);
    if (!Number.isFinite(v)) continue;
    const column = Math.min(columns - 1, Math.floor(row.tempo_s / end * (columns - 1)));
    low[column] = Math.min(low[column], v);
    high[column] = Math.max(high[column], v);
  }
  // One line through each column's lowest and highest: a paused stretch,
  // which draws no frames, is the straight line it held.
  context.beginPath();
  let started = false;
  for (let column = 0; column < columns; ++column) {
    if (low[column] === Infinity) continue;
    if (!started) context.moveTo(column + 0.5, y(low[column]));
    started = true;
    context.lineTo(column + 0.5, y(low[column]));
    context.lineTo(column + 0.5, y(high[column]));
  }
  context.stroke();
  canvas.setAttribute('aria-label', values.length ? 'de ' + least.toFixed(1) + ' a ' + highest.toFixed(1) : 'sem valores');
}

// The cursors, the map and the readout at the moment the picture shows.
function showMoment(rows, seconds) {
  const row = rowAt(rows, seconds), end = rows[rows.length - 1].tempo_s || 1;
  if (map) map.showMapMoment(row);
  for (const { cursor } of figures) cursor.style.left = (Math.min(1, row.tempo_s / end) * 100) + '%';
  const words = plotValues(row).map((v, k) => PLOTS[k].label.replace(/ \(.*/, '') + ' ' +
    (Number.isFinite(v) ? v.toFixed(2) : '—'));
  readout.textContent = 'Quadro ' + row.quadro + ', ' + row.tempo_s.toFixed(2) + ' s: ' + words.join('; ');
}

// The CSV's name for a tape's: its own without .fita.
export const csvName = (tapeName) => tapeName.replace(/\.fita$/, '') + '.csv';

// The telemetry of TAPE (bytes, the file NAME) over FILES: {bytes, lines},
// or {error} with what the program said.
export async function telemetryOf(files, tape, name) {
  const csv = csvName(name);
  const run = await runTool(createFlightsim, PROGRAM, { [TAPE_FOLDER]: { [name]: tape }, ['/' + SCENARIO_FOLDER]: files },
                            ['--replay', name, '--telemetry', csv, '/' + SCENARIO_FOLDER]);
  const path = TAPE_FOLDER + '/' + csv;
  if (!run.FS.analyzePath(path).exists) return { error: run.err.join(' ') || 'o programa não gravou os números' };
  return { bytes: run.FS.readFile(path), warnings: run.err };
}

// The run being reviewed, and its telemetry once computed.
let reviewed = null;

function frameCount(bytes) {
  let lines = 0;
  for (const byte of bytes) if (byte === 10) ++lines;
  return Math.max(0, lines - 1);
}

async function review(run) {
  const name = run.tapePath.slice(1);
  const entry = reviewed = { run, name, telemetry: null };
  downloadButton.disabled = true;
  state.textContent = 'Calculando os números do voo, quadro a quadro…';
  const telemetry = await telemetryOf(run.files, run.tape, name);
  if (reviewed !== entry) return;
  entry.telemetry = telemetry;
  if (telemetry.error) {
    state.textContent = 'Os números do voo não puderam ser calculados: ' + telemetry.error;
    return;
  }
  state.textContent = frameCount(telemetry.bytes) + ' quadros, cada um com o tempo, a posição, a direção, a ' +
    'velocidade, as taxas, a altura e a câmera; abre numa planilha.';
  downloadButton.disabled = false;
  const rows = parseTelemetry(telemetry.bytes);
  if (!rows.length) return;  // no frame: nothing to plot
  entry.rows = rows;
  plots.hidden = false;
  PLOTS.forEach((plot, k) => drawPlot(figures[k], entry.rows, plot.value));
  if (!map) {
    map = await import('./map.js');
    mapFigure.append(map.mapCanvas);
    map.mapCanvas.addEventListener('pointerdown', (event) => seekTo(map.rowAtPointer(event)));
  }
  if (reviewed !== entry) return;
  if (run.program._pageMapPlace(0) !== -1) {
    mapFigure.hidden = false;
    map.drawMap(run.program, entry.rows);
  }
  showMoment(entry.rows, 0);
}

on('run', (run) => {
  region.hidden = !run.watching;
  plots.hidden = true;
  mapFigure.hidden = true;
  if (map) map.clearMap();
  readout.textContent = '';
  reviewed = null;
  if (run.watching) review(run);
});

// The cursor follows the picture, once for each frame the browser paints.
let momentAsked = false;
on('frame', (run) => {
  if (momentAsked || !reviewed || reviewed.run !== run || !reviewed.rows) return;
  momentAsked = true;
  requestAnimationFrame(() => {
    momentAsked = false;
    if (reviewed && reviewed.rows) showMoment(reviewed.rows, flightState().seconds || 0);
  });
});

downloadButton.addEventListener('click', () => {
  if (reviewed && reviewed.telemetry && reviewed.telemetry.bytes) download(csvName(reviewed.name), reviewed.telemetry.bytes);
});

// The watched tape at the frame of ROW, and the cursors there at once.
function seekTo(row) {
  const run = shown();
  if (!row || !reviewed || !reviewed.rows || reviewed.run !== run || !run.program._pageGoToFrame(row.quadro)) return;
  showMoment(reviewed.rows, row.tempo_s);
}

// The row at a plot's pointer: the frame nearest the moment its x stands for.
export function rowAtPlotX(rows, fraction) {
  const seconds = Math.min(1, Math.max(0, fraction)) * (rows[rows.length - 1].tempo_s || 1);
  const after = rows.findIndex((row) => row.tempo_s >= seconds);
  if (after <= 0) return rows[after < 0 ? rows.length - 1 : 0];
  return seconds - rows[after - 1].tempo_s <= rows[after].tempo_s - seconds ? rows[after - 1] : rows[after];
}

// A click or a drag on a plot seeks to the moment under the pointer.
function seekAtPlot(event) {
  if (!reviewed || !reviewed.rows || (event.type === 'pointermove' && !event.buttons)) return;
  const box = event.currentTarget.getBoundingClientRect();
  seekTo(rowAtPlotX(reviewed.rows, (event.clientX - box.left) / box.width));
}
for (const { canvas } of figures)
  for (const kind of ['pointerdown', 'pointermove']) canvas.addEventListener(kind, seekAtPlot);
