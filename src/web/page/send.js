// What leaves the page: "Enviar" sends what is on screen as a link (the
// edited files before they are flown; once flown, the scenario with the
// flight's tape, or the tape watched), through the system's share sheet
// where there is one, else copied and shown; the files themselves for a link
// too long for mail and chat; and "Baixar a fita".
import { on, shown, shownTape, shownTapePath } from './run.js';
import { editedScenario } from './editor.js';
import { LINK_LIMIT, linkOf } from './links.js';
import { clockTime } from './status.js';

// Mail and chat programs carry links of about this many characters well;
// longer ones they may cut.
export const CHAT_LINK_LIMIT = 2000;

const notice = document.getElementById('notice');
const sharePanel = document.getElementById('share');
const linkField = document.getElementById('link');
const filesButton = document.getElementById('send-files');

// BYTES downloaded as the file NAME.
export function download(name, bytes) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes]));
  link.download = name;
  link.click();
  URL.revokeObjectURL(link.href);
}

// What "Enviar" sends now: {files, tape, compared, what}, WHAT saying it in
// words; COMPARED, the tapes compared with a watched one.
function whatIsOnScreen() {
  const run = shown();
  const edited = editedScenario();
  if (!run || edited.changed) return { files: edited.files, tape: null, what: 'o cenário editado, ainda sem voo' };
  const tape = shownTape();
  if (!tape) return { files: run.files, tape: null, what: 'o cenário' };
  const seconds = run.state ? run.state.seconds : 0;
  const watched = run.watching && shownTapePath() === run.tapePath;
  const compared = watched && run.compared ? run.compared.map(({ name, bytes }) => ({ name, bytes })) : [];
  const what = compared.length ? 'o cenário, a fita assistida e ' + compared.length + (compared.length === 1 ? ' fita comparada' : ' fitas comparadas') :
    watched ? 'o cenário e a fita assistida' :
    run.ended ? 'o cenário e o voo gravado (' + clockTime(seconds) + ')' :
    'o cenário e o voo até agora (' + clockTime(seconds) + ')';
  return { files: run.files, tape, compared, what };
}

let sent = { files: {}, tape: null, compared: [], what: '' };
let sentNotice = null;  // what the page said of the last sending

// What was sent was what was on screen then: a new run puts it away.
on('run', () => {
  sharePanel.hidden = true;
  filesButton.hidden = true;
  linkField.value = '';
  if (notice.textContent === sentNotice) notice.textContent = '';
});
const say = (text) => { notice.textContent = sentNotice = text; };

async function send() {
  const { files, tape, compared, what } = whatIsOnScreen();
  sent = { files, tape, tapeName: tape && shownTapePath().split('/').pop(), compared: compared || [], what };
  const link = await linkOf(files, tape, compared);
  filesButton.hidden = true;
  if (link.length > LINK_LIMIT) {
    linkField.value = '';
    sharePanel.hidden = true;
    say('O link teria ' + link.length + ' caracteres, mais que os ' + LINK_LIMIT +
      ' que os navegadores abrem: mande os arquivos (' + what + ').');
    filesButton.hidden = false;
    return;
  }
  linkField.value = link;
  sharePanel.hidden = false;
  const long = link.length > CHAT_LINK_LIMIT ?
    ' Passa de ' + CHAT_LINK_LIMIT.toLocaleString('pt-BR') + ' caracteres: e-mail e chat podem cortá-lo; ' +
    'se não abrir, mande os arquivos.' : '';
  filesButton.hidden = !long;
  if (navigator.share) {
    try {
      await navigator.share({ title: document.title, text: 'Abra no simulador: ' + what, url: link });
      say('Enviado: ' + what + ', num link de ' + link.length + ' caracteres.' + long);
      return;
    } catch (error) {
      if (error.name === 'AbortError') { say('Envio cancelado.'); return; }
    }
  }
  try {
    await navigator.clipboard.writeText(link);
    say('Link copiado: ' + link.length + ' caracteres, com ' + what + '.' + long);
  } catch (error) {
    linkField.select();
    say('O navegador não deixou copiar: o link (' + what + ') está no campo abaixo, selecionado.' + long);
  }
}

// The files of what was sent last: the scenario's, the tape, and the tapes
// compared with it, each under its own name, as "Baixar a fita" names the
// tape (opened together, the first tape is watched and the others compared
// with it).
// Browsers drop downloads that come too fast one after another (Chromium
// keeps some ten of a burst): each file goes this long after the one before,
// what is happening said meanwhile.
const DOWNLOAD_PACE_MS = 250;
async function sendFiles() {
  const files = [...Object.entries(sent.files).map(([name, bytes]) => ({ name, bytes })),
                 ...(sent.tape ? [{ name: sent.tapeName, bytes: sent.tape }] : []), ...sent.compared];
  filesButton.disabled = true;
  for (const [k, { name, bytes }] of files.entries()) {
    if (k) await new Promise((resolve) => setTimeout(resolve, DOWNLOAD_PACE_MS));
    say('Baixando os arquivos: ' + (k + 1) + ' de ' + files.length + '…');
    download(name, bytes);
  }
  say('Baixados ' + files.length + ' arquivos: ' + sent.what + '.');
  filesButton.disabled = false;
}

// The tape as far as it is written (all of it once q has ended the flight),
// or the one that plays.
function downloadTape() {
  const tape = shownTape();
  if (!tape) {
    notice.textContent = 'Nenhuma fita ainda: voe (Voar) e ela é gravada.';
    return;
  }
  download(shownTapePath().split('/').pop(), tape);
}

document.getElementById('send').addEventListener('click', send);
document.getElementById('copy-link').addEventListener('click', async () => {
  linkField.select();
  try {
    await navigator.clipboard.writeText(linkField.value);
    notice.textContent = 'Link copiado: ' + linkField.value.length + ' caracteres.';
  } catch (error) {
    notice.textContent = 'O navegador não deixou copiar: o link está no campo, selecionado.';
  }
});
filesButton.addEventListener('click', sendFiles);
document.getElementById('download').addEventListener('click', downloadTape);
