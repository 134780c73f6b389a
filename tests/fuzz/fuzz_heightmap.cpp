// The converter's heightmap readers on arbitrary bytes: the first byte gives
// the size limit (0: the grid's own, refusing larger maps; else that side,
// reducing larger ones), the rest is the file, in any of the three formats,
// through a FILE* with a buffer shorter than the file (stream.h).
// Then the heights, the terrain file and the scenario are written.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "stream.h"
#include "tools/heightmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    SizeLimit limit;
    if (data[0] != 0)
        limit = {1 + data[0] % GRID_SIZE, true};
    FILE* in = fuzzStream(data + 1, size - 1);
    if (!in)
        return 0;
    Heightmap map;
    const std::string problem = readHeightmap(in, limit, map);
    std::fclose(in);
    TerrainHeights terrain;
    if (!problem.empty() || !terrainHeights(map, 60, -10, terrain).empty())
        return 0;
    char* text = nullptr;
    size_t length = 0;
    FILE* out = open_memstream(&text, &length);
    writeTerrain(terrain, out);
    writeScenario(terrain, "terreno.txt", out);
    std::fclose(out);
    std::free(text);
    return 0;
}
