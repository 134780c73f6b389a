// The program's standard output and standard error reach the page as the
// bytes of each line (Module.printBytes, Module.printErrBytes), so that the
// page shows them as a terminal would; Emscripten's own decoding of a line
// loses the bytes after an invalid one. Without those hooks, lines go to
// Module.print and Module.printErr as text, as before.
mergeInto(LibraryManager.library, {
  pageConsoleBytes__deps: ['$TTY'],
  pageConsoleBytes__postset: '_pageConsoleBytes();',
  pageConsoleBytes: function() {
    [[TTY.default_tty_ops, 'printBytes'], [TTY.default_tty1_ops, 'printErrBytes']].forEach(function(device) {
      var ops = device[0], sink = device[1], putChar = ops.put_char, flush = ops.flush;
      var line = function(tty) {
        Module[sink](new Uint8Array(tty.output));
        tty.output = [];
      };
      ops.put_char = function(tty, byte) {
        if (!Module[sink]) return putChar(tty, byte);
        if (byte === null || byte === 10) line(tty);
        else if (byte != 0) tty.output.push(byte);
      };
      ops.flush = function(tty) {
        if (!Module[sink]) return flush(tty);
        if (tty.output && tty.output.length > 0) line(tty);
      };
    });
  },
});
