// Links: a bundled example, or the user's own scenario files, with a tape and
// a replay speed, carried in the page's address, and the browser's history
// of them. The query keeps ?example=NAME; the fragment, which browsers never
// send to the server, holds &-separated parameters:
//   arquivo.NAME=DATA[.CHECK]  one scenario file, NAME percent-encoded
//   fita=DATA[.CHECK]          a tape, played when the link is opened
//   velocidade=X               the replay's speed, 0.25 to 8
//   comparar.NAME=DATA.CHECK   a tape compared with it, as many as there are
//   formato=N                  the format's version, last: 3 with comparar, else 2
// DATA is the file's bytes compressed with raw deflate and written in
// base64url without padding; CHECK, the CRC-32 of the file's bytes as
// inflated, in 8 lower-case hexadecimal digits. A link without a version is
// of the first format, which had no checks; a link of the second has every
// check and ends with its version, so that a link cut anywhere is told apart
// from a whole one; the third adds comparar.
import { EXAMPLES, exampleFiles, FIRST_EXAMPLE, fly, OWN_FILES } from './run.js';
import { watchTape, watchedSpeed } from './watch.js';

// Firefox opens addresses of at most 1 MiB (Chromium 2 MiB): a longer link
// would not open everywhere, so the page neither makes nor opens one.
export const LINK_LIMIT = 1048576;
// What a link's files may hold once inflated, all together: a link of 1 MiB
// could otherwise ask for a thousand times as much memory.
const LINK_BYTES_LIMIT = 32 * 1024 * 1024;
const FILE_PARAMETER = 'arquivo.';
const TAPE_PARAMETER = 'fita';
const SPEED_PARAMETER = 'velocidade';
const COMPARED_PARAMETER = 'comparar.';
const VERSION_PARAMETER = 'formato';
export const LINK_VERSION = 3;
const LINK_VERSION_WITHOUT_COMPARED = 2;

class LinkError extends Error {}
// A link of a version newer than this page reads.
class NewerLinkError extends Error {}

const notice = document.getElementById('notice');

function toBase64Url(bytes) {
  let binary = '';
  for (let at = 0; at < bytes.length; at += 0x8000)
    binary += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text, what) {
  if (!/^[A-Za-z0-9_-]+$/.test(text) || text.length % 4 === 1)
    throw new LinkError(what + ': os dados não são base64url');
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = new Uint8Array(binary.length);
  for (let k = 0; k < binary.length; ++k) bytes[k] = binary.charCodeAt(k);
  return bytes;
}

