#!/usr/bin/env bash
# Writes src/font/glyphs_8x13.h, the overlay's font for the web build, from
# GLUT's own font as the desktop program reads it (on a virtual X server).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
"$root/scripts/install-deps.sh" tools
build_targets "$root/build" -- web_font_table
start_private_display
# The table is replaced whole, and only once it is written.
"$root/build/web_font_table" >"$root/src/font/glyphs_8x13.h.new"
mv "$root/src/font/glyphs_8x13.h.new" "$root/src/font/glyphs_8x13.h"
echo "$root/src/font/glyphs_8x13.h"
