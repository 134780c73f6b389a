#pragma once

#include <string>
#include <vector>

#include "main/command_line.h"
#include "main/flight.h"
#include "scenario/state.h"

// A class's tapes of one scenario at once: each verified, or exported as
// telemetry (review/telemetry.h) into a folder, side by side on the
// machine's cores, the flight a value of its own for each tape. One line for
// each tape, in the order given, "NAME: what it came to", then the count of
// each outcome and the worst, whose status the run ends with.
//
//   outcome      line                                   status
//   reproduces   reproduz                               0
//   cut          reproduz ate o quadro N (...) / nada   3
//                conferido (...): no end line
//   differs      difere nos quadros A a B (...): ...    1
//   refused      recusada: why (not a tape, another     2
//                scenario, a CSV name taken)
//   not written  its verdict; a telemetria nao foi       2
//                gravada: why
// The worst is the last of the table that occurs.
enum class ReviewOutcome { Reproduces, Cut, Differs, Refused, NotWritten };
int reviewStatus(ReviewOutcome outcome);

// What a review needs before the program enters the scenario's folder:
// each tape's path from the root, and where its CSV goes.
struct ReviewTape {
    std::string named;     // as given, for its line
    std::string path;      // from the root
    std::string csv;       // from the root; "" without --telemetry
    std::string csvShown;  // the same from the folder the user named, for messages
    std::string refusal;   // why it is refused before it is read, or ""
};

struct Review {
    std::vector<ReviewTape> tapes;
    std::string csvFolder;  // from the root
    bool csvFolderToMake = false;
};

// The tapes and the CSV folder checked (new or empty, or --force), with the
// names the user gave relative to the start folder. Returns what stops the
// whole run, or "".
std::string prepareReview(const StartRequest& request, Review& review);

// In the scenario's folder: reads the scenario once, then verifies or
// exports every tape and prints their lines and the last one. Returns the
// exit status.
int runReview(const StartRequest& request, Review& review);

// The file name of a tape's CSV: the tape's own name without its folder and
// a final ".fita" (unless that is all of it), and ".csv". The one rule: the
// page downloads a watched tape's CSV under it too (pageCsvName).
std::string csvNameFor(const std::string& tapePath);

// The flight of `tape` (named `name` in messages) from the scenario as
// `loaded`, ready to replay it without a window, its console digested.
void startTapeReplay(Flight& flight, TapePlayer& player, const Tape& tape, const std::string& name,
                     const SimState& loaded);
