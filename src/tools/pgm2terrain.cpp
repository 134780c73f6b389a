// Converts a grayscale PGM heightmap into a terrain height file.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scenario/input_file.h"
#include "scenario/state.h"
#include "tools/pgm_terrain.h"

constexpr double DEFAULT_SCALE = 60;
constexpr double DEFAULT_OFFSET = -10;

static void printUsage(FILE* out)
{
    std::fprintf(out,
                 "uso: pgm2terrain IMAGEM.pgm TERRENO.txt [ESCALA [DESLOCAMENTO]]\n"
                 "\n"
                 "Converte uma imagem PGM em tons de cinza (P2 ou P5, no maximo %d x %d pixels)\n"
                 "num arquivo de alturas do terreno do flightsim, em metros inteiros.\n"
                 "\n"
                 "  IMAGEM.pgm     a imagem; as colunas correm ao longo de x, as linhas ao longo de y,\n"
                 "                 com o norte no alto da imagem\n"
                 "  TERRENO.txt    o arquivo de alturas a gravar (substituido se existir)\n"
                 "  ESCALA         metros do preto ao branco (padrao %g)\n"
                 "  DESLOCAMENTO   altura do preto, em metros (padrao %g); o branco fica em\n"
                 "                 DESLOCAMENTO + ESCALA\n"
                 "\n"
                 "No cenario, Xtemax - Xtemin e a largura da imagem e Ytemax - Ytemin a altura.\n",
                 GRID_SIZE, GRID_SIZE, DEFAULT_SCALE, DEFAULT_OFFSET);
}

static int failure(const char* path, const char* problem)
{
    std::fprintf(stderr, "pgm2terrain: %s: %s\n", path, problem);
    return 1;
}

static bool parseNumber(const char* text, double& value)
{
    char* end;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(value);
}

// Heights run from the offset (black) to offset + scale (white), each rounded
// to a whole metre; both ends must fit the int the terrain reader takes.
static bool heightsFitAnInt(double scale, double offset)
{
    for (double end : {offset, offset + scale}) {
        const double metres = std::round(end);
        if (!(metres >= INT_MIN && metres <= INT_MAX))
            return false;
    }
    return true;
}

static const char* whyNotCreated(int error)
{
    switch (error) {
    case ENOENT: return "a pasta nao existe";
    case EACCES: return "permissao negada";
    case EISDIR: return "e um diretorio";
    case EROFS: return "sistema de arquivos somente leitura";
    case ENOSPC: return "disco cheio";
    default: return std::strerror(error);
    }
}

int main(int argc, char** argv)
{
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        printUsage(stdout);
        return 0;
    }
    double scale = DEFAULT_SCALE, offset = DEFAULT_OFFSET;
    if (argc < 3 || argc > 5 || (argc > 3 && !parseNumber(argv[3], scale)) ||
        (argc > 4 && !parseNumber(argv[4], offset))) {
        printUsage(stderr);
        return 2;
    }
    if (!heightsFitAnInt(scale, offset)) {
        std::fprintf(stderr,
                     "pgm2terrain: com escala %g e deslocamento %g as alturas vao de %g a %g metros, "
                     "fora do que o terreno guarda (%d a %d)\n",
                     scale, offset, offset, offset + scale, INT_MIN, INT_MAX);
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
    if (!out) {
        const std::string reason = std::string("nao foi possivel criar o arquivo: ") + whyNotCreated(errno);
        return failure(argv[2], reason.c_str());
    }
    writeTerrain(image, scale, offset, out);
    if (std::ferror(out) | std::fclose(out))
        return failure(argv[2], "erro ao gravar");
    std::printf("%s: %d x %d amostras (no cenario: Xtemax - Xtemin = %d, Ytemax - Ytemin = %d)\n",
                argv[2], image.width, image.height, image.width, image.height);
    return 0;
}
