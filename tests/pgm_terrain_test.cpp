#include <gtest/gtest.h>

#include <algorithm>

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
        // Two bytes a sample, the first the high one: 0x0102 is 258.
        {"258 \n", std::string("P5 1 1 65535\n\x01\x02", 15), 65535, 0},
        // To the nearest metre, halves away from zero: 2.5, 3.33, 6.67; -7.5.
        {"3 3 7 \n", "P2\n1 3\n12\n8 4 3\n", 10, 0},
        {"-8 \n", "P2\n1 1\n4\n1\n", 10, -10},
    };
    for (const Row& row : rows) {
        std::string problem;
        EXPECT_EQ(row.expectedTerrain, convert(row.pgm, row.scale, row.offset, problem)) << row.pgm;
        EXPECT_EQ("", problem);
    }
}

TEST(PgmTerrain, ImageOfTheGridsSizeConverts)
{
    std::string pgm = "P2\n100 100\n1\n";
    for (int p = 0; p < 100 * 100; ++p)
        pgm += p % 2 ? "1 " : "0 ";
    std::string problem;
    const std::string terrain = convert(pgm, 1, 0, problem);
    EXPECT_EQ("", problem);
    EXPECT_EQ(100, std::count(terrain.begin(), terrain.end(), '\n'));
    EXPECT_EQ(100 * 100, std::count(terrain.begin(), terrain.end(), ' '));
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
        {"imagem de 101 x 100 pixels; cabem no maximo 100 x 100", "P2\n101 100\n255\n"},
        {"imagem de 100 x 101 pixels; cabem no maximo 100 x 100", "P2\n100 101\n255\n"},
    };
    for (const Row& row : rows) {
        std::string problem;
        convert(row.pgm, 1, 0, problem);
        EXPECT_EQ(row.expectedProblem, problem) << row.pgm;
    }
}

}  // namespace
