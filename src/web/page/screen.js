// A larger picture: the program's window is the canvas at the size the page
// gives it, 400 x 300 by default, less on a narrower screen, the whole screen
// with the full-screen button. When that size changes the program is told as
// a resized window would tell it (its reshape: the picture stretches, the
// projection keeps its shape), and a tape records the new size.
import { on, shown } from './run.js';

const screenBox = document.getElementById('screen');
let watchedCanvas = null;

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
// the browser says, brings the page back. The button is in the page from
// the start, so that nothing moves when this module comes; a browser that
// cannot show an element on the whole screen hides it.
const fullScreenButton = document.getElementById('fullscreen');
fullScreenButton.hidden = !document.fullscreenEnabled;
fullScreenButton.addEventListener('click', async () => {
  await screenBox.requestFullscreen();
  if (shown()) shown().program.canvas.focus();
});