// CRC-32 (the polynomial of zlib and PNG, reflected).
const CRC_TABLE = Array.from({ length: 256 }, (unused, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
export function crc32(bytes) {
  let crc = 0xffffffff;
  for (const byte of bytes) crc = CRC_TABLE[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  return ((crc ^ 0xffffffff) >>> 0).toString(16).padStart(8, '0');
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
      throw new LinkError(what + ': os dados não são deflate');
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
    throw new LinkError('o nome "' + encoded + '" não é UTF-8 codificado com %');
  }
  if (name === '' || name === '.' || name === '..' || /[/\0]/.test(name))
    throw new LinkError('"' + name + '" não é o nome de um arquivo de uma pasta');
  return name;
}

function speedOf(text) {
  const speed = /^[0-9]+(\.[0-9]+)?$/.test(text) ? Number(text) : NaN;
  if (!(speed >= 0.25 && speed <= 8))
    throw new LinkError('velocidade "' + text + '": é um número de 0.25 a 8');
  return speed;
}

// The fragment's parameters as [key, value], and the format's version: the
// last parameter's, 1 when the link names none. A version other than the
// last parameter, one that is not a whole number, or checks without a
// version make the link damaged.
function parameters(fragment) {
  const list = fragment.replace(/^#/, '').split('&').map((parameter) => {
    const equals = parameter.indexOf('=');
    if (equals < 0) throw new LinkError('"' + parameter + '" não é um parâmetro do link (NOME=VALOR)');
    return [parameter.slice(0, equals), parameter.slice(equals + 1)];
  });
  const versions = list.filter(([key]) => key === VERSION_PARAMETER);
  // Checks are of the second format, whose links end with their version: one with checks and no version was cut.
  if (!versions.length && list.some(([key, value]) => key !== SPEED_PARAMETER && value.includes('.')))
    throw new LinkError('o link foi cortado: falta o seu fim, ' + VERSION_PARAMETER + '=' + LINK_VERSION);
  if (!versions.length) return { list, version: 1 };
  const [key, value] = list[list.length - 1];
  if (versions.length > 1 || key !== VERSION_PARAMETER || !/^[1-9][0-9]{0,5}$/.test(value))
    throw new LinkError('o parâmetro ' + VERSION_PARAMETER + ' não está no fim, ou não é um número');
  return { list: list.slice(0, -1), version: Number(value) };
}

// The link's fragment (with or without its #), read whole: {files, tape,
// speed, compared}, each null when absent (compared: [{name, bytes}]). Throws a LinkError saying what is wrong,
// a NewerLinkError for a version this page does not read.
export async function decodeFragment(fragment) {
  const { list, version } = parameters(fragment);
  if (version > LINK_VERSION) throw new NewerLinkError(String(version));
  const link = { files: null, tape: null, speed: null, compared: null };
  let budget = LINK_BYTES_LIMIT;
  // DATA[.CHECK], inflated and checked; a link of the second format checks every file.
  const inflate = async (value, what) => {
    const [data, check, more] = value.split('.');
    if (more !== undefined || (check === undefined && version >= 2))
      throw new LinkError(what + ': falta a soma de conferência');
    const bytes = await inflateRaw(fromBase64Url(data, what), budget, what);
    if (check !== undefined && check !== crc32(bytes))
      throw new LinkError(what + ': a soma de conferência não confere');
    budget -= bytes.length;
    return bytes;
  };
  for (const [key, value] of list) {
    if (key.startsWith(FILE_PARAMETER)) {
      const name = fileName(key.slice(FILE_PARAMETER.length));
      link.files ??= {};
      if (Object.prototype.hasOwnProperty.call(link.files, name))
        throw new LinkError('o arquivo "' + name + '" aparece duas vezes');
      link.files[name] = await inflate(value, 'arquivo "' + name + '"');
    } else if (key.startsWith(COMPARED_PARAMETER)) {
      const name = fileName(key.slice(COMPARED_PARAMETER.length));
      (link.compared ??= []).push({ name, bytes: await inflate(value, 'fita comparada "' + name + '"') });
    } else if (key === TAPE_PARAMETER || key === SPEED_PARAMETER) {
      if (link[key === TAPE_PARAMETER ? 'tape' : 'speed'] !== null)
        throw new LinkError('o parâmetro ' + key + ' aparece duas vezes');
      if (key === TAPE_PARAMETER) link.tape = await inflate(value, 'fita');
      else link.speed = speedOf(value);
    } else {
      throw new LinkError('parâmetro desconhecido "' + key + '"');
    }
  }
  return link;
}

// The link of a scenario (an example's NAME, or FILES {name: bytes}), with a
// tape, the speed to play it at and the tapes COMPARED with it ([{name,
// bytes}]), for the page at BASE.
export async function encodeLink(base, { example, files, tape, speed, compared = [] }) {
  const data = async (bytes) => toBase64Url(await deflateRaw(bytes)) + '.' + crc32(bytes);
  const list = [];
  for (const [name, bytes] of Object.entries(files || {}))
    list.push(FILE_PARAMETER + encodeURIComponent(name) + '=' + await data(bytes));
  if (tape) list.push(TAPE_PARAMETER + '=' + await data(tape));
  if (tape && speed && speed !== 1) list.push(SPEED_PARAMETER + '=' + speed);
  for (const other of tape ? compared : [])
    list.push(COMPARED_PARAMETER + encodeURIComponent(other.name) + '=' + await data(other.bytes));
  const version = tape && compared.length ? LINK_VERSION : LINK_VERSION_WITHOUT_COMPARED;
  if (list.length) list.push(VERSION_PARAMETER + '=' + version);
  return base + (example ? '?example=' + encodeURIComponent(example) : '') + (list.length ? '#' + list.join('&') : '');
}

export const pageBase = () => window.location.origin + window.location.pathname;

// The example the address names, island if none; an unknown one is said.
function requestedExample() {
  const asked = new URLSearchParams(window.location.search).get('example');
  if (asked === null || Object.prototype.hasOwnProperty.call(EXAMPLES, asked))
    return asked || FIRST_EXAMPLE;
  notice.textContent = 'Exemplo desconhecido: "' + asked + '"; aberto o exemplo ' + FIRST_EXAMPLE + '.';
  return FIRST_EXAMPLE;
}

// Opens what the page's address names: the link's files (or its example)
// flown, its tape played. A link that is too long, damaged or of a newer
// version opens nothing and says why.
export async function openAddress() {
  const example = requestedExample();
  if (window.location.hash.length <= 1) return fly(await exampleFiles(example), { shown: example });
  const length = window.location.href.length;
  if (length > LINK_LIMIT) {
    notice.textContent = 'Link longo demais: ' + length + ' caracteres, mais que os ' + LINK_LIMIT +
                         ' que os navegadores abrem. Nada foi aberto.';
    return null;
  }
  let link;
  try {
    link = await decodeFragment(window.location.hash);
  } catch (error) {
    if (error instanceof NewerLinkError)
      notice.textContent = 'Este link é de uma versão mais nova da página (formato ' + error.message + '; esta lê até o ' +
                           LINK_VERSION + '): abra-o na página mais nova, ou recarregue esta. Nada foi aberto.';
    else if (error instanceof LinkError)
      notice.textContent = 'Link danificado (' + error.message + '): peça o link de novo. Nada foi aberto.';
    else throw error;
    return null;
  }
  const files = link.files || await exampleFiles(example);
  const shownChoice = link.files ? OWN_FILES : example;
  if (link.tape && link.compared) {
    await watchTape(files, link.tape, { speed: link.speed || 1, shown: shownChoice });
    return (await import('./compare.js')).compareTapes(link.compared);
  }
  if (link.tape) return watchTape(files, link.tape, { speed: link.speed || 1, shown: shownChoice });
  return fly(files, { shown: shownChoice });
}

// What opens in the page opens in the browser's history: an example chosen
// is an entry of its own (?example=NAME); the user's files, an entry of the
// bare page that keeps them, for Back and Forward to fly them again.
export function rememberExample(name) {
  history.pushState(null, '', pageBase() + '?example=' + encodeURIComponent(name));
}
export function rememberFiles(files) {
  try {
    history.pushState({ files }, '', pageBase());
  } catch (error) {
    history.pushState(null, '', pageBase());  // too large for the history to keep
  }
}

// Back, Forward, and a link pasted into the address of the open page: what
// the address names plays.
window.addEventListener('popstate', (event) => {
  notice.textContent = '';
  if (event.state && event.state.files) fly(event.state.files);
  else openAddress();
});

// The example whose files these are, byte for byte, if any.
export async function exampleOf(files) {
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
export function linkedFiles(files) {
  if (!('input.txt' in files)) return files;
  const words = new Set();
  for (const word of new TextDecoder().decode(files['input.txt']).split(/\s+/))
    words.add(word).add(new TextDecoder().decode(new TextEncoder().encode(word).slice(0, 31)));
  return Object.fromEntries(Object.entries(files).filter(([name]) => name === 'input.txt' || words.has(name)));
}

// The link of FILES with TAPE (bytes, or null) at the speed watched now,
// and the tapes COMPARED with it.
export async function linkOf(files, tape, compared = []) {
  const example = await exampleOf(files);
  return encodeLink(pageBase(), { example, files: example ? null : linkedFiles(files), tape,
                                  speed: tape ? watchedSpeed() : 1, compared });
}
