// The review of the tape being watched: its numbers frame by frame, as
// `flightsim --replay TAPE --telemetry FILE.csv` writes them on the desktop,
// taken by the watching program as it replays the tape for its timeline
// (nothing new in the tape, and no replay of the review's own), and
// downloaded as the same bytes. Shown under the picture while a tape is
// watched.
import { flightState, on, shown } from './run.js';
import { createFlightsim, PROGRAM, runTool, SCENARIO_FOLDER } from './program.js';
import { download } from './send.js';

const TAPE_FOLDER = '/revisao';  // the tape replayed goes here, under its own name, and its CSV beside it
// A part of the review: its heading (tag LEVEL, the words HEADING) and its
// status line, read out as it changes, their ids ID-title and ID-state.
export function titledPart(level, id, heading) {
  const title = document.createElement(level);
  title.id = id + '-title';
  title.textContent = heading;
  const state = document.createElement('p');
  state.id = id + '-state';
  state.setAttribute('role', 'status');
  return { title, state };
}

const region = document.getElementById('review');
const { title, state } = titledPart('h2', 'review', 'Os números do voo');
const downloadButton = document.createElement('button');
downloadButton.id = 'download-csv';
downloadButton.type = 'button';
downloadButton.textContent = 'Baixar os números (CSV)';
downloadButton.title = 'Uma linha por quadro: o tempo, a posição, a direção, a velocidade, as taxas, a altura e a câmera';
region.setAttribute('aria-labelledby', title.id);
// Tapes compared with it: compare.js, loaded when the first is chosen.
const compareButton = document.createElement('button');
compareButton.id = 'compare-button';
compareButton.type = 'button';
compareButton.textContent = 'Comparar com outras fitas…';
compareButton.title = 'Fitas do mesmo cenário, cada nave em sua cor';
const comparePicker = document.createElement('input');
comparePicker.type = 'file';
comparePicker.multiple = true;
comparePicker.hidden = true;
comparePicker.setAttribute('aria-label', 'Fitas a comparar');
compareButton.addEventListener('click', () => comparePicker.click());
comparePicker.addEventListener('change', async () => {
  const tapes = await Promise.all([...comparePicker.files].map(async (file) =>
    ({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) })));
  comparePicker.value = '';
  if (tapes.length) await (await import('./compare.js')).compareTapes(tapes);
});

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
const actions = document.createElement('p');
actions.className = 'review-actions';
actions.append(downloadButton, compareButton, comparePicker);
region.append(title, state, actions, plots, readout, mapFigure);

// Compass heading of a row's direction, 0 .. 360 (0 north, +y; 90 east,
// +x), as the overlay gives it; NaN straight up or down.
function heading(row) {
  if (Math.hypot(row.direcao_x, row.direcao_y) < 1e-9) return NaN;
  const degrees = Math.atan2(row.direcao_x, row.direcao_y) * 180 / Math.PI;
  return degrees < 0 ? degrees + 360 : degrees;
}

// The rows of NUMBERS (a Float64Array, a frame after another), each a view
// of its frame's numbers with a property for each of the CSV's header NAMES,
// the values its text reads back as. A view, not an object holding fifteen
// numbers: an hour of frames would be five million numbers to make, and to
// collect, before the first plot.
function rowsOf(names, numbers) {
  const row = rowOf(names);
  const rows = new Array(Math.floor(numbers.length / names.length));
  for (let k = 0; k < rows.length; ++k) rows[k] = new row(numbers, k * names.length);
  return rows;
}

