// The review of the tape being watched: its numbers frame by frame, as
// `flightsim --replay TAPE --telemetry FILE.csv` writes them on the desktop,
// computed by replaying the tape without a window (nothing new in the tape),
// and downloaded as the same bytes. Shown under the picture while a tape is
// watched.
import { on } from './run.js';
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
region.append(title, state, downloadButton);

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
}

on('run', (run) => {
  region.hidden = !run.watching;
  reviewed = null;
  if (run.watching) review(run);
});

downloadButton.addEventListener('click', () => {
  if (reviewed && reviewed.telemetry && reviewed.telemetry.bytes) download(csvName(reviewed.name), reviewed.telemetry.bytes);
});
