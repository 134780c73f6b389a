#pragma once

#include <string>
#include <vector>

// What the keys, the pointer and the buttons do, as --help lists them and the
// web page shows them: lines ending in a new line. Made from the key table
// (key_table.h), a flight's keys and then a replay's.
std::string keyHelp();

// The overlay's key lines, top first, made from the same table.
std::vector<std::string> keyHintLines();
