#pragma once

#include <string>

// What the keys, the pointer and the buttons do, as --help lists them and the
// web page shows them: lines ending in a new line.
std::string keyHelp();
