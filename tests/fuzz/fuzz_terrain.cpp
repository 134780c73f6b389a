// The terrain reader on arbitrary bytes: the first 16 give the four extents
// (any int), the rest is the height file, fed through a FILE* as the program
// feeds it, with a buffer shorter than the file (stream.h); then the
// checker's findings and every cell the terrain list would draw.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "stream.h"
#include "render/geometry.h"
#include "scenario/check.h"
#include "scenario/terrain.h"

static SimState state;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 16)
        return 0;
    state = SimState{};
    int extents[4];
    std::memcpy(extents, data, sizeof extents);
    state.Xtemin = extents[0], state.Xtemax = extents[1];
    state.Ytemin = extents[2], state.Ytemax = extents[3];
    FILE* in = fuzzStream(data + 16, size - 16);
    if (!in)
        return 0;
    const TerrainReading reading = readTerrainFrom(in, "terreno.txt", state);
    std::fclose(in);
    static FILE* report = std::fopen("/dev/null", "w");
    for (const Finding& finding : checkTerrainHeights(state, reading))
        std::fputs(findingLine(finding).c_str(), report);
    volatile float sink = 0;
    for (int i = 0; i < terrainCellsX(state); ++i)
        for (int j = 0; j < terrainCellsY(state); ++j)
            sink = sink + terrainCell(state, i, j).triangle[1].normal[0];
    return 0;
}
