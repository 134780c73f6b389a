#pragma once

#include <string>

// Paths as the program builds them from what the user names.

// The folder that holds `path`, as the path names it: "." for a bare name,
// "/" for a name at the root; slashes at the end of `path` are not a name.
std::string parentFolder(const std::string& path);

// A hidden name beside `path` for a file that becomes it: in the same
// folder, a dot, the last name of `path` and `suffix` (".XXXXXX").
std::string hiddenBeside(const std::string& path, const std::string& suffix);

// `path` from the root: relative ones from the working folder, so that it
// still names the same file after the program enters the scenario's folder.
std::string absolutePath(const std::string& path);
