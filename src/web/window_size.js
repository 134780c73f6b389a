// The page sizes the program's window as a window system does: the canvas's
// drawing buffer takes the new size, the program hears of it through its
// reshape callback, and the window is drawn again (as after the expose that
// follows a resize on the desktop). Module.resizeWindow(width, height).
mergeInto(LibraryManager.library, {
  pageWindowSize__deps: ['$Browser', '$GLUT', '$callUserCallback', 'glutPostRedisplay', '$afterLaterPart'],
  pageWindowSize__postset: '_pageWindowSize();',
  pageWindowSize: function() {
    Module['resizeWindow'] = function(width, height) {
      if (Module['stopped']) return;
      Browser.setCanvasSize(width, height, true);
      afterLaterPart(function() {
        callUserCallback(function() {
          if (GLUT.reshapeFunc) {{{ makeDynCall('vii', 'GLUT.reshapeFunc') }}}(width, height);
          _glutPostRedisplay();
        });
      });
    };
  },
});
