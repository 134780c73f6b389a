// The page's PNG code (src/web/png_web.cpp) against libpng, on the same
// bytes: the converter's PNG reader (src/tools/read_png.cpp) over each must
// give the same heightmap, sample for sample, or the same refusal, word for
// word. The input is a converter's fuzz input (heightmap_input.h).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "heightmap_input.h"

// The reader compiled over the page's code (png_web_beside_libpng.h).
std::string readPngThroughPageCode(FILE* in, const SizeLimit& limit, Heightmap& map);

namespace {

bool sameMap(const Heightmap& a, const Heightmap& b)
{
    return a.inMetres == b.inMetres && a.fullScale == b.fullScale && a.sourceWidth == b.sourceWidth &&
           a.sourceHeight == b.sourceHeight && a.width == b.width && a.height == b.height && a.sums == b.sums &&
           a.weights == b.weights;
}

// Where the two differ, said, and the input kept as the finding.
[[noreturn]] void differ(const ReadHeightmap& library, const ReadHeightmap& page)
{
    std::fprintf(stderr, "libpng: \"%s\", %d x %d\npagina: \"%s\", %d x %d\n", library.refusal.c_str(),
                 library.map.sourceWidth, library.map.sourceHeight, page.refusal.c_str(), page.map.sourceWidth,
                 page.map.sourceHeight);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ReadHeightmap library = readInput(readPng, data, size);
    const ReadHeightmap page = readInput(readPngThroughPageCode, data, size);
    if (library.refusal != page.refusal || (library.refusal.empty() && !sameMap(library.map, page.map)))
        differ(library, page);
    return 0;
}
