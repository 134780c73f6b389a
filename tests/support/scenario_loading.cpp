#include "support/scenario_loading.h"

#include <gtest/gtest.h>

#include "scenario/scenario.h"
#include "support/text_files.h"

std::unique_ptr<LoadedScenario> loadScenario(const std::string* text)
{
    auto loaded = std::make_unique<LoadedScenario>();
    FILE* in = text ? fileWithText(*text) : nullptr;
    testing::internal::CaptureStderr();
    readScenarioFrom(in, "input.txt", loaded->state);
    loaded->warnings = testing::internal::GetCapturedStderr();
    if (in)
        std::fclose(in);
    OutputCapture out;
    printLoadEcho(loaded->state, out.file());
    loaded->echo = out.text();
    return loaded;
}

std::unique_ptr<LoadedScenario> loadScenario(const std::string& text) { return loadScenario(&text); }
