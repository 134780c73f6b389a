// A live flight of the island in the page of PAGE_DIR, whose WebAssembly
// counts the calls of its functions (wasm-split's instrumented program):
// the pointer, every key of a flight, the overlay, a pause with single
// steps, a resize, then q; the counts are written to PROFILE, for
// wasm-split (scripts/make-later-functions.sh).
//   node later_functions.mjs PAGE_DIR PROFILE
import fs from 'node:fs';
import { click, finish, key, launch, LEFT, newPage, pointer, RIGHT, serve } from '../tests/web/harness.mjs';

const [pageDir, profile] = process.argv.slice(2);
const server = await serve(pageDir);
const browser = await launch();
try {
  const page = await newPage(browser);
  await page.goto('http://127.0.0.1:' + server.address().port + '/');
  await page.waitForFunction(() => window.flightsim && window.flightsim.framesDrawn >= 2, { timeout: 20000 });
  await pointer(page, 200, 150);
  await pointer(page, 250, 120);
  for (const name of ['a', 'd', 's', 'c', 'z', 'x', 'v', 'b', 'h', 'b', 'b', 'h', 'A', 'D']) await key(page, name);
  for (const button of [RIGHT, LEFT, LEFT, RIGHT]) await click(page, button);
  const before = await page.evaluate(() => window.flightsim.framesDrawn);
  await page.setViewport({ width: 1300, height: 900 });
  await page.waitForFunction((before) => window.flightsim.framesDrawn > before + 10, {}, before);
  await pointer(page, 100, 100);
  await key(page, 'h');
  await page.focus('#canvas');
  await page.keyboard.press('q');
  await page.waitForFunction(() => window.flightsim.stopped, { timeout: 20000 });
  // The counts, written by the program into memory grown for them (its
  // memory's export has a shortened name in a program linked for size).
  const counts = await page.evaluate(() => {
    const exports = window.flightsim.asm;
    const memory = Object.values(exports).find((value) => value instanceof WebAssembly.Memory);
    const writeProfile = exports.__write_profile;
    const at = memory.grow(1) * 65536;
    const size = writeProfile(at, 65536);
    return Array.from(new Uint8Array(memory.buffer, at, size));
  });
  fs.writeFileSync(profile, Buffer.from(counts));
} finally {
  await browser.close();
  server.close();
}
finish('perfil escrito: ' + profile);
