#pragma once

// GLUT's 8 x 13 font as the overlay reads it: the printable ASCII characters,
// each a cell of 8 columns (the advance to the next character too) and 16
// rows, bottom row first, three of them below the baseline.
constexpr int FONT_FIRST_CHARACTER = 32;
constexpr int FONT_CHARACTERS = 95;
constexpr int FONT_COLUMNS = 8;
constexpr int FONT_ROWS = 16;
constexpr int FONT_ROWS_BELOW_BASELINE = 3;
