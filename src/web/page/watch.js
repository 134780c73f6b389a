// Watching a tape in the page as the window replay does: the program started
// with --replay and --speed, the speed a control, t taking the flight over.
import { fly, on, shown } from './run.js';
import { SCENARIO_FOLDER, TAPE } from './program.js';

const SPEEDS = [0.25, 0.5, 1, 2, 4, 8];
const speedControl = document.getElementById('speed');

function showSpeed(speed) {
  if (!SPEEDS.includes(speed) && ![...speedControl.options].some((option) => Number(option.value) === speed)) {
    const option = document.createElement('option');
    option.value = option.textContent = String(speed);
    speedControl.appendChild(option);
  }
  speedControl.value = String(speed);
}

// Plays TAPE (bytes), the file NAME, over FILES at SPEED taped ticks per
// tick (by default the control's), the choice showing SHOWN (by default as
// fly() has it).
export function watchTape(files, tape, { speed = Number(speedControl.value), shown = null, name = TAPE } = {}) {
  showSpeed(speed);
  return fly(files, { options: ['--replay', name, '--speed', String(speed)], tape, tapeName: name, shown });
}

// The name a tape the user chose keeps beside the scenario, which the
// program's words give: the file's own, unless the root of the program's file
// system has it already (the runtime's folders, the scenario's) or it reads
// as one of the run's options.
export const chosenTapeName = (name) =>
  ['tmp', 'home', 'dev', 'proc', SCENARIO_FOLDER].includes(name) || name.startsWith('-') || name === '' ? TAPE : name;

// The speed of the tape being watched; 1 for anything else.
export function watchedSpeed() {
  const run = shown();
  return run && run.watching ? Number(run.options[run.options.indexOf('--speed') + 1]) : 1;
}

for (const speed of SPEEDS) {
  const option = document.createElement('option');
  option.value = option.textContent = String(speed);
  speedControl.appendChild(option);
}
speedControl.value = '1';
// Another speed: a tape still playing plays on at it from the next tick; one
// that has ended or been taken over plays again from its start.
speedControl.addEventListener('change', () => {
  const run = shown();
  if (!run || !run.watching) return;
  const speed = Number(speedControl.value);
  if (!run.ended && run.program._pageChangeSpeed(speed)) run.options[run.options.indexOf('--speed') + 1] = String(speed);
  else watchTape(run.files, run.tape, { speed, name: run.tapePath.slice(1) });
});
// The speed shows only while a tape is watched.
on('run', (run) => { document.getElementById('speed-control').hidden = !run.watching; });
