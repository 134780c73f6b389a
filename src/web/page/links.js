// Links: a bundled example, or the user's own scenario files, with a tape and
// a replay speed, carried in the page's address. The query keeps
// ?example=NAME; the fragment, which browsers never send to the server, holds
// &-separated parameters:
//   arquivo.NAME=DATA   one scenario file, NAME percent-encoded
//   fita=DATA           a tape, played when the link is opened
//   velocidade=X        the replay's speed, 0.25 to 8
// DATA is the file's bytes compressed with raw deflate and written in
// base64url without padding.
'use strict';

// Firefox opens addresses of at most 1 MiB (Chromium 2 MiB): a longer link
// would not open everywhere, so the page neither makes nor opens one.
const LINK_LIMIT = 1048576;
// What a link's files may hold once inflated, all together: a link of 1 MiB
// could otherwise ask for a thousand times as much memory.
const LINK_BYTES_LIMIT = 32 * 1024 * 1024;
const FILE_PARAMETER = 'arquivo.';
const TAPE_PARAMETER = 'fita';
const SPEED_PARAMETER = 'velocidade';

class LinkError extends Error {}

function toBase64Url(bytes) {
  let binary = '';
  for (let at = 0; at < bytes.length; at += 0x8000)
    binary += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text, what) {
  if (!/^[A-Za-z0-9_-]+$/.test(text) || text.length % 4 === 1)
    throw new LinkError(what + ': os dados nao sao base64url');
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = new Uint8Array(binary.length);
  for (let k = 0; k < binary.length; ++k) bytes[k] = binary.charCodeAt(k);
  return bytes;
}

// All of a stream's chunks in one array, refused past `limit` bytes.
async function readWhole(stream, limit, what) {
  const reader = stream.getReader();
  const chunks = [];
  let length = 0;
  for (;;) {
    let chunk;
    try {
      chunk = await reader.read();
    } catch (error) {
      throw new LinkError(what + ': os dados nao sao deflate');
    }
    if (chunk.done) break;
    length += chunk.value.length;
    if (length > limit) {
      reader.cancel();
      throw new LinkError('os arquivos do link passam de ' + LINK_BYTES_LIMIT + ' bytes');
    }
    chunks.push(chunk.value);
  }
  const whole = new Uint8Array(length);
  let at = 0;
  for (const chunk of chunks) { whole.set(chunk, at); at += chunk.length; }
  return whole;
}

