// Comparing tapes of one scenario with the one watched: each other tape is
// replayed once by the watching program without a window, which draws its
// current aircraft as a ghost in the tape's colour at the moment the picture
// shows; its numbers (the telemetry, as the desktop writes it) draw its line
// on the plots and its path on the map. A legend names the tapes, each with
// its number, colour and dash, and says at which frame each one parts from
// the watched one, a button seeking there. Loaded when the first tape is
// compared; the tapes stay with their run (run.compared), for its link.
import { on, shown } from './run.js';
import { redrawReview, reviewedRows, rowAt, seekTo, takenRows, titledPart, WATCHED_COLOUR } from './review.js';

// Two flights part at the first frame of the watched one at which the
// other's current aircraft, at the same moment (its last frame drawn by
// then), is farther than this from the watched one's.
export const PARTING_METRES = 1;
// What one page compares at most: thirty tapes of a class, and room to spare.
export const COMPARED_LIMIT = 60;
const FOLDER = '/comparar';  // the program's: tape K as K.fita

// Each compared tape's colour (the picture's ghost, the plots' line, the
// map's path) and, after every six, the next dash: told apart by more than
// colour, and by the number the legend and the map give each tape.
const COLOURS = [
  ['#8000ff', 'violeta'], ['#008080', 'verde-azulado'], ['#d000d0', 'magenta'],
  ['#000000', 'preta'], ['#9a5800', 'marrom'], ['#ff8c00', 'laranja'],
];
const DASHES = [[[], 'solid', 'contínua'], [[6, 3], 'dashed', 'tracejada'], [[1.5, 2.5], 'dotted', 'pontilhada']];

// The look of the compared tape of index K (0 for the first compared):
// {colour, colourName, dash, border (its CSS border style), dashName, number}.
export function lookOf(k) {
  const [colour, colourName] = COLOURS[k % COLOURS.length];
  const [dash, border, dashName] = DASHES[Math.floor(k / COLOURS.length) % DASHES.length];
  return { colour, colourName, dash, border, dashName, number: k + 2 };
}

const distance = (a, b) => Math.hypot(a.x_m - b.x_m, a.y_m - b.y_m, a.z_m - b.z_m);

// The row of FIRST (the watched tape's telemetry) at which OTHER parts from
// it, or null when it never does while FIRST lasts.
export function partingRow(first, other, metres = PARTING_METRES) {
  for (const row of first) if (distance(row, rowAt(other, row.tempo_s)) > metres) return row;
  return null;
}

// Seconds as the player bar says them.
const seconds = (value) => value.toFixed(2).replace('.', ',') + ' s';

const region = document.getElementById('review');
const section = document.createElement('section');
section.id = 'compare';
section.setAttribute('aria-labelledby', 'compare-title');
const { title, state } = titledPart('h3', 'compare', 'Fitas comparadas');
const legend = document.createElement('ol');
legend.id = 'compare-legend';
const clearButton = document.createElement('button');
clearButton.type = 'button';
clearButton.id = 'compare-clear';
clearButton.textContent = 'Tirar as fitas comparadas';
section.append(title, state, legend, clearButton);
section.hidden = true;
region.querySelector('.review-actions').after(section);

function swatch(colour, border) {
  const mark = document.createElement('span');
  mark.className = 'swatch';
  mark.setAttribute('aria-hidden', 'true');
  mark.style.borderTopColor = colour;
  mark.style.borderTopStyle = border;
  return mark;
}

function legendLine(...parts) {
  const item = document.createElement('li');
  item.append(...parts);
  return item;
}

// The legend of RUN's tapes: the watched one, then each compared one with
// where it parts.
function showLegend(run) {
  const tapes = run.compared || [];
  section.hidden = tapes.length === 0 && !state.textContent;
  legend.replaceChildren();
  clearButton.hidden = tapes.length === 0;
  if (!tapes.length) return;
  legend.append(legendLine(swatch(WATCHED_COLOUR, 'solid'), '1. ' + run.tapePath.slice(1) +
    ': a assistida (a nave vermelha na imagem, a linha azul contínua, o caminho colorido pela altitude no mapa)'));
  for (const tape of tapes) {
    const words = tape.number + '. ' + tape.name + ' (nave e linha ' + tape.colourName + ', ' + tape.dashName + '): ';
    if (!tape.parting) {
      legend.append(legendLine(swatch(tape.colour, tape.border), words + 'não se separa da 1 (a menos de ' +
        PARTING_METRES + ' m dela em todos os quadros)'));
      continue;
    }
    const go = document.createElement('button');
    go.type = 'button';
    go.className = 'parting';
    go.textContent = 'Ir ao quadro ' + tape.parting.quadro;
    go.setAttribute('aria-label', 'Ir ao quadro ' + tape.parting.quadro + ', onde a ' + tape.number + ' se separa da 1');
    go.addEventListener('click', () => seekTo(tape.parting));
    legend.append(legendLine(swatch(tape.colour, tape.border), words + 'separa-se da 1 no quadro ' +
      tape.parting.quadro + ', aos ' + seconds(tape.parting.tempo_s) + ' ', go));
  }
}

