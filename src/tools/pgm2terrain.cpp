// Converts a grayscale PGM heightmap into a terrain height file.
//   pgm2terrain IMAGE.pgm TERRAIN.txt [SCALE [OFFSET]]
// Black becomes OFFSET metres (default -10) and white OFFSET + SCALE (default
// 60); the image may be at most 100 x 100 pixels, the size of the grid.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "scenario/input_file.h"
#include "scenario/state.h"
#include "tools/pgm_terrain.h"

static int failure(const char* path, const char* problem)
{
    std::fprintf(stderr, "%s: %s\n", path, problem);
    return 1;
}

static bool parseNumber(const char* text, double& value)
{
    char* end;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(value);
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
    if (!in)
        return failure(argv[1], describeError(errno));
    GrayImage image;
    const std::string problem = readPgm(in, GRID_SIZE, image);
    std::fclose(in);
    if (!problem.empty())
        return failure(argv[1], problem.c_str());
    FILE* out = std::fopen(argv[2], "w");
    if (!out)
        return failure(argv[2], describeError(errno));
    writeTerrain(image, scale, offset, out);
    if (std::ferror(out) | std::fclose(out))
        return failure(argv[2], "erro ao gravar");
    std::printf("%s: %d x %d amostras (no cenario: Xtemax - Xtemin = %d, Ytemax - Ytemin = %d)\n",
                argv[2], image.width, image.height, image.width, image.height);
    return 0;
}
