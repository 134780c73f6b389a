#include "tools/heightmap.h"

// The format is told by the first byte: PGM starts with its magic "P", PNG
// with 0x89, and anything else is taken for an ESRI grid's header.
std::string readHeightmap(FILE* in, const SizeLimit& limit, Heightmap& map)
{
    const int first = std::fgetc(in);
    if (first == EOF)
        return "arquivo vazio";
    std::ungetc(first, in);
    if (first == 'P')
        return readPgm(in, limit, map);
    if (first == 0x89)
        return readPng(in, limit, map);
    return readEsriGrid(in, limit, map);
}
