// What the page's tests need before they start, made where it is missing,
// so that `node tests/web/TEST.mjs` runs in a fresh clone: the test's node
// modules (npm ci), the page (scripts/build-web.sh) unless its folder is
// given, and the desktop programs (the quick start's build/) unless
// FLIGHTSIM names them. Each thing made is said on standard error; what
// cannot be made stops the test with what to do. Imports nothing but node's
// own modules, so that it runs before the modules are there.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.join(here, '..', '..');

function make(what, command, args, options = {}) {
  console.error('preparando ' + what + ': ' + [command, ...args].join(' '));
  try {
    return execFileSync(command, args, { cwd: root, encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'], ...options });
  } catch (error) {
    console.log('FALHA: nao foi possivel preparar ' + what + ' (' + error.message.split('\n')[0] +
                '); scripts/test-web.sh prepara tudo');
    process.exit(1);
  }
}

// The node modules the harness imports.
export function nodeModules() {
  if (fs.existsSync(path.join(here, 'node_modules', 'puppeteer-core'))) return;
  // puppeteer-core brings no browser: the tests use Debian's chromium.
  make('os modulos dos testes', 'npm', ['ci', '--no-audit', '--no-fund', '--silent'],
       { cwd: here, env: { ...process.env, PUPPETEER_SKIP_DOWNLOAD: '1' } });
}

// The page's folder: GIVEN, or build-web/page, built now if it is not there.
export function pageFolder(given) {
  if (given) return given;
  const built = path.join(root, 'build-web', 'page');
  if (fs.existsSync(path.join(built, 'index.html'))) return built;
  return make('a pagina', path.join(root, 'scripts', 'build-web.sh'), []).trim().split('\n').pop();
}

// The desktop program (FLIGHTSIM, else build/flightsim), with pgm2terrain
// and the programs named in BESIDE beside it, built now if they are not
// there; sets FLIGHTSIM.
export function desktopPrograms(beside = []) {
  if (!process.env.FLIGHTSIM) {
    const build = path.join(root, 'build'), programs = ['flightsim', 'pgm2terrain', ...beside];
    if (!programs.every((name) => fs.existsSync(path.join(build, name))))
      make('os programas do desktop', 'bash', ['-c', 'source scripts/lib.sh && build_targets build -- ' + programs.join(' ')]);
    process.env.FLIGHTSIM = path.join(build, 'flightsim');
  }
  return path.resolve(process.env.FLIGHTSIM);
}
