#include <gtest/gtest.h>

#include "support/text_files.h"
#include "tools/pgm_terrain.h"

namespace {

std::string convert(const std::string& pgm, double scale, double offset, std::string& problem)
{
    FILE* in = fileWithText(pgm);
    GrayImage image;
    problem = readPgm(in, 100, image);
    std::fclose(in);
    if (!problem.empty())
        return "";
    OutputCapture out;
    writeTerrain(image, scale, offset, out.file());
    return out.text();
}

TEST(PgmTerrain, PlainAndRawImagesConvert)
{
    struct Row {
        const char* expectedTerrain;
        std::string pgm;
        double scale, offset;
    };
    const Row rows[] = {
        // Columns run along x, rows along y with north at the top.
        {"3 1 \n4 2 \n", "P2\n2 2\n4\n1 2\n3 4\n", 4, 0},
        {"3 1 \n4 2 \n", "P2 # a comment\n2 # width\n2\n4\n1 2 3 4", 4, 0},
        {"20 -10 \n50 5 \n", "P2\n2 2\n4\n0 1\n2 4\n", 60, -10},
        {"255 0 \n128 64 \n", std::string("P5\n2 2\n255\n\x00\x40\xff\x80", 15), 255, 0},
        {"0 1 \n", std::string("P5 1 2 65535\n\xff\xff\x00\x00", 17), 1, 0},
    };
    for (const Row& row : rows) {
        std::string problem;
        EXPECT_EQ(row.expectedTerrain, convert(row.pgm, row.scale, row.offset, problem)) << row.pgm;
        EXPECT_EQ("", problem);
    }
}

TEST(PgmTerrain, UnreadableImagesSayWhy)
{
    struct Row {
        const char* expectedProblem;
        std::string pgm;
    };
    const Row rows[] = {
        {"nao e uma imagem PGM (P2 ou P5)", ""},
        {"nao e uma imagem PGM (P2 ou P5)", "P6\n1 1\n255\n..."},
        {"cabecalho PGM incompleto", "P2\n2"},
        {"cabecalho PGM invalido", "P2\n0 2\n255\n"},
        {"cabecalho PGM invalido", "P2\n1 1\n70000\n5"},
        {"dados da imagem incompletos", "P2\n2 2\n255\n1 2 3"},
        {"dados da imagem incompletos", std::string("P5\n2 1\n255\n\x01", 12)},
        {"valor de cinza fora do intervalo do cabecalho", "P2\n1 1\n10\n11"},
        {"imagem de 101 x 1 pixels; cabem no maximo 100 x 100", "P2\n101 1\n255\n"},
    };
    for (const Row& row : rows) {
        std::string problem;
        convert(row.pgm, 1, 0, problem);
        EXPECT_EQ(row.expectedProblem, problem) << row.pgm;
    }
}

}  // namespace
