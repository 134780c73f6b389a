#pragma once

#include <string>

// The advice some messages end with, on what to do next. On the desktop it
// names the command line; built for the page (Emscripten), which runs the
// program without one, it names the page's own buttons and panels, so that
// the page shows the program's lines as the program prints them. Each
// function gives the words of the build it is in; the page's words are
// checked where the page shows them (tests/web).

// After a start without input.txt, in the folder the program reads from
// (`folderGiven` when one was given, else the working one): where it looked
// and how to start the program with a scenario; on the page, how to open
// one.
std::string scenarioAdvice(const std::string& folderGiven);

// After the first findings of a start: where to see them all
// (`folderGiven` as the start named it).
std::string allFindingsAdvice(const std::string& folderGiven);

// After a tape refused over files it was not recorded with.
std::string otherScenarioAdvice();

// Where --check looked for input.txt, in its line on a scenario it could
// not open: "em" and the folder searched; on the page, among the
// scenario's files.
std::string placeSearched(const std::string& searched);
