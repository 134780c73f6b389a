#!/usr/bin/env bash
# Builds the program for the browser (Emscripten) into build-web/page: the
# page, the program and the bundled examples, a folder to serve as static
# files (python3 -m http.server -d FOLDER). Installs what it needs; the
# build's output goes to standard error and the page's folder is the last
# line printed.
#   build-web.sh           the page
#   build-web.sh --tests   and the numbers' unit tests under node
set -euo pipefail
source "$(dirname "$0")/lib.sh"
"$root/scripts/install-deps.sh" web
tests=OFF
[ "${1:-}" = --tests ] && tests=ON
# Emscripten's tools need Debian's node modules when another node comes first.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$root" -B "$root/build-web" -DFLIGHTSIM_TESTS=$tests >&2
cmake --build "$root/build-web" -j "$(nproc)" >&2
echo "$root/build-web/page"