const channels = (css) => [1, 3, 5].map((at) => parseInt(css.slice(at, at + 2), 16) / 255);

// Why the program refused a tape, from what pageAddGhost gave back.
const REFUSALS = {
  '-1': 'não é uma fita que o programa lê',
  '-2': 'é de outro cenário: não foi gravada sobre os arquivos da fita assistida',
  '-3': 'a fita assistida já não toca (foi assumida, ou o programa acabou)',
};

// TAPE ({name, bytes}) compared in RUN with LOOK, through the program's
// files numbered K: its entry, or {refusal} in words.
function addTape(run, tape, k, look, first) {
  const program = run.program;
  if (!program.FS.analyzePath(FOLDER).exists) program.FS.mkdir(FOLDER);
  const tapeFile = FOLDER + '/' + k + '.fita';
  program.FS.writeFile(tapeFile, tape.bytes);
  const [red, green, blue] = channels(look.colour);
  const made = program._pageAddGhost(k, red, green, blue);
  program.FS.unlink(tapeFile);
  if (made < 0) return { refusal: REFUSALS[made] || 'o programa não a leu' };
  const rows = takenRows(program, made);  // the ghost's numbers, taken as it was replayed
  return { ...tape, ...look, rows, parting: rows.length ? partingRow(first, rows) : null };
}

// The picture drawn again with the ghosts, where the tape does not move.
function drawAgain(program) {
  if (program._pageTapePlace(4) === 1 || program._pageTapePlace(5) === 1)
    program._pageGoToFrame(program._pageTapePlace(0));
}

const nextPaint = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

// TAPES ([{name, bytes}]) compared with the tape watched now, one after
// another, what happens said as it goes; a refused one is said and left out.
export async function compareTapes(tapes) {
  const run = shown();
  section.hidden = false;
  if (!run || !run.watching || run.ended) {
    state.textContent = 'Assista a uma fita para comparar outras com ela: nada foi comparado.';
    return;
  }
  state.textContent = 'Calculando os números da fita assistida…';
  const first = await reviewedRows(run);
  if (shown() !== run) return;
  if (!first) {
    state.textContent = 'Os números da fita assistida não puderam ser calculados: nada foi comparado.';
    return;
  }
  run.compared ??= [];
  const refused = [];
  for (const [k, tape] of tapes.entries()) {
    if (run.compared.length >= COMPARED_LIMIT) {
      refused.push('"' + tape.name + '": já há ' + COMPARED_LIMIT + ' fitas comparadas, o máximo');
      continue;
    }
    state.textContent = 'Comparando "' + tape.name + '" (' + (k + 1) + ' de ' + tapes.length + ')…';
    await nextPaint();
    if (shown() !== run || run.ended) return;
    run.filesMade = (run.filesMade || 0) + 1;
    const added = addTape(run, tape, run.filesMade, lookOf(run.compared.length), first);
    if (added.refusal) refused.push('"' + tape.name + '" ' + added.refusal);
    else run.compared.push(added);
  }
  state.textContent = run.compared.length + (run.compared.length === 1 ? ' fita comparada' : ' fitas comparadas') +
    ' com a assistida; separar-se é estar a mais de ' + PARTING_METRES + ' m da nave dela no mesmo momento.' +
    (refused.length ? ' Não comparadas: ' + refused.join('; ') + '.' : '');
  showLegend(run);
  redrawReview();
  drawAgain(run.program);
}

clearButton.addEventListener('click', () => {
  const run = shown();
  if (!run || !run.compared) return;
  run.compared = [];
  run.program._pageClearGhosts();
  state.textContent = 'Nenhuma fita comparada.';
  showLegend(run);
  redrawReview();
  drawAgain(run.program);
});

// A run that watches the same tape again (another speed after its end, or
// Assistir) compares the same tapes; any other run, none.
let lastRun = null;
const sameBytes = (a, b) => a && b && a.length === b.length && a.every((byte, k) => byte === b[k]);
on('run', (run) => {
  const before = lastRun;
  lastRun = run;
  state.textContent = '';
  showLegend(run);
  if (run.watching && before && before.compared && before.compared.length && sameBytes(before.tape, run.tape))
    compareTapes(before.compared.map(({ name, bytes }) => ({ name, bytes })));
});
lastRun = shown();
