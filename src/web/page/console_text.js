// The program's lines as the page shows them: its bytes as a terminal shows
// them, and the panels that show them. (Its advice is in the page's words
// already: the program built for the page says them, src/main/advice.h.)
// The well-formed UTF-8 sequences: a lead byte's range, the range of the byte
// after it, and the sequence's length (the bytes after the second are all
// 0x80 to 0xBF).
const UTF8_SEQUENCES = [
  [0x00, 0x7f, 0, 0, 1],
  [0xc2, 0xdf, 0x80, 0xbf, 2],
  [0xe0, 0xe0, 0xa0, 0xbf, 3],
  [0xe1, 0xec, 0x80, 0xbf, 3],
  [0xed, 0xed, 0x80, 0x9f, 3],
  [0xee, 0xef, 0x80, 0xbf, 3],
  [0xf0, 0xf0, 0x90, 0xbf, 4],
  [0xf1, 0xf3, 0x80, 0xbf, 4],
  [0xf4, 0xf4, 0x80, 0x8f, 4],
];

// How many bytes the well-formed sequence at bytes[at] holds, 0 if none
// starts there.
function sequenceLength(bytes, at) {
  const lead = bytes[at];
  const sequence = UTF8_SEQUENCES.find(([low, high]) => lead >= low && lead <= high);
  if (!sequence) return 0;
  const [, , secondLow, secondHigh, length] = sequence;
  if (length === 1) return 1;
  if (at + length > bytes.length || bytes[at + 1] < secondLow || bytes[at + 1] > secondHigh) return 0;
  for (let k = 2; k < length; ++k)
    if (bytes[at + k] < 0x80 || bytes[at + k] > 0xbf) return 0;
  return length;
}

const utf8Decoder = new TextDecoder('utf-8');
const wellFormedDecoder = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });

// A line's bytes as a terminal shows them: UTF-8, with one U+FFFD for each
// byte that is not part of a well-formed sequence, and everything after it
// kept. A line all of well-formed sequences (nearly every line) is decoded
// at once; a byte order mark in it comes out as nothing, as it does decoded
// on its own below.
export function terminalText(bytes) {
  try {
    return wellFormedDecoder.decode(bytes).replace(/\uFEFF/g, '');
  } catch {
    // a byte that is not part of a well-formed sequence: taken one sequence at a time
  }
  let text = '';
  for (let at = 0; at < bytes.length;) {
    const length = sequenceLength(bytes, at);
    text += length ? utf8Decoder.decode(bytes.subarray(at, at + length)) : '\uFFFD';
    at += length || 1;
  }
  return text;
}

// Appends LINE to PANEL as text, never as markup, following the panel down
// unless the user has scrolled it up. The lines given until the page's next
// rendering go in together: whether the panel follows is read before the
// first of them and the panel scrolled at the rendering, as each read of its
// layout lays the page out again (the echo of a start is some forty lines,
// and a scroll before the rendering would lay the page out before a start's
// first frame is drawn).
const panelsFollowing = new Map();  // panel: whether it follows, until the next rendering
export function append(panel, line) {
  if (!panelsFollowing.has(panel)) {
    panelsFollowing.set(panel, !panel.firstChild || panel.scrollTop + panel.clientHeight >= panel.scrollHeight - 4);
    requestAnimationFrame(() => {
      if (panelsFollowing.get(panel)) panel.scrollTop = panel.scrollHeight;
      panelsFollowing.delete(panel);
    });
  }
  panel.appendChild(document.createTextNode(line + '\n'));
}
