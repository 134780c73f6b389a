// The converter's heightmap readers on arbitrary bytes: the size limit and a
// file in any of the three formats (heightmap_input.h).
// Then the heights, the terrain file and the scenario are written.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "heightmap_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ReadHeightmap input = readInput(readHeightmap, data, size);
    TerrainHeights terrain;
    if (!input.read || !input.refusal.empty() || !terrainHeights(input.map, 60, -10, terrain).empty())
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
