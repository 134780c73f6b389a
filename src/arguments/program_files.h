#pragma once

#include <initializer_list>
#include <string>

// Where the files that go with a program are: found relative to the
// program itself, so that an installed program and one in a build tree
// both find theirs.

// The first of the paths relative to the program's folder whose `probe`
// exists, resolved; empty if none does.
std::string besideTheProgram(std::initializer_list<const char*> relatives, const char* probe);

// How to read the program's manual page, for its --help: man finds an
// installed one by itself; in a build tree or under another prefix it is
// named with its path (man -l). Empty when there is none.
std::string manualCommand(const std::string& name, int section);
