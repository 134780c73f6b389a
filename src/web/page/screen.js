// A larger picture: the program's window is the canvas at the size the page
// gives it, 400 x 300 by default, less on a narrower screen, the whole screen
// with the full-screen button. When that size changes the program is told as
// a resized window would tell it (its reshape: the picture stretches, the
// projection keeps its shape), and a tape records the new size.
import { on, shown } from './run.js';

const screenBox = document.getElementById('screen');
let watchedCanvas = null;

// The canvas in a box of its own inside the one that goes full screen: the
// runtime sizes a canvas by its own rules when its parent is full screen.
const pictureBox = document.createElement('div');
pictureBox.className = 'picture';
const canvasAtFirst = document.getElementById('canvas');
canvasAtFirst.replaceWith(pictureBox);
pictureBox.appendChild(canvasAtFirst);

// The program's window the size of the canvas on the page, in CSS pixels.
function fitProgramWindow() {
  const program = shown() && shown().program;
  if (!program || program.stopped || !program.resizeWindow) return;
  const width = program.canvas.clientWidth, height = program.canvas.clientHeight;
  if (width < 1 || height < 1 || (width === program.canvas.width && height === program.canvas.height)) return;
  program.resizeWindow(width, height);
}

const sizes = new ResizeObserver(fitProgramWindow);

// Each run has a canvas of its own. The observer tells its size at the
// page's next rendering, before the browser paints: asked for at once, the
// size would lay the page out before the run's first frame is drawn (the
// console and the editor have just been filled), holding it back.
on('run', (run) => {
  if (watchedCanvas) sizes.unobserve(watchedCanvas);
  watchedCanvas = run.program.canvas;
  sizes.observe(watchedCanvas);
});

// The picture on the whole screen, the keys still the program's; Escape, as
// the browser says, brings the page back.
function fullScreenButton() {
  const button = document.createElement('button');
  button.type = 'button';
  button.id = 'fullscreen';
  button.textContent = 'Tela cheia';
  button.addEventListener('click', async () => {
    await screenBox.requestFullscreen();
    if (shown()) shown().program.canvas.focus();
  });
  document.getElementById('toolbar').appendChild(button);
}
if (document.fullscreenEnabled) fullScreenButton();
