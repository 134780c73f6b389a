//# allFunctionsCalledOnLoad
// The comment above, at the top of the program's script, asks the browser
// to compile all of the script's functions as it streams in, off the page's
// thread, rather than each at its first call: the program's start-up and
// first frame call most of them (the runtime, the file system, the WebGL
// calls), and each compiled at its first call held the first frame back.
