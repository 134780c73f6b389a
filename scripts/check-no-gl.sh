#!/usr/bin/env bash
# Holds the line between the core and the GL layer: outside the files whose
# names end in _gl, no source under src includes a GL, GLU or GLUT header (or
# a _gl header; src/browser_gl/include holds the web build's own GL headers), names a GL type or constant, and the core library built from
# them leaves no gl, glu or glut function to be found at link time.
#   check-no-gl.sh CORE_LIBRARY
set -euo pipefail
source "$(dirname "$0")/lib.sh"
library=${1:?uso: check-no-gl.sh BIBLIOTECA_DO_NUCLEO}
failures=0

mapfile -t sources < <(find "$root/src" -name '*.cpp' -o -name '*.h' | grep -Ev '_gl\.(cpp|h)$|/src/browser_gl/include/' | sort)
[ ${#sources[@]} -gt 0 ] || { echo "nenhum arquivo em $root/src" >&2; exit 1; }

headers='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*/)?(GL/|GLES|KHR/|[^>"]*glut[^>"]*|[^>"]*_gl\.h)'
names='\b(GLU?T?_[A-Z0-9_]+|GL(float|double|int|uint|enum|boolean|sizei|ubyte|void|bitfield|clampf))\b'
for source in "${sources[@]}"; do
  if found=$(grep -nE "$headers|$names" "$source"); then
    echo "GL fora de um arquivo _gl: ${source#"$root"/}:"
    echo "$found"
    failures=$((failures + 1))
  fi
done

if calls=$(nm -u "$library" | grep -E '^ +U (gl|glu|glut)[A-Z]'); then
  echo "o nucleo $library chama GL:"
  echo "$calls"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ]
