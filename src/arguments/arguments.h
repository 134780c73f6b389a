#pragma once

#include <string>

// Walks a command line as GNU programs read one: an option's value follows
// it as the next argument (--size 100) or after '=' in the same one
// (--size=100), and "--" ends the options, so that every later argument is
// a name even if it starts with '-'.
struct ArgumentWalk {
    int count;
    char** words;
    int next = 1;  // argv[0] is the program
    bool optionsEnded = false;
};

struct Argument {
    std::string word;      // as given
    bool isOption = false; // starts with '-' (and is not "-" alone), before "--"
    std::string name;      // an option's name, before any '='
    bool attached = false; // an option given as --name=value
    std::string value;     // the attached value
};

// The next argument; false at the end. "--" is taken here and ends the
// options.
bool nextArgument(ArgumentWalk& walk, Argument& argument);

// An option's value: its attached one, else the next argument, which is
// taken. False when there is none.
bool optionValue(ArgumentWalk& walk, Argument& argument, std::string& value);
