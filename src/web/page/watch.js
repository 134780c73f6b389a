// Watching a tape in the page as the window replay does: the program started
// with --replay and --speed, the speed a control, t taking the flight over.
'use strict';

const SPEEDS = [0.25, 0.5, 1, 2, 4, 8];

// What is on screen, as every run of the page announces it: its files, its
// options, the tape it plays (if any) and where the tape is in its files.
let shownRun = null;
document.addEventListener('flightsim-run', (event) => { shownRun = event.detail; });

const isWatching = (run) => run && run.options[0] === '--replay' && !run.options.includes('--verify');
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
// tick, the choice showing SHOWN (by default as fly() has it).
function watchTape(files, tape, speed, shown = null, name = TAPE) {
  showSpeed(speed);
  return fly(files, ['--replay', name, '--speed', String(speed)], tape, shown, name);
}

// The name a tape the user chose keeps beside the scenario, which the
// program's words give: the file's own, unless the root of the program's file
// system has it already (the runtime's folders, the scenario's) or it reads
// as one of the run's options.
const chosenTapeName = (name) => ['tmp', 'home', 'dev', 'proc', SCENARIO_FOLDER].includes(name) || name.startsWith('-') ?
  TAPE : name;

// The speed of the tape being watched; 1 for anything else.
const watchedSpeed = () => isWatching(shownRun) ? Number(shownRun.options[shownRun.options.indexOf('--speed') + 1]) : 1;

for (const speed of SPEEDS) {
  const option = document.createElement('option');
  option.value = option.textContent = String(speed);
  speedControl.appendChild(option);
}
speedControl.value = '1';
// Another speed: a tape still playing plays on at it from the next tick; one
// that has ended or been taken over plays again from its start.
speedControl.addEventListener('change', () => {
  if (!isWatching(shownRun)) return;
  const speed = Number(speedControl.value);
  if (window.flightsim._pageChangeSpeed(speed)) shownRun.options[shownRun.options.indexOf('--speed') + 1] = String(speed);
  else watchTape(shownRun.files, shownRun.tape, speed, null, shownRun.tapePath.slice(1));
});
document.getElementById('watch').addEventListener('change', async (event) => {
  if (!event.target.files[0]) return;
  notice.textContent = '';
  const file = event.target.files[0];
  await watchTape(shownRun ? shownRun.files : {}, new Uint8Array(await file.arrayBuffer()), Number(speedControl.value),
                  null, chosenTapeName(file.name));
  event.target.value = '';
});
