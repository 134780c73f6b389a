// The page's weight, in headless Chromium: what a first visit fetches
// before its first frame, and every file the page serves, compressed as a
// server would.
// Usage: node page_size_test.mjs [PAGE_DIR] (build-web/page, built if it is
// not there)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';
import { nodeModules, pageFolder, root } from './needs.mjs';

nodeModules();
const { check, failures, testPage, watchRuns } = await import('./harness.mjs');

const pageDir = pageFolder(process.argv[2]);

// What a first visit may fetch before its first frame, gzipped. A tablet on
// a slow, shared network wants 100 KB; the page fetches some 126 KB today,
// 81 KB of it the part of the program's WebAssembly that the first frame
// needs (the rest comes after it) and 20 KB its script, the page's modules
// minified: the limit keeps it from growing, and from the later part
// coming before the first frame (24 KB more). 129 KB since the flight
// step's extended products are done in integers (0.9 KB of WebAssembly
// that makes an hour's replay nine times quicker in the page).
const FIRST_FRAME_LIMIT = 129 * 1024;
const LATER_PART = '/flightsim.deferred.wasm';

// The paths a first visit to ADDRESS (a fresh profile) fetched until its
// first frame was drawn, the page's own first; and the options its run was
// started with.
async function fetchedBeforeFirstFrame(browser, address) {
  const firstVisit = await browser.createBrowserContext();
  const fresh = await firstVisit.newPage();
  fresh.on('pageerror', (error) => failures.push('erro na pagina: ' + (error.message || String(error))));
  await watchRuns(fresh);
  await fresh.evaluateOnNewDocument(() => {
    const watch = () => {
      if (window.flightsim && window.flightsim.framesDrawn >= 1) window.firstFrameAt = performance.now();
      else requestAnimationFrame(watch);
    };
    requestAnimationFrame(watch);
  });
  await fresh.goto(address);
  await fresh.waitForFunction(() => window.firstFrameAt !== undefined, { timeout: 20000 });
  const fetched = await fresh.evaluate(() => [new URL(location.href).pathname, ...performance.getEntriesByType('resource')
    .filter((entry) => entry.startTime <= window.firstFrameAt).map((entry) => new URL(entry.name).pathname)]);
  const options = await fresh.evaluate(() => window.flightsim.pageOptions);
  await firstVisit.close();
  return { fetched: [...new Set(fetched)], options };
}

await testPage(pageDir, 'todos os testes do tamanho da pagina passaram', async (browser, base) => {
  // What a first visit fetches before the first frame, compressed as a
  // server would: a fresh profile, each file the page asked for until its
  // first frame was drawn.
  const { fetched } = await fetchedBeforeFirstFrame(browser, base);
  const gzippedSize = (file) => zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
  const pageFile = (pathname) => path.join(pageDir, pathname === '/' ? 'index.html' : decodeURIComponent(pathname));
  const beforeFirstFrame = fetched.map((pathname) => [pathname, gzippedSize(pageFile(pathname))]);
  const firstFrameBytes = beforeFirstFrame.reduce((sum, [, size]) => sum + size, 0);
  console.log('     antes do primeiro quadro: ' + beforeFirstFrame.length + ' arquivos, ' + firstFrameBytes +
              ' bytes comprimidos com gzip -9 (' + beforeFirstFrame.map(([name, size]) => name + ' ' + size).join(', ') + ')');
  check(firstFrameBytes <= FIRST_FRAME_LIMIT, 'o que a primeira visita busca antes do primeiro quadro cabe em ' +
        FIRST_FRAME_LIMIT / 1024 + ' KB comprimido');
  check(!fetched.includes(LATER_PART), 'e a segunda parte do programa vem depois dele');

  // A first visit on a link that plays the bundled tape also draws its first
  // frame, the player bar's questions answered, before the program's later
  // part is asked for.
  const link = execFileSync('python3', [path.join(root, 'scripts', 'make-link.py'), base, '--example', 'island',
                                        path.join(root, 'examples', 'island', 'voo.fita')], { encoding: 'utf8' }).trim();
  const watching = await fetchedBeforeFirstFrame(browser, link);
  check(watching.options[0] === '--replay' && !watching.fetched.includes(LATER_PART),
        'um link que assiste a fita desenha o primeiro quadro antes da segunda parte do programa: ' +
        watching.options.join(' ') + '; ' + watching.fetched.join(', '));

  // The page's size: every file it serves, compressed as a server would
  // (the build's compressed copies are those files).
  let gzipped = 0;
  const count = (folder) => {
    for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
      const file = path.join(folder, entry.name);
      if (entry.isDirectory()) count(file);
      else if (!entry.name.endsWith('.gz')) gzipped += zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
    }
  };
  count(pageDir);
  console.log('     a pagina inteira, com o conversor e os exemplos: ' + gzipped + ' bytes comprimidos com gzip -9');
  check(gzipped <= 300 * 1024, 'a pagina inteira cabe em 300 KB comprimida');
});
