// The web build's PNG reading (src/web/png_web.cpp, which stands in for the
// PNG library there) under the converter's PNG reader, on arbitrary bytes:
// the first byte gives the size limit as in fuzz_heightmap, the rest is the
// file, through a FILE* with a buffer shorter than the file (stream.h).
#include <cstdint>
#include <cstdio>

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
    readPng(in, limit, map);
    std::fclose(in);
    return 0;
}
