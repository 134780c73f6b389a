// The web build reads no PNG: the browser has no libpng (Debian's Emscripten
// can fetch its port only from the network). The page's converter takes PGM
// images and ESRI grids, and says so for a PNG.
#include "tools/heightmap.h"

std::string readPng(FILE*, const SizeLimit&, Heightmap&)
{
    return "a pagina nao le PNG: converta a imagem em PGM (P2 ou P5) ou use pgm2terrain no computador";
}
