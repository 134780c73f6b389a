// Touch: on a touch screen a finger on the picture is the pointer (it steers
// as the pointer does, from where it is now), a tap is the left button, a
// two-finger tap or a long press the right button; the keys are a row of
// buttons under the picture. Each gesture reaches the program as the mouse
// events it stands for, on the canvas, through the same listeners as the
// mouse's; with a mouse and a keyboard nothing of it happens, and the row
// shows only where the screen is touched.
import { on, shown } from './run.js';

// How long a finger held still makes a long press (ms), and how far (CSS
// pixels) a finger may wander and still tap. A test hook as well: the page's
// tests (tests/web/screen_test.mjs) set longPressDelay out of reach, so that
// a slow machine never turns their taps into long presses.
export const touchSettings = { longPressDelay: 500, tapReach: 10 };

const LEFT_BUTTON = 0, RIGHT_BUTTON = 2;

function flightCanvas() {
  const run = shown();
  return run && !run.program.stopped ? run.program.canvas : null;
}

// A mouse event of TYPE at the place (clientX, clientY) on the canvas.
function mouseOnCanvas(canvas, type, place, button = 0) {
  canvas.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, view: window, button,
                                              clientX: place.clientX, clientY: place.clientY }));
}
function clickOnCanvas(canvas, place, button) {
  mouseOnCanvas(canvas, 'mousedown', place, button);
  mouseOnCanvas(canvas, 'mouseup', place, button);
}

// The gesture under way: from the first finger down to the last one up.
let gesture = null;

function recogniseLongPress() {
  gesture.longPress = true;
  document.getElementById('screen').classList.add('long-press');
  mouseOnCanvas(gesture.canvas, 'mousedown', gesture.place, RIGHT_BUTTON);
}

function fingerDown(event) {
  const canvas = flightCanvas();
  if (!canvas || event.target !== canvas) return;
  event.preventDefault();
  document.body.classList.add('touched');
  const finger = event.changedTouches[0];
  if (!gesture) {
    gesture = { canvas, start: finger, place: finger, fingers: 0, moved: false, longPress: false,
                timer: setTimeout(recogniseLongPress, touchSettings.longPressDelay) };
    mouseOnCanvas(canvas, 'mousemove', finger);
  } else {
    clearTimeout(gesture.timer);
  }
  gesture.fingers = Math.max(gesture.fingers, event.touches.length);
}

function fingerMoved(event) {
  if (!gesture || event.target !== gesture.canvas) return;
  event.preventDefault();
  if (gesture.fingers > 1) return;
  const finger = event.changedTouches[0];
  gesture.place = finger;
  if (Math.hypot(finger.clientX - gesture.start.clientX, finger.clientY - gesture.start.clientY) > touchSettings.tapReach) {
    gesture.moved = true;
    clearTimeout(gesture.timer);
  }
  mouseOnCanvas(gesture.canvas, 'mousemove', finger);
}

// The last finger up ends the gesture: the long press's button released, or
// a tap's click, with one finger the left button, with two the right.
function fingerUp(event) {
  if (!gesture || event.target !== gesture.canvas) return;
  // A cancelled touch cannot be prevented (the browser says so in its console).
  if (event.cancelable) event.preventDefault();
  if (event.touches.length > 0) return;
  const ended = gesture;
  gesture = null;
  clearTimeout(ended.timer);
  document.getElementById('screen').classList.remove('long-press');
  if (ended.canvas !== flightCanvas()) return;
  if (ended.longPress) mouseOnCanvas(ended.canvas, 'mouseup', ended.place, RIGHT_BUTTON);
  else if (event.type === 'touchend' && !ended.moved)
    clickOnCanvas(ended.canvas, ended.place, ended.fingers > 1 ? RIGHT_BUTTON : LEFT_BUTTON);
}

document.addEventListener('touchstart', fingerDown, { capture: true, passive: false });
document.addEventListener('touchmove', fingerMoved, { capture: true, passive: false });
document.addEventListener('touchend', fingerUp, { capture: true, passive: false });
document.addEventListener('touchcancel', fingerUp, { capture: true, passive: false });

// KEY typed on the picture, as the keyboard types it there.
function typeKey(key) {
  const canvas = flightCanvas();
  if (!canvas) return;
  const keyCode = key.toUpperCase().charCodeAt(0);
  for (const type of ['keydown', 'keyup'])
    canvas.dispatchEvent(new KeyboardEvent(type, { key, code: 'Key' + key.toUpperCase(), keyCode, which: keyCode,
                                                   bubbles: true, cancelable: true }));
}

// The row of keys, in the page from the start (its height kept, so that
// nothing moves when its buttons come: screen.css) and filled with the first
// run, the first program the page has, from the program's key table (its
// _pageKeyButtons: the key, what it does, whether it shows only while a tape
// is watched).
const row = document.getElementById('key-row');

function keyButtons(program) {
  const whileWatching = [];
  for (const line of program.UTF8ToString(program._pageKeyButtons()).split('\n').filter(Boolean)) {
    const [key, effect, watching] = line.split('\t');
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = key;
    button.dataset.key = key;
    button.setAttribute('aria-label', key + ': ' + effect);
    button.addEventListener('click', () => typeKey(key));
    if (watching === '1') whileWatching.push(button);
    row.appendChild(button);
  }
  return whileWatching;
}

let whileWatching = null;
on('run', (run) => {
  whileWatching = whileWatching || keyButtons(run.program);
  for (const button of whileWatching) button.hidden = !run.watching;
});
