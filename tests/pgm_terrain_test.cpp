#include <gtest/gtest.h>

#include <algorithm>

#include "support/text_files.h"
#include "tools/heightmap.h"

namespace {

std::string fixture(const std::string& name) { return fileText(std::string(TOOL_FIXTURE_DIR) + "/" + name); }

// The terrain file made from `bytes`, or "" with the problem set.
std::string convert(const std::string& bytes, double scale, double offset, std::string& problem,
                    SizeLimit limit = {})
{
    FILE* in = fileWithText(bytes);
    Heightmap map;
    problem = readHeightmap(in, limit, map);
    std::fclose(in);
    TerrainHeights terrain;
    if (problem.empty())
        problem = terrainHeights(map, scale, offset, terrain);
    if (!problem.empty())
        return "";
    OutputCapture out;
    writeTerrain(terrain, out.file());
    return out.text();
}

struct ConversionRow {
    const char* expectedTerrain;
    std::string source;
    double scale, offset;
};

void expectConversions(const std::vector<ConversionRow>& rows, SizeLimit limit = {})
{
    for (const ConversionRow& row : rows) {
        std::string problem;
        EXPECT_EQ(row.expectedTerrain, convert(row.source, row.scale, row.offset, problem, limit)) << row.source;
        EXPECT_EQ("", problem) << row.source;
    }
}

TEST(PgmTerrain, PlainAndRawImagesConvert)
{
    expectConversions({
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
    });
}

// Each checked-in file with its pixels or values written out in the comment
// and the heights worked out by hand.
TEST(PgmTerrain, EveryFormatConvertsFromItsFile)
{
    expectConversions({
        // Raw, two bytes a sample, maxval 1000: 1000 and 500 of 1000 times 100.
        {"100 \n50 \n", fixture("raw16.pgm"), 100, 0},
        // Plain, maxval 65535, one column: white to the north, black to the south.
        {"-10 50 \n", fixture("plain16.pgm"), 60, -10},
        // 8 bits, rows 0 51 255 / 102 204 153, scale 255 keeps the values.
        {"102 0 \n204 51 \n153 255 \n", fixture("gray8.png"), 255, 0},
        // 16 bits, rows 0x0102 65535 / 0x0201 0: 258 65535 / 513 0.
        {"513 258 \n0 65535 \n", fixture("gray16.png"), 65535, 0},
        // 8 bits with alpha 255 and 0: grey 10 and 20, the alpha dropped.
        {"10 \n20 \n", fixture("gray_alpha.png"), 255, 0},
        // 4 bits, 3 and 15 of 15.
        {"3 \n15 \n", fixture("gray4.png"), 15, 0},
        // Metres kept, rounded half away from zero; -9999 is no data, 10 m under.
        // Rows from north:  12.4 12.5 -9999 100 / -3.5 0.49 7 -9999 / 1e2 250.6 8.51 -0.5
        {"100 -4 12 \n251 0 13 \n9 7 -10 \n-1 -10 100 \n", fixture("grid.asc"), 1, 0},
        // A scale and an offset apply to the metres: 1 + 2 * value; no data stays -10.
        {"3 -10 \n8 1 \n", "NCOLS 2 nrows 2 nodata_value 5.5\n5.5 0\n1 3.5\n", 2, 1},
        // The header's fields in any order and case, cellsize and corners unused.
        {"7 \n", "nrows 1\nCellSize 2\nncols 1\nXLLCENTER -3\n7.2", 1, 0},
    });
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

// Each cell is the mean of the samples it covers, weighted by the part of
// each that lies in it. The scale equals maxval, so the heights are the means.
TEST(PgmTerrain, ReductionAveragesOverTheAreaEachCellCovers)
{
    expectConversions(
        {
            // 4 x 2 to 2 x 1: whole 2 x 2 blocks, (0+4+2+6)/4 and (8+12+10+14)/4.
            {"3 \n11 \n", "P2 4 2 100\n0 4 8 12\n2 6 10 14\n", 100, 0},
            // 3 x 3 to 2 x 2: each cell 1.5 pixels a side, so its corner pixel
            // counts 1, its two edge pixels 1/2 and the middle one 1/4:
            // (4*0 + 2*9 + 2*36 + 45) / 9 = 15, (2*9 + 4*18 + 45 + 2*54) / 9 = 27,
            // (2*36 + 45 + 4*72 + 2*81) / 9 = 63, (45 + 2*54 + 2*81 + 4*90) / 9 = 75.
            {"63 15 \n75 27 \n", "P2 3 3 100\n0 9 18\n36 45 54\n72 81 90\n", 100, 0},
            // 5 x 2 keeps its aspect as 2 x 1 (0.8 rounds to 1): each cell 2.5
            // columns, (10 + 20 + 30/2) / 2.5 = 18 and (30/2 + 40 + 50) / 2.5 = 42.
            {"18 \n42 \n", "P2 5 2 100\n10 20 30 40 50\n10 20 30 40 50\n", 100, 0},
            // Within the size: kept as it is.
            {"3 1 \n4 2 \n", "P2\n2 2\n4\n1 2\n3 4\n", 4, 0},
            // A grid's cell averages the values that have data: (4 + 8) / 2, and
            // a cell with none is under the ocean. 4 x 2 to 2 x 1.
            {"6 \n-10 \n", "ncols 4 nrows 2 NODATA_value -1\n4 -1 -1 -1\n8 -1 -1 -1\n", 1, 0},
        },
        SizeLimit{2, true});
}

TEST(PgmTerrain, ReductionKeepsTheAspectWithinTheSize)
{
    struct Row {
        int expectedWidth, expectedHeight;
        int sourceWidth, sourceHeight, size;
    };
    const Row rows[] = {
        {100, 100, 1025, 1025, 100}, {100, 50, 200, 100, 100}, {1, 100, 1, 150, 100},
        {67, 100, 100, 150, 100},    {40, 30, 4000, 3000, 40}, {1, 1, 5, 5, 1},
        {80, 60, 80, 60, 100},
    };
    for (const Row& row : rows) {
        Heightmap map;
        EXPECT_EQ("", startHeightmap(row.sourceWidth, row.sourceHeight, SizeLimit{row.size, true}, "imagem",
                                     "pixels", map));
        EXPECT_EQ(row.expectedWidth, map.width) << row.sourceWidth << " x " << row.sourceHeight;
        EXPECT_EQ(row.expectedHeight, map.height) << row.sourceWidth << " x " << row.sourceHeight;
    }
}

TEST(PgmTerrain, UnreadableFilesSayWhereAndWhy)
{
    struct Row {
        const char* expectedProblem;
        std::string source;
    };
    std::string truncatedPng = fixture("gray8.png");
    truncatedPng.resize(truncatedPng.size() - 20);
    std::string damagedPng = fixture("gray8.png");
    damagedPng[20] ^= 1;
    const Row rows[] = {
        {"arquivo vazio", ""},
        {"\"P6\" nao e um PGM em tons de cinza (P2 ou P5)", "P6\n1 1\n255\n..."},
        {"o cabecalho acaba antes de altura", "P2\n2"},
        {"linha 2, coluna 1: largura 0 deve ser pelo menos 1", "P2\n0 2\n255\n"},
        {"linha 2, coluna 3: altura \"2x\" nao e um numero inteiro", "P2\n2 2x\n255\n"},
        {"linha 3, coluna 1: maxval 70000 passa de 65535", "P2\n1 1\n70000\n5"},
        {"dados incompletos: o arquivo acaba depois de 3 de 4 amostras (2 x 2)", "P2\n2 2\n255\n1 2 3"},
        {"dados incompletos: o arquivo acaba depois de 1 de 2 amostras (2 x 1)",
         std::string("P5\n2 1\n255\n\x01", 12)},
        {"linha 5, coluna 3: 11 passa do maxval 10", "P2\n1 2\n10\n5\n  11"},
        {"linha 3, coluna 5: \"x\" nao e um numero", "P2 3 2 255\n1 2 3\n4 5 x"},
        {"linha 2, coluna 1: -1 e negativo", "P2 1 1 255\n-1"},
        {"pixel da linha 1, coluna 2 da imagem: 11 passa do maxval 10", std::string("P5 2 1 10\n\x05\x0b", 12)},
        {"linha 1, coluna 8: depois do maxval vem um unico espaco e logo os dados", "P5 1 1 255#\n\x01"},
        {"imagem de 101 x 1 pixels; cabem no maximo 100 x 100: reduza com --size 100", "P2\n101 1\n255\n"},
        {"imagem de 100 x 101 pixels; cabem no maximo 100 x 100: reduza com --size 100", "P2\n100 101\n255\n"},
        {"nao e um arquivo PNG", std::string("\x89PNX\r\n\x1a\n", 8)},
        {"PNG colorido (RGB); grave a imagem em tons de cinza (8 ou 16 bits)", fixture("rgb.png")},
        {"PNG entrelacado (Adam7); grave a imagem sem entrelacamento", fixture("interlaced.png")},
        {"dados da imagem incompletos: o arquivo acaba antes", truncatedPng},
        {"uma soma de verificacao (CRC) nao confere: o arquivo esta danificado", damagedPng},
        {"nao e uma imagem PGM (P2 ou P5), PNG em tons de cinza nem grade ESRI ASCII", "GIF89a"},
        {"nao e uma imagem PGM (P2 ou P5), PNG em tons de cinza nem grade ESRI ASCII", "  12 13"},
        {"linha 2, coluna 1: \"rows\" nao e um campo do cabecalho da grade (ncols, nrows, xllcorner, "
         "yllcorner, cellsize, NODATA_value)",
         "ncols 2\nrows 2\n"},
        {"linha 1, coluna 7: ncols \"2.5\" nao e um numero inteiro", "ncols 2.5 nrows 1\n1 2"},
        {"linha 2, coluna 10: cellsize \"trinta\" nao e um numero", "ncols 1\ncellsize trinta\n"},
        {"falta nrows no cabecalho da grade", "ncols 3\n1 2 3\n"},
        {"o arquivo acaba depois de nrows", "ncols 3\nnrows"},
        {"linha 3, coluna 5: \"1,5\" nao e um numero", "ncols 3\nnrows 1\n1 2 1,5\n"},
        {"dados incompletos: o arquivo acaba depois de 5 de 6 valores (3 x 2)", "ncols 3 nrows 2\n1 2 3\n4 5\n"},
        {"grade de 1 x 200 valores; cabem no maximo 100 x 100: reduza com --size 100", "ncols 1 nrows 200\n"},
        {"a altura 3e+09 m (coluna 2, linha 1) fica fora do que o terreno guarda (-2147483648 a 2147483647)",
         "ncols 2 nrows 1\n1 3e9\n"},
    };
    for (const Row& row : rows) {
        std::string problem;
        convert(row.source, 1, 0, problem);
        EXPECT_EQ(row.expectedProblem, problem) << row.source;
    }
}

// A word is read up to 40 bytes, as long as any number may be written; a
// longer one is refused at once, shown cut, and the rest of it is not read.
TEST(PgmTerrain, AWordIsReadUpToFortyBytes)
{
    const std::string forty = std::string(37, '0') + "255";
    struct Row {
        const char* expectedTerrain;
        std::string expectedProblem;
        std::string sample;
    };
    const Row rows[] = {
        {"10 \n", "", forty},
        {"", "linha 2, coluna 1: \"0" + forty.substr(0, 39) + "...\" nao e um numero", "0" + forty},
        {"", "linha 2, coluna 1: \"" + std::string(40, '9') + "...\" nao e um numero", std::string(10'000'000, '9')},
        {"", "linha 2, coluna 1: \"\\x1b[2J\" nao e um numero", "\x1b[2J"},
    };
    for (const Row& row : rows) {
        std::string problem;
        EXPECT_EQ(row.expectedTerrain, convert("P2 1 1 255\n" + row.sample, 10, 0, problem)) << row.sample.size();
        EXPECT_EQ(row.expectedProblem, problem) << row.sample.size();
    }
}

TEST(PgmTerrain, ScenarioPutsTheAircraftSouthOfTheTerrainHeadingNorthAboveIt)
{
    struct Row {
        const char* expectedScenario;
        TerrainHeights terrain;
    };
    // A side of S samples: the aircraft 2S + 40 m south of the terrain, over
    // its middle column, 15 m above its highest point (or the ocean's
    // surface), and the ocean 2 (2S + 40) m beyond the terrain on every side.
    const Row rows[] = {
        {"-92 95\n-92 94\n0 3\n0 2\nterreno.txt\n1\n1 -46 65 90 0 0 0.25\n", {3, 2, {26, -10, 38, 2, 50, 20}}},
        {"-96 100\n-96 97\n0 4\n0 1\nterreno.txt\n1\n1.5 -48 15 90 0 0 0.25\n", {4, 1, {-3, -1, -10, -5}}},
        {"-480 580\n-480 530\n0 100\n0 50\nterreno.txt\n1\n49.5 -240 2015 90 0 0 0.25\n",
         {100, 50, std::vector<int>(5000, 2000)}},
    };
    for (const Row& row : rows) {
        OutputCapture out;
        writeScenario(row.terrain, "terreno.txt", out.file());
        EXPECT_EQ(row.expectedScenario, out.text());
    }
}

}  // namespace
