// The scenario reader on arbitrary bytes, fed through a FILE* as the program
// feeds it, with a buffer shorter than the file (stream.h); then the echo,
// the checker's findings and everything the program derives from the
// scenario before the window opens.
#include <cstdint>
#include <cstdio>

#include "stream.h"
#include "flight/camera.h"
#include "flight/step.h"
#include "scenario/check.h"
#include "scenario/scenario.h"

static SimState state;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    state = SimState{};
    FILE* in = fuzzStream(data, size);
    if (!in)
        return 0;
    const ScenarioReading reading = readScenarioFrom(in, "input.txt", state);
    std::fclose(in);
    static FILE* sink = std::fopen("/dev/null", "w");
    printLoadEcho(state, sink);
    TerrainReading terrain;
    terrain.opened = true;
    for (const Finding& finding : checkScenario(state, reading, terrain))
        std::fputs(findingLine(finding).c_str(), sink);
    placeCamera(state);
    stepNave(state, state.naveCorrente);
    return 0;
}
