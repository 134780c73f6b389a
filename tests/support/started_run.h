#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "main/start_up.h"
#include "support/text_files.h"

// A run started as the program starts it (parseStartArguments, then
// startRun: src/main/start_up.h), up to where main would open the window,
// on files of the test's own: written into a temporary folder, where the
// program is started with `words` as its command line (the names in it
// relative to that folder). The working folder is the test's own again
// once it returns, and the start's echo is not printed. Without a window, what the flight asks of one is the
// test's to set (flight->window); openRunFiles and endFlight are the
// test's to call, as main calls them.
struct StartedRun {
    StartedRun(const std::map<std::string, std::string>& files, std::vector<std::string> words);
    // The flight ended as the program ends it (endFlight), its console closed.
    ~StartedRun();
    StartedRun(const StartedRun&) = delete;
    StartedRun& operator=(const StartedRun&) = delete;

    TemporaryFolder folder;
    std::unique_ptr<Flight> flight = std::make_unique<Flight>();
    std::unique_ptr<Run> run = std::make_unique<Run>();
    int status;  // startRun's: -1 when the flight goes on in the window
};
