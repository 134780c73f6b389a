#!/usr/bin/env bash
# Installs the Debian packages that one use of the project needs:
#   install-deps.sh run     building and flying, and the heightmap converter (the default)
#   install-deps.sh test    and the whole test suite
#   install-deps.sh tools   and the screenshot, benchmark and transcript scripts
#   install-deps.sh web     building the web page (scripts/build-web.sh)
#   install-deps.sh web-test  and its tests in headless Chromium
# Only missing packages are installed; apt-get runs through sudo when not root.
set -euo pipefail

run=(build-essential cmake pkg-config freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri libpng-dev)
test=("${run[@]}" libgtest-dev libx11-dev xvfb xdotool clang libclang-rt-dev
      groff-base man-db dpkg-dev lintian desktop-file-utils appstream python3-numpy)
tools=("${run[@]}" xvfb xdotool imagemagick mesa-utils python3-numpy)
web=(emscripten binaryen nodejs cmake make terser)
web_test=("${web[@]}" libgtest-dev nodejs chromium)

case "${1:-run}" in
  run) packages=("${run[@]}") ;;
  test) packages=("${test[@]}") ;;
  tools) packages=("${tools[@]}") ;;
  web) packages=("${web[@]}") ;;
  web-test) packages=("${web_test[@]}") ;;
  *) echo "uso: $0 [run|test|tools|web|web-test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The page's tests install puppeteer-core with npm. Debian's nodejs comes
# without it (its package is npm); a node packaged elsewhere may bring its
# own, and then conflicts with Debian's.
if [ "${1:-run}" = web-test ] && ! command -v npm >/dev/null; then
  missing+=(npm)
fi
[ ${#missing[@]} -eq 0 ] && exit 0

# sudo resets the environment, so the frontend is passed on its command line.
as_root=(env DEBIAN_FRONTEND=noninteractive)
[ "$(id -u)" -ne 0 ] && as_root=(sudo DEBIAN_FRONTEND=noninteractive)
echo "instalando: ${missing[*]}" >&2
"${as_root[@]}" apt-get update -qq >&2
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
