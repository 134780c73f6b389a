// The path from above, in the review: the terrain's height bands in the
// program's own colours (read from the program), the ocean's rectangle and
// what shows beyond it, as the program draws them, the
// path of each aircraft flown coloured by altitude, and the current
// aircraft's place at the player's moment. A click on the path seeks to the
// nearest moment. North is up; one scale for east and north.
const SIZE = 320;       // CSS pixels, the map's width and height at most
const MARGIN = 8;       // CSS pixels round the terrain and the path
const NEAR = 24;        // CSS pixels: a click farther from the path seeks nowhere
const BAND_OCEAN = 5;   // the program's band number of the ocean's colour (its band count)
const BACKGROUND = 6;   // and of what shows beyond the ocean's rectangle and the terrain

export const mapCanvas = document.createElement('canvas');
mapCanvas.id = 'review-map';
mapCanvas.setAttribute('role', 'img');
mapCanvas.setAttribute('aria-label', 'O caminho visto de cima');

let view = null;  // {west, north, scale (CSS pixels per metre), rows, terrain}

// The map is read back (getImageData) once drawn and put again at each
// moment: it and the terrain's image drawn into it are kept in memory, not
// on the graphics card, whose read back waits for the picture's WebGL work
// (seconds on a software renderer while a tape plays).
const mapContext = () => mapCanvas.getContext('2d', { willReadFrequently: true });

// The colour of the program's band K as CSS.
function bandColour(flightsim, k) {
  const channel = (c) => Math.round(flightsim._pageBandColour(k, c) * 255);
  return 'rgb(' + channel(0) + ',' + channel(1) + ',' + channel(2) + ')';
}

// An altitude's colour, from blue (the lowest of the path) to red (its highest).
const altitudeColour = (fraction) => 'hsl(' + Math.round(240 * (1 - fraction)) + ',90%,45%)';

// The terrain as one pixel a cell, drawn once and scaled.
function terrainImage(flightsim, cellsX, cellsY) {
  const image = document.createElement('canvas');
  image.width = Math.max(1, cellsX);
  image.height = Math.max(1, cellsY);
  const context = image.getContext('2d', { willReadFrequently: true });
  const colours = [0, 1, 2, 3, 4, BAND_OCEAN].map((k) => bandColour(flightsim, k));
  for (let i = 0; i < cellsX; ++i)
    for (let j = 0; j < cellsY; ++j) {
      context.fillStyle = colours[flightsim._pageMapBand(i, j)];
      context.fillRect(i, cellsY - 1 - j, 1, 1);
    }
  return image;
}

// The map's place of metres (x east, y north), in CSS pixels.
export const project = (v, x, y) => [(x - v.west) * v.scale, (v.north - y) * v.scale];

// Draws the map of ROWS (the telemetry) over the flight of FLIGHTSIM.
export function drawMap(flightsim, rows) {
  const place = (k) => flightsim._pageMapPlace(k);
  const terrain = { west: place(0), south: place(1), cellsX: place(2), cellsY: place(3) };
  let west = terrain.west, east = terrain.west + terrain.cellsX, south = terrain.south, north = terrain.south + terrain.cellsY;
  for (const row of rows) {
    west = Math.min(west, row.x_m); east = Math.max(east, row.x_m);
    south = Math.min(south, row.y_m); north = Math.max(north, row.y_m);
  }
  const span = Math.max(east - west, north - south, 1);
  const scale = (SIZE - 2 * MARGIN) / span;
  const width = Math.ceil((east - west) * scale + 2 * MARGIN), height = Math.ceil((north - south) * scale + 2 * MARGIN);
  const v = view = { west: west - MARGIN / scale, north: north + MARGIN / scale, scale, rows, width };
  const ratio = window.devicePixelRatio || 1;
  mapCanvas.width = Math.round(width * ratio);
  mapCanvas.height = Math.round(height * ratio);
  mapCanvas.style.width = width + 'px';
  Object.assign(mapCanvas.dataset, { west: v.west, north: v.north, scale });
  const context = mapContext();
  context.setTransform(ratio, 0, 0, ratio, 0, 0);
  // As the program draws it: the ocean a rectangle, nothing beyond it.
  context.fillStyle = bandColour(flightsim, BACKGROUND);
  context.fillRect(0, 0, width, height);
  const [oceanLeft, oceanTop] = project(v, place(4), place(7)), [oceanRight, oceanBottom] = project(v, place(5), place(6));
  context.fillStyle = bandColour(flightsim, BAND_OCEAN);
  context.fillRect(oceanLeft, oceanTop, oceanRight - oceanLeft, oceanBottom - oceanTop);
  if (terrain.cellsX > 0 && terrain.cellsY > 0) {
    context.imageSmoothingEnabled = false;
    const [left, top] = project(v, terrain.west, terrain.south + terrain.cellsY);
    context.drawImage(terrainImage(flightsim, terrain.cellsX, terrain.cellsY), left, top,
                      terrain.cellsX * scale, terrain.cellsY * scale);
  }
  v.background = context.getImageData(0, 0, mapCanvas.width, mapCanvas.height);
  drawPaths(context, v);
  v.drawn = context.getImageData(0, 0, mapCanvas.width, mapCanvas.height);
  mapCanvas.setAttribute('aria-label', 'O caminho visto de cima: do oeste ' + Math.round(west) + ' m ao leste ' +
    Math.round(east) + ' m, do sul ' + Math.round(south) + ' m ao norte ' + Math.round(north) + ' m');
}

