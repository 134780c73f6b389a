/*
 * Runs the scenario reader, the checker and the echo over a text in memory and gathers what they
 * give in one LoadedScenario.
 */
#include "support/scenario_loading.h"

#include <gtest/gtest.h>

#include "scenario/check.h"
#include "scenario/scenario.h"
#include "support/text_files.h"

std::unique_ptr<LoadedScenario> loadScenario(const std::string* text)
{
    auto loaded = std::make_unique<LoadedScenario>();
    // A null text leaves `in` null, which the reader gets in place of an open file, so the close
    // below is conditional.
    FILE* in = text ? fileWithText(*text) : nullptr;
    testing::internal::CaptureStderr();
    const ScenarioReading reading = readScenarioFrom(in, "input.txt", loaded->state);
    // Assigned before the loop, which appends the findings after it.
    loaded->warnings = testing::internal::GetCapturedStderr();
    TerrainReading terrainAsDeclared;
    terrainAsDeclared.opened = true;
    for (const Finding& finding : checkScenario(loaded->state, reading, terrainAsDeclared))
        loaded->warnings += findingLine(finding) + "\n";
    if (in)
        std::fclose(in);
    OutputCapture out;
    printLoadEcho(loaded->state, out.file());
    loaded->echo = out.text();
    return loaded;
}

std::unique_ptr<LoadedScenario> loadScenario(const std::string& text) { return loadScenario(&text); }
