// The player bar of a watched tape (docs/page.md): the program moves, the
// bar shows where the tape is; its keys are a video player's.
import { on, shown } from './run.js';

const bar = document.getElementById('player-bar');
const ACTION = { playOrPause: 1, secondBack: 2, secondOn: 3, frameBack: 4, frameOn: 5, start: 6, end: 7,
                 markerBack: 8, markerOn: 9 };
const KEYS = { ' ': 'playOrPause', ArrowLeft: 'secondBack', ArrowRight: 'secondOn', ',': 'frameBack', '.': 'frameOn',
               Home: 'start', End: 'end', PageUp: 'markerBack', PageDown: 'markerOn' };
const MARKER_WORDS = ['pausa', 'outra nave', 'outra câmera', 'controles assumidos'];

function element(tag, properties = {}, attributes = {}, ...children) {
  const made = Object.assign(document.createElement(tag), properties);
  for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
  made.append(...children);
  return made;
}
const button = (label, keyName, symbol) =>
  element('button', { type: 'button' }, { title: label + ' (' + keyName + ')', 'aria-label': label }, symbol);

const playButton = element('button', { type: 'button', id: 'player-play' });
const buttons = [
  [button('Marcador anterior', 'Page Up', '◀ marca'), 'markerBack'],
  [button('Quadro anterior', 'vírgula', '◀ quadro'), 'frameBack'],
  [playButton, 'playOrPause'],
  [button('Quadro seguinte', 'ponto', 'quadro ▶'), 'frameOn'],
  [button('Próximo marcador', 'Page Down', 'marca ▶'), 'markerOn'],
];
const seek = element('input', { type: 'range', id: 'player-seek', min: 0, step: 1, value: 0 },
                     { 'aria-label': 'Posição na fita: clique, arraste, ou as teclas de um tocador de vídeo' });
const ticks = element('div', { className: 'ticks' }, { 'aria-hidden': 'true' });
const time = element('span', { id: 'player-time' }, { role: 'status' });
const cut = element('span', { id: 'player-cut' });
bar.append(element('div', { className: 'player-buttons' }, {}, ...buttons.map(([made]) => made)),
           element('div', { className: 'player-track' }, {}, seek, ticks), time, cut);

const program = () => {
  const run = shown();
  return run && run.watching && !run.ended && run.program._pageTapePlace(0) >= 0 ? run.program : null;
};
const place = (flightsim, what) => flightsim._pageTapePlace(what);
const seconds = (ticks) => (ticks / 100).toFixed(2).replace('.', ',');

let marked = null;  // the program whose markers are drawn
function show() {
  const flightsim = program();
  bar.hidden = !flightsim;
  if (!flightsim) return;
  if (marked !== flightsim) {
    marked = flightsim;
    showMarkers(flightsim);
  }
  const frame = place(flightsim, 0), whole = place(flightsim, 1);
  const paused = place(flightsim, 4) === 1, atEnd = place(flightsim, 5) === 1, ended = place(flightsim, 6) === 1;
  const words = seconds(place(flightsim, 2)) + ' s de ' + seconds(place(flightsim, 3)) + ' s · quadro ' + frame +
    ' de ' + whole;
  if (time.textContent !== words) time.textContent = words;
  seek.max = String(whole);
  if (!seek.dragging) seek.value = String(frame);
  seek.setAttribute('aria-valuetext', words);
  const playWords = paused || atEnd ? 'Continuar' : 'Pausar';
  if (playButton.textContent !== playWords) {
    playButton.textContent = playWords;
    playButton.title = playWords + ' (espaço)';
  }
  cut.textContent = ended ? '' : 'A fita foi cortada: acaba aqui, sem a linha fim.';
}

function showMarkers(flightsim) {
  ticks.replaceChildren();
  const whole = place(flightsim, 1), count = place(flightsim, 7);
  for (let k = 0; k < count && whole > 0; ++k) {
    const frame = flightsim._pageTapeMarker(k, 0), kind = MARKER_WORDS[flightsim._pageTapeMarker(k, 1)];
    const tick = element('span', { className: 'tick' }, { title: kind + ' no quadro ' + frame });
    tick.style.left = (frame / whole * 100) + '%';
    ticks.append(tick);
  }
}

// A move is drawn at once, not through a redisplay: the run's listeners
// (the review's cursors, the bar) are told as of a frame.
function moved(flightsim) {
  if (flightsim.pageFrame) flightsim.pageFrame();
  else show();
}

function act(name) {
  const flightsim = program();
  if (flightsim) flightsim._pageTapeAction(ACTION[name]);
  if (flightsim) moved(flightsim); else show();
}

for (const [button, name] of buttons) button.addEventListener('click', () => act(name));
seek.addEventListener('input', () => {
  const flightsim = program();
  seek.dragging = true;
  if (flightsim) flightsim._pageGoToFrame(Number(seek.value));
  if (flightsim) moved(flightsim); else show();
});
seek.addEventListener('change', () => { seek.dragging = false; show(); });
seek.addEventListener('keydown', (event) => {
  const name = KEYS[event.key];
  if (!name || event.altKey || event.ctrlKey || event.metaKey) return;
  event.preventDefault();
  act(name);
});

let timer = null;
on('run', (run) => {
  clearInterval(timer);
  timer = run.watching ? setInterval(show, 100) : null;
  bar.hidden = true;
});
on('frame', show);
on('end', () => {
  clearInterval(timer);
  timer = null;
  bar.hidden = true;
});
