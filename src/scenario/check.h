#pragma once

#include <string>
#include <vector>

#include "scenario/scenario.h"
#include "scenario/terrain.h"

// One thing the checker found in a scenario: where it is, and one line
// "FIELD: what was found; what the program does with it".
struct Finding {
    std::string file;
    SourceSpot spot;
    bool error;  // the program uses a value other than the file says; else a note
    std::string text;
};

// What the two readers' results say about the scenario in s and its terrain
// file, in the order of the files. One finding per cause: a value read out
// of place is named in the finding of the value that displaced it, and the
// terrain file is only looked at when its name and extent were read in place.
// Nothing for a scenario file that could not be opened.
std::vector<Finding> checkScenario(const SimState& s, const ScenarioReading& scenario,
                                   const TerrainReading& terrain);

// What the terrain reader's result says about the height file alone, with
// the file's own lines and columns.
std::vector<Finding> checkTerrainHeights(const SimState& s, const TerrainReading& terrain);

// "FILE:LINE:COLUMN: FIELD: ..."
std::string findingLine(const Finding& finding);

// "resumo: 2 erros, 1 nota"
std::string summaryLine(const std::vector<Finding>& findings);

bool hasErrors(const std::vector<Finding>& findings);
