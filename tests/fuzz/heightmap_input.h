#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "stream.h"
#include "tools/heightmap.h"

// A converter's fuzz input: the first byte gives the size limit (0: the
// grid's own, refusing larger maps; else that side, reducing larger ones),
// the rest is the file, as fuzzStream gives it. nullptr for an empty input.
inline FILE* heightmapInput(const uint8_t* data, size_t size, SizeLimit& limit)
{
    if (size < 1)
        return nullptr;
    if (data[0] != 0)
        limit = {1 + data[0] % GRID_SIZE, true};
    return fuzzStream(data + 1, size - 1);
}

// What a reader made of a fuzz input: its refusal ("" for none) and the map.
struct ReadHeightmap {
    bool read = false;  // false for an empty input, which reaches no reader
    std::string refusal;
    Heightmap map;
};

// The input read by `reader` (readHeightmap, readPng, ...), its file closed.
inline ReadHeightmap readInput(std::string (*reader)(FILE*, const SizeLimit&, Heightmap&), const uint8_t* data,
                               size_t size)
{
    ReadHeightmap result;
    SizeLimit limit;
    FILE* in = heightmapInput(data, size, limit);
    if (!in)
        return result;
    result.read = true;
    result.refusal = reader(in, limit, result.map);
    std::fclose(in);
    return result;
}