// The kind of row of a header's NAMES, made once for each header.
const rowKinds = new Map();
function rowOf(names) {
  const key = names.join(',');
  if (rowKinds.has(key)) return rowKinds.get(key);
  class Row {
    constructor(numbers, at) {
      this.numbers = numbers;
      this.at = at;
    }
  }
  names.forEach((name, k) => Object.defineProperty(Row.prototype, name, {
    get() { return this.numbers[this.at + k]; }, enumerable: true }));
  rowKinds.set(key, Row);
  return Row;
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

// The tapes compared, kept by compare.js in the run (run.compared).
const comparedOf = (entry) => (entry && entry.run.compared) || [];
export const WATCHED_COLOUR = '#1a5fb4';  // the watched tape's line on the plots

// Every plot's value in ROW, as the readout says them.
export function plotValues(row) {
  return PLOTS.map((plot) => plot.value(row));
}

// VALUE's lowest and highest in each of COLUMNS columns over 0 .. END
// seconds: an hour's tape draws as fast as a minute's.
function columnRanges(rows, value, columns, end) {
  const low = new Float64Array(columns).fill(Infinity), high = new Float64Array(columns).fill(-Infinity);
  for (const row of rows) {
    const v = value(row);
    if (!Number.isFinite(v) || row.tempo_s > end) continue;
    const column = Math.min(columns - 1, Math.floor(row.tempo_s / end * (columns - 1)));
    low[column] = Math.min(low[column], v);
    high[column] = Math.max(high[column], v);
  }
  return { low, high };
}

// One line through each column's lowest and highest: a paused stretch,
// which draws no frames, is the straight line it held.
function strokeRanges(context, { low, high }, y) {
  context.beginPath();
  let started = false;
  for (let column = 0; column < low.length; ++column) {
    if (low[column] === Infinity) continue;
    if (!started) context.moveTo(column + 0.5, y(low[column]));
    started = true;
    context.lineTo(column + 0.5, y(low[column]));
    context.lineTo(column + 0.5, y(high[column]));
  }
  context.stroke();
}

// One plot of ROWS' VALUE, and the compared tapes', on one scale.
function drawPlot({ canvas }, rows, value) {
  const width = canvas.clientWidth || 400, ratio = window.devicePixelRatio || 1;
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(PLOT_HEIGHT * ratio);
  const context = canvas.getContext('2d');
  const end = rows[rows.length - 1].tempo_s || 1, columns = canvas.width;
  const lines = [{ rows, colour: WATCHED_COLOUR, dash: [] }, ...comparedOf(reviewed)].map((line) =>
    ({ ...line, ranges: columnRanges(line.rows, value, columns, end) }));
  let least = Infinity, highest = -Infinity;
  for (const { ranges } of lines)
    for (let column = 0; column < columns; ++column) {
      least = Math.min(least, ranges.low[column]);
      highest = Math.max(highest, ranges.high[column]);
    }
  const found = least <= highest;
  if (!found) least = highest = 0;
  const span = highest - least || 1;
  const y = (v) => canvas.height - 2 - (v - least) / span * (canvas.height - 4);
  context.clearRect(0, 0, canvas.width, canvas.height);
  // The compared tapes first, the watched one over them.
  for (const line of lines.slice(1).concat(lines.slice(0, 1))) {
    context.strokeStyle = line.colour;
    context.lineWidth = Math.max(1, ratio) * (line.rows === rows ? 1.5 : 1);
    context.setLineDash(line.dash.map((length) => length * ratio));
    strokeRanges(context, line.ranges, y);
  }
  context.setLineDash([]);
  canvas.setAttribute('aria-label', found ? 'de ' + least.toFixed(1) + ' a ' + highest.toFixed(1) : 'sem valores');
}

// The cursors, the map and the readout at the moment the picture shows.
function showMoment(rows, seconds) {
  const row = rowAt(rows, seconds), end = rows[rows.length - 1].tempo_s || 1;
  if (map) map.showMapMoment(row, comparedOf(reviewed).map((line) => ({ ...line, row: rowAt(line.rows, seconds) })));
  for (const { cursor } of figures) cursor.style.left = (Math.min(1, row.tempo_s / end) * 100) + '%';
  const words = plotValues(row).map((v, k) => PLOTS[k].label.replace(/ \(.*/, '') + ' ' +
    (Number.isFinite(v) ? v.toFixed(2) : '—'));
  readout.textContent = 'Quadro ' + row.quadro + ', ' + row.tempo_s.toFixed(2) + ' s: ' + words.join('; ');
}

// The CSV's name for the tape PROGRAM watches, the program's own rule (the
// desktop names each tape's CSV in a folder by it); '' when it watches none.
export const csvName = (program) => program.UTF8ToString(program._pageCsvName());

// The CSV of TAPE (bytes, the file NAME) over FILES, written as CSV (the
// name of the file it makes) by the program run as --replay NAME
// --telemetry CSV: the desktop's bytes, {bytes}, or {error} with what the
// program said.
export async function csvOf(files, tape, name, csv) {
  const run = await runTool(createFlightsim, PROGRAM, { [TAPE_FOLDER]: { [name]: tape }, ['/' + SCENARIO_FOLDER]: files },
                            ['--replay', name, '--telemetry', csv, '/' + SCENARIO_FOLDER]);
  const path = TAPE_FOLDER + '/' + csv;
  if (!run.FS.analyzePath(path).exists) return { error: run.err.join(' ') || 'o programa não gravou os números' };
  return { bytes: run.FS.readFile(path) };
}

// The rows of the telemetry PROGRAM took of TAPE (0 the watched one, K the
// K-th compared: _pageTelemetryNumbers), named by its CSV's header, each
// value the double its text reads back as; the program then lets its
// numbers go. Null when it has none (no tape watched).
export function takenRows(program, tape) {
  const frames = program._pageTelemetryFrames(tape);
  if (frames < 0) return null;
  const names = program.UTF8ToString(program._pageTelemetryHeader()).trim().split(',');
  // Copied out (one copy, of the memory as it is) before the program lets them go.
  const rows = rowsOf(names, new Float64Array(program.HEAPU8.buffer, program._pageTelemetryNumbers(tape),
                                              frames * names.length).slice());
  program._pageLetTelemetryGo(tape);
  return rows;
}

// The run being reviewed, and its telemetry once computed.
let reviewed = null;

// RUN's rows once computed; null without them.
export async function reviewedRows(run) {
  const entry = reviewed;
  if (!entry || entry.run !== run) return null;
  await entry.done;
  return reviewed === entry && entry.rows && entry.rows.length ? entry.rows : null;
}

// The plots and the map drawn again (a tape compared, or no more).
export function redrawReview() {
  if (!reviewed || !reviewed.rows || !reviewed.rows.length) return;
  PLOTS.forEach((plot, k) => drawPlot(figures[k], reviewed.rows, plot.value));
  if (map && !mapFigure.hidden) map.drawMap(reviewed.run.program, reviewed.rows, comparedOf(reviewed));
  showMoment(reviewed.rows, flightState().seconds || 0);
}

async function review(run) {
  const name = run.tapePath.slice(1);
  const entry = reviewed = { run, name, csv: null };
  entry.done = reviewing(entry);
}

async function reviewing(entry) {
  const { run } = entry;
  downloadButton.disabled = true;
  state.textContent = '';
  // The program starts as soon as its run is announced (run.js), and the
  // replay for its timeline takes the rows: they are there by the time this
  // goes on.
  await null;
  if (reviewed !== entry) return;
  const rows = takenRows(run.program, 0);
  if (!rows) {
    state.textContent = 'Os números do voo não puderam ser calculados: o programa não reproduziu a fita ' +
      '(os avisos abaixo da imagem dizem por quê).';
    return;
  }
  entry.csvName = csvName(run.program);
  state.textContent = rows.length + ' quadros, cada um com o tempo, a posição, a direção, a ' +
    'velocidade, as taxas, a altura e a câmera; abre numa planilha.';
  downloadButton.disabled = false;
  if (!rows.length) return;  // no frame: nothing to plot
  entry.rows = rows;
  plots.hidden = false;
  PLOTS.forEach((plot, k) => drawPlot(figures[k], entry.rows, plot.value));
  map = await mapLoaded();
  if (reviewed !== entry) return;
  if (run.program._pageMapPlace(0) !== -1) {
    mapFigure.hidden = false;
    map.drawMap(run.program, entry.rows, comparedOf(entry));
  }
  showMoment(entry.rows, 0);
}

// The map's module, loaded once however many reviews wait for it, its canvas
// placed and listened to once.
let mapLoading = null;
function mapLoaded() {
  mapLoading ??= import('./map.js').then((loaded) => {
    mapFigure.append(loaded.mapCanvas);
    loaded.mapCanvas.addEventListener('pointerdown', (event) => seekTo(loaded.rowAtPointer(event)));
    return loaded;
  });
  return mapLoading;
}

// Each run from the one this module was loaded for (main.js loads it with
// the first tape watched: a live flight never needs it).
export function showRun(run) {
  region.hidden = !run.watching;
  plots.hidden = true;
  mapFigure.hidden = true;
  if (map) map.clearMap();
  readout.textContent = '';
  reviewed = null;
  if (run.watching) review(run);
}
on('run', showRun);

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

// The CSV made when first asked for, the button busy meanwhile.
downloadButton.addEventListener('click', async () => {
  const entry = reviewed;
  if (!entry || downloadButton.disabled) return;
  if (!entry.csv) {
    downloadButton.disabled = true;
    downloadButton.textContent = 'Preparando o CSV…';
    entry.csv = await csvOf(entry.run.files, entry.run.tape, entry.name, entry.csvName);
    downloadButton.textContent = 'Baixar os números (CSV)';
    if (reviewed === entry) downloadButton.disabled = false;
  }
  if (entry.csv.bytes) download(entry.csvName, entry.csv.bytes);
  else state.textContent = 'O CSV não pôde ser feito: ' + entry.csv.error;
});

// The watched tape at the frame of ROW, and the cursors there at once.
export function seekTo(row) {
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
