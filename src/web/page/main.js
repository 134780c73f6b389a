// The page: its toolbar (Voar, Abrir, Assistir, Enviar, the examples), the
// keys' list, the copy of the console and the check of a tape, over the
// modules that do the work; then what the address names is opened.
import { append } from './console_text.js';
import { EXAMPLES, exampleScenario, fly, on, OWN_FILES, shown, shownTape, shownTapePath, start } from './run.js';
import { createFlightsim, PROGRAM, runTool, SCENARIO_FOLDER } from './program.js';
import { editedScenario } from './editor.js';
import { openAddress, rememberExample } from './links.js';
import { chosenTapeName, watchTape } from './watch.js';
import './status.js';
import './player.js';
import './open.js';
import './send.js';
import './review.js';
import './screen.js';
import './touch.js';
import './offline.js';

const byId = (id) => document.getElementById(id);
const notice = byId('notice');
const choice = byId('example');
const CHECKED_TAPE_FOLDER = '/fita';  // a tape to check goes here, under the name the user's file has

function addChoice(value, text, disabled = false) {
  const option = document.createElement('option');
  option.value = value;
  option.textContent = text;
  option.disabled = disabled;
  choice.appendChild(option);
}
for (const name of Object.keys(EXAMPLES)) addChoice(name, name);
addChoice(OWN_FILES, 'seus arquivos', true);
on('run', (run) => { choice.value = run.choice; });
choice.addEventListener('change', () => {
  notice.textContent = '';
  rememberExample(choice.value);
  start(exampleScenario(choice.value));
});

// Voar: the scenario on screen flown anew, as the editor has it.
byId('fly').addEventListener('click', () => {
  notice.textContent = '';
  const { files } = editedScenario();
  fly(files);
});

// Assistir: the flight just recorded, or the tape that played, watched from
// its start; with neither, a tape chosen.
const tapePicker = byId('tape-file');
byId('watch').addEventListener('click', () => {
  const run = shown(), tape = shownTape();
  notice.textContent = '';
  if (!run || !tape) { tapePicker.click(); return; }
  watchTape(run.files, tape, { name: run.watching && shownTapePath() === run.tapePath ? run.tapePath.slice(1) : undefined });
});
tapePicker.addEventListener('change', async () => {
  const [file] = tapePicker.files;
  tapePicker.value = '';
  if (!file) return;
  await watchTape(shown() ? shown().files : {}, new Uint8Array(await file.arrayBuffer()), { name: chosenTapeName(file.name) });
});

byId('copy').addEventListener('click', () => navigator.clipboard.writeText(byId('console').textContent));
byId('heightmap-button').addEventListener('click', () => byId('heightmap').click());
byId('tape-button').addEventListener('click', () => byId('tape').click());

// The keys, as the program's --help lists them, once a program has run.
on('run', (run) => {
  if (!byId('keys').textContent) byId('keys').textContent = run.program.UTF8ToString(run.program._pageKeyHelp());
});

// Replays the user's tape over the present scenario without a window, the
// flight going on; its verdict, and its errors naming the user's file.
async function verifyTape(file) {
  const verdict = byId('verdict');
  verdict.textContent = '';
  const folders = { [CHECKED_TAPE_FOLDER]: { [file.name]: new Uint8Array(await file.arrayBuffer()) },
                    ['/' + SCENARIO_FOLDER]: shown() ? shown().files : {} };
  const check = await runTool(createFlightsim, PROGRAM, folders,
                              ['--replay', file.name, '--verify', '/' + SCENARIO_FOLDER]);
  for (const line of [...check.out, ...check.err]) append(verdict, line);
}
byId('tape').addEventListener('change', (event) => {
  const [file] = event.target.files;
  event.target.value = '';
  if (file) verifyTape(file);
});

openAddress();
