// The web build's PNG reading (src/web/png_web.cpp, which stands in for the
// PNG library there) under the converter's PNG reader, on arbitrary bytes:
// the size limit and the file (heightmap_input.h).
#include <cstdint>
#include <cstdio>

#include "heightmap_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    readInput(readPng, data, size);
    return 0;
}