// Each aircraft's path, one segment a frame, coloured by its altitude in
// COLOURS steps (a run of segments of one step is one line, so an hour's
// tape draws as fast as a minute's); a new aircraft starts a path of its own.
const COLOURS = 32;
function drawPaths(context, v) {
  const heights = v.rows.map((row) => row.z_m).filter(Number.isFinite);
  const low = heights.reduce((a, b) => Math.min(a, b), Infinity);
  const span = heights.reduce((a, b) => Math.max(a, b), -Infinity) - low || 1;
  const step = (row) => Math.round((row.z_m - low) / span * (COLOURS - 1));
  context.lineWidth = 2;
  context.lineCap = 'round';
  context.lineJoin = 'round';
  let drawing = -1;
  for (let k = 1; k < v.rows.length; ++k) {
    const before = v.rows[k - 1], row = v.rows[k];
    if (before.nave !== row.nave) continue;
    const colour = step(row);
    if (colour !== drawing || v.rows[k - 2] !== undefined && v.rows[k - 2].nave !== before.nave) {
      if (drawing >= 0) context.stroke();
      drawing = colour;
      context.strokeStyle = altitudeColour(colour / (COLOURS - 1));
      context.beginPath();
      context.moveTo(...project(v, before.x_m, before.y_m));
    }
    context.lineTo(...project(v, row.x_m, row.y_m));
  }
  if (drawing >= 0) context.stroke();
}

// The current aircraft's place in ROW, over the drawn paths.
export function showMapMoment(row) {
  if (!view || !view.drawn) return;
  const context = mapContext();
  const ratio = window.devicePixelRatio || 1;
  context.putImageData(view.drawn, 0, 0);
  const [x, y] = project(view, row.x_m, row.y_m);
  context.setTransform(ratio, 0, 0, ratio, 0, 0);
  context.beginPath();
  context.arc(x, y, 6, 0, 2 * Math.PI);
  context.fillStyle = '#fff';
  context.fill();
  context.lineWidth = 2;
  context.strokeStyle = '#000';
  context.stroke();
}

// The row of the path nearest the pointer of EVENT (on a narrow screen the
// map is shown smaller than drawn), or null when the path is farther than NEAR.
export function rowAtPointer(event) {
  if (!view) return null;
  const box = mapCanvas.getBoundingClientRect(), shrink = view.width / box.width;
  const x = (event.clientX - box.left) * shrink, y = (event.clientY - box.top) * shrink;
  let best = null, bestDistance = NEAR;
  for (const row of view.rows) {
    const [px, py] = project(view, row.x_m, row.y_m);
    const distance = Math.hypot(px - x, py - y);
    if (distance < bestDistance) { bestDistance = distance; best = row; }
  }
  return best;
}

export function clearMap() { view = null; }
