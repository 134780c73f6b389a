// What is happening, in words, beside the picture: flying and recording
// (with the time recorded), paused, watching a tape (its time and length),
// flown on from a tape, ended; and what to do next. Read from the run four
// times a second while it runs (its time shows whole seconds), not at each
// of its frames, which would cost the flight's pace.
import { flightState, on } from './run.js';

const statusLine = document.getElementById('status');
const nextStep = document.getElementById('next-step');

// 75.4 s as "1:15".
export function clockTime(seconds) {
  const whole = Math.floor(seconds);
  return Math.floor(whole / 60) + ':' + String(whole % 60).padStart(2, '0');
}

const RESUME = 'o botão direito do mouse sobre a imagem (num toque: dois dedos, ou um toque longo) continua.';

// The words for STATE (as flightState gives it): [what happens, what next].
export function stateWords(state) {
  const time = clockTime(state.seconds || 0);
  const tape = clockTime(state.tapeSeconds || 0);
  switch (state.mode) {
    case 'none':
    case 'starting':
      return ['Começando…', 'O voo começa assim que o programa chegar.'];
    case 'flying':
      return state.paused ? ['Pausado — gravando o voo: ' + time, 'Pausado: ' + RESUME]
                          : ['Voando — gravando o voo: ' + time, 'q termina o voo; Enviar manda o voo gravado.'];
    case 'watching':
      return [(state.paused ? 'Assistindo a uma fita (pausada): ' : 'Assistindo a uma fita: ') + time + ' de ' + tape,
              't assume os controles e segue voando dali; q sai.'];
    case 'watched':
      return ['A fita acabou: ' + tape + ' de ' + tape, 'Assistir vê de novo; t assume os controles e segue voando.'];
    case 'taken':
      return [(state.paused ? 'Assumido e pausado: ' : 'Assumido: voando a partir da fita, ') + time,
              state.paused ? 'Pausado: ' + RESUME : 'q termina; Voar recomeça o cenário.'];
    case 'ended':
      return state.watching && !state.takenOver ?
        ['Terminado: a fita parou em ' + time + '.', 'Assistir vê de novo; Voar voa o cenário.'] :
        ['Terminado: voo de ' + time + ' gravado.', 'Enviar manda este voo; Voar voa de novo; Baixar a fita guarda-a.'];
    case 'no-webgl':
      return ['Sem WebGL: o programa não desenha.', 'O aviso abaixo da imagem diz o que tentar.'];
    default:
      return ['', ''];
  }
}

function show() {
  const [what, next] = stateWords(flightState());
  if (statusLine.textContent !== what) statusLine.textContent = what;
  if (nextStep.textContent !== next) nextStep.textContent = next;
}

show();
let timer = null;
on('run', () => {
  show();
  clearInterval(timer);
  timer = setInterval(show, 250);
});
on('end', () => {
  clearInterval(timer);
  timer = null;
  show();
});
