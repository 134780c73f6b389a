// What the program's GLUT and WebGL take from Emscripten's Browser object, in
// place of the whole of it (its main loop, full screen, pointer lock, user
// media and the preloading of pictures and sounds, none of which this
// program uses): the pointer's place in the canvas's own pixels, the
// canvas's size and who hears of it, and the window's WebGL context. Each
// part does what Emscripten's does for this program's one canvas, which the
// page never puts full screen by itself (src/web/page/screen.js puts a box
// around it) and never gives a forced aspect ratio.
mergeInto(LibraryManager.library, {
  $Browser__deps: ['$GL'],
  $Browser__postset: '',
  $Browser: {
    initted: false,
    mouseX: 0,
    mouseY: 0,

    // The pointer of EVENT where the canvas's pixels are, the canvas being
    // perhaps drawn larger or smaller than it is.
    calculateMouseEvent: function(event) {
      var canvas = Module['canvas'];
      var rect = canvas.getBoundingClientRect();
      var x = event.pageX - (window.scrollX + rect.left);
      var y = event.pageY - (window.scrollY + rect.top);
      Browser.mouseX = x * (canvas.width / rect.width);
      Browser.mouseY = y * (canvas.height / rect.height);
    },

    // The canvas's drawing buffer WIDTH x HEIGHT; unless NO_UPDATES, each
    // listener told its new size.
    resizeListeners: [],
    setCanvasSize: function(width, height, noUpdates) {
      var canvas = Module['canvas'];
      if (canvas.width != width) canvas.width = width;
      if (canvas.height != height) canvas.height = height;
      if (!noUpdates) Browser.resizeListeners.forEach(function(listener) { listener(canvas.width, canvas.height); });
    },

    // Only a canvas that the runtime put full screen would leave it here.
    exitFullscreen: function() { return false; },

    // The window's WebGL 1 context on CANVAS, with GLUT's ATTRIBUTES over
    // the desktop's defaults, made current; null where there is none.
    createContext: function(canvas, useWebGL, setInModule, attributes) {
      var contextAttributes = { antialias: false, alpha: false, majorVersion: 1 };
      for (var attribute in attributes) contextAttributes[attribute] = attributes[attribute];
      var handle = GL.createContext(canvas, contextAttributes);
      if (!handle) return null;
      GL.makeContextCurrent(handle);
      return GL.getContext(handle).GLctx;
    },
  },
});
