// The browser's GLUT as the desktop's behaves where the program depends on
// it, sharing the page with everything else on it:
// - Input comes from the picture only. A button pressed over the canvas
//   reaches the program, and so does its release wherever it happens, as the
//   window system grabs the pointer for a press in a window; the wheel over
//   the canvas is buttons 3 and 4 pressed and released, as there; keys reach
//   it while the canvas has the focus, except Tab, which moves the focus on;
//   the pointer moving over the canvas with no button held is the passive
//   motion, reported where the pointer is now.
// - A redisplay request is drawn as soon as the callback that made it returns
//   (requests made in one callback merge into one frame), not at the next
//   animation frame: the timer steps the aircraft every tick, about 98 times
//   a second, as on the desktop.
// - exit ends the program at once: the pending timers are cancelled, so the
//   functions registered with atexit run then (a recorded tape gets its end
//   line), not at the next tick, before the page hears of the end (onExit).
// - Module.releaseGlut(), which the page calls before the next program
//   starts, stops this one: its timers, its listeners and its WebGL context.
//   A program the page has stopped (Module.stopped) neither ticks nor draws.
// - While the program's later part is on its way (Module.laterPart, a
//   promise the page sets and clears: src/web/page/program.js), its events,
//   ticks and size changes wait for it, in their order; the first frame,
//   which the start-up asks for, does not (src/web/split); once drawn, the
//   program asks for its later part (Module.askLaterPart).
// - After each frame drawn, Module.framesDrawn counts it (a test hook, which
//   the page starts at 0: src/web/page/run.js) and Module.onFrame (a test
//   hook the page never sets: tests/web/harness.mjs, timeline_test.mjs) and
//   Module.pageFrame (the page's) are called, when set.
mergeInto(LibraryManager.library, {
  $afterLaterPart: function(go) {
    if (Module['laterPart']) Module['laterPart'].then(go, go);
    else go();
  },

  glutInit__deps: ['$GLUT', '$Browser', '$callUserCallback', '$runtimeKeepalivePop', '$afterLaterPart'],
  glutInit: function(argcp, argv) {
    // Browser.init's pointer-lock listeners on the document would keep every
    // program the page ever started alive; nothing here uses them.
    Browser.initted = true;
    var canvas = Module['canvas'];
    var call = function(func) {
      return function(event) {
        afterLaterPart(function() { if (!Module['stopped']) callUserCallback(function() { func(event); }); });
      };
    };
    var button = function(event, state, which) {
      Browser.calculateMouseEvent(event);
      if (GLUT.mouseFunc) {{{ makeDynCall('viiii', 'GLUT.mouseFunc') }}}(which, state, Browser.mouseX, Browser.mouseY);
    };
    var listeners = [
      [canvas, 'keydown', call(function(event) { if (event.keyCode != 9) GLUT.onKeydown(event); })],
      [canvas, 'mousedown', call(function(event) {
        // No text selection dragged from the picture; the focus it takes.
        event.preventDefault();
        canvas.focus();
        GLUT.buttons |= 1 << event.button;
        button(event, 0 /* GLUT_DOWN */, event.button);
      })],
      [window, 'mouseup', call(function(event) {
        if (!(GLUT.buttons & (1 << event.button))) return;
        GLUT.buttons &= ~(1 << event.button);
        button(event, 1 /* GLUT_UP */, event.button);
      })],
      [window, 'mousemove', call(function(event) {
        if (event.target != canvas || GLUT.buttons != 0 || event.buttons != 0 || !GLUT.passiveMotionFunc) return;
        Browser.calculateMouseEvent(event);
        {{{ makeDynCall('vii', 'GLUT.passiveMotionFunc') }}}(Browser.mouseX, Browser.mouseY);
      })],
      [canvas, 'wheel', call(function(event) {
        if (event.deltaY == 0) return;
        button(event, 0 /* GLUT_DOWN */, event.deltaY < 0 ? 3 : 4);
        button(event, 1 /* GLUT_UP */, event.deltaY < 0 ? 3 : 4);
      })],
    ];
    listeners.forEach(function(l) { l[0].addEventListener(l[1], l[2], true); });
    GLUT.timers = new Set();
    GLUT.cancelTimers = function() {
      GLUT.timers.forEach(function(timer) { clearTimeout(timer.id); runtimeKeepalivePop(); });
      GLUT.timers.clear();
    };
    GLUT.removeListeners = function() {
      listeners.forEach(function(l) { l[0].removeEventListener(l[1], l[2], true); });
      listeners = [];
    };
    Browser.resizeListeners.push(function(width, height) {
      afterLaterPart(function() { if (GLUT.reshapeFunc) {{{ makeDynCall('vii', 'GLUT.reshapeFunc') }}}(width, height); });
    });
    __ATEXIT__.push(function() { GLUT.removeListeners(); });
    Module['releaseGlut'] = function() {
      Module['stopped'] = true;
      GLUT.cancelTimers();
      GLUT.removeListeners();
      var loseContext = Module.ctx && Module.ctx.getExtension('WEBGL_lose_context');
      if (loseContext) loseContext.loseContext();
    };
  },

  // Without a WebGL context the program cannot draw: it ends with status 1,
  // and Module.noWebGL says why.
  glutCreateWindow__deps: ['$Browser', '$GLUT', 'exit'],
  glutCreateWindow: function(name) {
    var mode = GLUT.initDisplayMode;
    Module.ctx = Browser.createContext(Module['canvas'], true, true, {
      antialias: (mode & 0x0080 /* GLUT_MULTISAMPLE */) != 0, depth: (mode & 0x0010 /* GLUT_DEPTH */) != 0,
      stencil: (mode & 0x0020 /* GLUT_STENCIL */) != 0, alpha: (mode & 0x0008 /* GLUT_ALPHA */) != 0});
    if (Module.ctx) return 1;
    Module['noWebGL'] = true;
    _exit(1);
  },

  glutPostRedisplay__deps: ['$GLUT'],
  glutPostRedisplay: function() {
    if (!GLUT.displayFunc || GLUT.redisplayRequested || Module['stopped']) return;
    GLUT.redisplayRequested = true;
    queueMicrotask(function() {
      GLUT.redisplayRequested = false;
      if (Module['stopped'] || ABORT) return;
      {{{ makeDynCall('v', 'GLUT.displayFunc') }}}();
      Module['framesDrawn']++;
      if (Module['askLaterPart']) Module['askLaterPart']();
      if (Module['onFrame']) Module['onFrame']();
      if (Module['pageFrame']) Module['pageFrame']();
    });
  },

  // A timer keeps the program alive until it fires or is cancelled.
  glutTimerFunc__deps: ['$GLUT', '$callUserCallback', '$runtimeKeepalivePush', '$runtimeKeepalivePop', '$afterLaterPart'],
  glutTimerFunc: function(delay, func, value) {
    // A timer that has fired but waits for the later part still keeps the
    // program alive, and is cancelled with the others.
    runtimeKeepalivePush();
    var timer = {};
    timer.id = setTimeout(function() {
      afterLaterPart(function() {
        if (!GLUT.timers.delete(timer)) return;
        runtimeKeepalivePop();
        if (!Module['stopped']) callUserCallback(function() { {{{ makeDynCall('vi', 'func') }}}(value); });
      });
    }, delay);
    GLUT.timers.add(timer);
  },

  exit__deps: ['$GLUT'],
  exit: function(status) {
    if (GLUT.cancelTimers) GLUT.cancelTimers();
    exit(status);
  },
});
