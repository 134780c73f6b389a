// The browser's GLUT as the desktop's behaves where the program depends on
// it. A redisplay request is drawn as soon as the callback that made it
// returns (requests made in one callback merge into one frame), not at the
// next animation frame: the timer steps the aircraft every tick, about 98
// times a second, as on the desktop. The passive-motion callback gets the
// pointer where it is now. A program the page has stopped (Module.stopped)
// neither ticks nor draws.
mergeInto(LibraryManager.library, {
  glutPostRedisplay__deps: ['$GLUT'],
  glutPostRedisplay: function() {
    if (!GLUT.displayFunc || GLUT.redisplayRequested || Module['stopped']) return;
    GLUT.redisplayRequested = true;
    queueMicrotask(function() {
      GLUT.redisplayRequested = false;
      {{{ makeDynCall('v', 'GLUT.displayFunc') }}}();
      Module['framesDrawn']++;
      if (Module['onFrame']) Module['onFrame']();
    });
  },

  glutTimerFunc__deps: ['$safeSetTimeout'],
  glutTimerFunc: function(delay, func, value) {
    safeSetTimeout(function() {
      if (!Module['stopped']) {{{ makeDynCall('vi', 'func') }}}(value);
    }, delay);
  },

  glutPassiveMotionFunc__deps: ['$GLUT', '$Browser'],
  glutPassiveMotionFunc: function(func) {
    GLUT.passiveMotionNow = func;
    if (GLUT.passiveMotionListening) return;
    GLUT.passiveMotionListening = true;
    window.addEventListener('mousemove', function(event) {
      if (!GLUT.passiveMotionNow || GLUT.buttons != 0 || event.target != Module['canvas']) return;
      Browser.calculateMouseEvent(event);
      {{{ makeDynCall('vii', 'GLUT.passiveMotionNow') }}}(Browser.mouseX, Browser.mouseY);
    }, true);
  },
});