function deflateRaw(bytes) {
  return readWhole(new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw')), Infinity, '');
}

function inflateRaw(bytes, limit, what) {
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
  return readWhole(stream, limit, what);
}

// A file's name as the link gives it: one name, with no folder in it.
function fileName(encoded) {
  let name;
  try {
    name = decodeURIComponent(encoded);
  } catch (error) {
    throw new LinkError('o nome "' + encoded + '" nao e UTF-8 codificado com %');
  }
  if (name === '' || name === '.' || name === '..' || /[/\0]/.test(name))
    throw new LinkError('"' + name + '" nao e o nome de um arquivo de uma pasta');
  return name;
}

function speedOf(text) {
  const speed = /^[0-9]+(\.[0-9]+)?$/.test(text) ? Number(text) : NaN;
  if (!(speed >= 0.25 && speed <= 8))
    throw new LinkError('velocidade "' + text + '": e um numero de 0.25 a 8');
  return speed;
}

// The link's fragment (with or without its #), read whole: {files, tape,
// speed}, each null when absent. Throws a LinkError saying what is wrong.
async function decodeFragment(fragment) {
  const link = { files: null, tape: null, speed: null };
  let budget = LINK_BYTES_LIMIT;
  const inflate = async (data, what) => {
    const bytes = await inflateRaw(fromBase64Url(data, what), budget, what);
    budget -= bytes.length;
    return bytes;
  };
  for (const parameter of fragment.replace(/^#/, '').split('&')) {
    const equals = parameter.indexOf('=');
    const key = equals < 0 ? parameter : parameter.slice(0, equals), value = parameter.slice(equals + 1);
    if (equals < 0) throw new LinkError('"' + parameter + '" nao e um parametro do link (NOME=VALOR)');
    if (key.startsWith(FILE_PARAMETER)) {
      const name = fileName(key.slice(FILE_PARAMETER.length));
      link.files ??= {};
      if (Object.prototype.hasOwnProperty.call(link.files, name))
        throw new LinkError('o arquivo "' + name + '" aparece duas vezes');
      link.files[name] = await inflate(value, 'arquivo "' + name + '"');
    } else if (key === TAPE_PARAMETER || key === SPEED_PARAMETER) {
      if (link[key === TAPE_PARAMETER ? 'tape' : 'speed'] !== null)
        throw new LinkError('o parametro ' + key + ' aparece duas vezes');
      if (key === TAPE_PARAMETER) link.tape = await inflate(value, 'fita');
      else link.speed = speedOf(value);
    } else {
      throw new LinkError('parametro desconhecido "' + key + '"');
    }
  }
  return link;
}

// The link of a scenario (an example's NAME, or FILES {name: bytes}), with a
// tape and the speed to play it at, for the page at BASE.
async function encodeLink(base, { example, files, tape, speed }) {
  const parameters = [];
  for (const [name, bytes] of Object.entries(files || {}))
    parameters.push(FILE_PARAMETER + encodeURIComponent(name) + '=' + toBase64Url(await deflateRaw(bytes)));
  if (tape) parameters.push(TAPE_PARAMETER + '=' + toBase64Url(await deflateRaw(tape)));
  if (tape && speed && speed !== 1) parameters.push(SPEED_PARAMETER + '=' + speed);
  return base + (example ? '?example=' + encodeURIComponent(example) : '') +
         (parameters.length ? '#' + parameters.join('&') : '');
}

const hasLink = () => window.location.hash.length > 1;

function linkNotice(text) {
  notice.textContent = text;
}

// Opens the link in the page's address: its files (or the example EXAMPLE)
// flown, its tape played. A link that is too long or does not decode opens
// nothing and says why.
async function openLink(example) {
  const length = window.location.href.length;
  if (length > LINK_LIMIT) {
    linkNotice('Link longo demais: ' + length + ' caracteres, mais que os ' + LINK_LIMIT +
               ' que os navegadores abrem. Nada foi aberto.');
    return;
  }
  let link;
  try {
    link = await decodeFragment(window.location.hash);
  } catch (error) {
    if (!(error instanceof LinkError)) throw error;
    linkNotice('Link quebrado (' + error.message + '). Nada foi aberto.');
    return;
  }
  const files = link.files || await exampleFiles(example);
  const shown = link.files ? OWN_FILES : example;
  if (link.tape) await watchTape(files, link.tape, link.speed || 1, shown);
  else await fly(files, [], null, shown);
}

// The tape on screen: the one the last run recorded, plays or checked.
function shownTape() {
  const program = window.flightsim;
  if (!program || !program.FS.analyzePath(shownRun.tapePath).exists) return null;
  if (!program.stopped) program._fflush(0);
  return program.FS.readFile(shownRun.tapePath);
}

// The example whose files these are, byte for byte, if any.
async function exampleOf(files) {
  const same = (a, b) => a.length === b.length && a.every((byte, k) => byte === b[k]);
  for (const name of Object.keys(EXAMPLES)) {
    const example = await exampleFiles(name);
    const names = Object.keys(example);
    if (names.length === Object.keys(files).length && names.every((file) => file in files && same(example[file], files[file])))
      return name;
  }
  return null;
}

// The files a link carries: input.txt and those whose names are words of
// it (the terrain file among them, whatever its place in the file), not the
// rest of a folder.
function linkedFiles(files) {
  if (!('input.txt' in files)) return files;
  const words = new Set();
  for (const word of new TextDecoder().decode(files['input.txt']).split(/\s+/))
    words.add(word).add(new TextDecoder().decode(new TextEncoder().encode(word).slice(0, 31)));
  return Object.fromEntries(Object.entries(files).filter(([name]) => name === 'input.txt' || words.has(name)));
}

async function copyLink() {
  if (!shownRun) return;
  const example = await exampleOf(shownRun.files);
  const link = await encodeLink(window.location.origin + window.location.pathname, {
    example, files: example ? null : linkedFiles(shownRun.files), tape: shownTape(), speed: watchedSpeed() });
  const field = document.getElementById('link');
  if (link.length > LINK_LIMIT) {
    field.value = '';
    linkNotice('O link teria ' + link.length + ' caracteres, mais que os ' + LINK_LIMIT + ' que os navegadores abrem: ' +
               (shownTape() ? 'baixe a fita e mande-a como arquivo.' : 'mande os arquivos do cenario como arquivos.'));
    return;
  }
  field.value = link;
  try {
    await navigator.clipboard.writeText(link);
    linkNotice('Link copiado: ' + link.length + ' caracteres.');
  } catch (error) {
    field.select();
    linkNotice('O navegador nao deixou copiar: o link esta no campo ao lado, selecionado.');
  }
}

// A link pasted into the address of the open page changes only its fragment.
window.addEventListener('hashchange', () => {
  if (!hasLink()) return;
  linkNotice('');
  openLink(document.getElementById('example').value);
});
document.getElementById('copy-link').addEventListener('click', copyLink);
