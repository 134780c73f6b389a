// Converts a grayscale PGM heightmap into a terrain height file.
//   pgm2terrain IMAGE.pgm TERRAIN.txt [SCALE [OFFSET]]
// Black becomes OFFSET metres (default -10) and white OFFSET + SCALE (default
// 60); the image may be at most 100 x 100 pixels, the size of the grid.
#include <cstdio>
#include <cstdlib>

#include "scenario/state.h"
#include "tools/pgm_terrain.h"

static bool parseNumber(const char* text, double& value)
{
    char* end;
    value = std::strtod(text, &end);
    return end != text && *end == '\0';
}

int main(int argc, char** argv)
{
    double scale = 60, offset = -10;
    if (argc < 3 || argc > 5 || (argc > 3 && !parseNumber(argv[3], scale)) ||
        (argc > 4 && !parseNumber(argv[4], offset))) {
        std::fprintf(stderr, "uso: %s IMAGEM.pgm TERRENO.txt [ESCALA [DESLOCAMENTO]]\n", argv[0]);
        return 2;
    }
    FILE* in = std::fopen(argv[1], "rb");
    if (!in) {
        std::perror(argv[1]);
        return 1;
    }
    GrayImage image;
    const std::string problem = readPgm(in, image);
    std::fclose(in);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], problem.c_str());
        return 1;
    }
    if (image.width > GRID_SIZE || image.height > GRID_SIZE) {
        std::fprintf(stderr, "%s: imagem de %d x %d pixels; o terreno cabe em no maximo %d x %d\n",
                     argv[1], image.width, image.height, GRID_SIZE, GRID_SIZE);
        return 1;
    }
    FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    writeTerrain(image, scale, offset, out);
    if (std::fclose(out) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    std::printf("%s: %d x %d amostras (no cenario: Xtemax - Xtemin = %d, Ytemax - Ytemin = %d)\n",
                argv[2], image.width, image.height, image.width, image.height);
    return 0;
}
