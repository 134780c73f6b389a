#!/usr/bin/env bash
# The web build's tests: the numbers' unit tests under node, then the page in
# headless Chromium (tests/web/*_test.mjs), with Lighthouse's audit last.
# Installs and builds what they need (emscripten, chromium, puppeteer-core,
# the page and the desktop programs they compare with). With a file name, the
# page's screenshot is written there.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
"$root/scripts/install-deps.sh" web-test
page=$("$root/scripts/build-web.sh" --tests | tail -1)
ctest --test-dir "$root/build-web" --output-on-failure
# puppeteer-core brings no browser: the tests use Debian's chromium.
(cd "$root/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
# The links' tests compare with the desktop programs, and a tape recorded in
# the page is checked by the desktop's replay: the quick start's build.
build_targets "$root/build" -- flightsim pgm2terrain
export FLIGHTSIM="$root/build/flightsim"
node "$root/tests/web/page_test.mjs" "$page" "$@"
node "$root/tests/web/link_test.mjs" "$page"
node "$root/tests/web/editor_test.mjs" "$page"
node "$root/tests/web/editor_findings_test.mjs" "$page"
node "$root/tests/web/heightmap_test.mjs" "$page"
node "$root/tests/web/page_size_test.mjs" "$page"
node "$root/tests/web/actions_test.mjs" "$page"
node "$root/tests/web/screen_test.mjs" "$page"
node "$root/tests/web/classroom_test.mjs" "$page"
node "$root/tests/web/review_test.mjs" "$page"
node "$root/tests/web/timeline_test.mjs" "$page"
node "$root/tests/web/lighthouse_test.mjs" "$page"
