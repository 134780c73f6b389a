/*
 * Checks how the height file fills the grid and what is said when it falls short. Most tests go
 * through readGrid, which sets an extent, reads a text as the file and joins the reader's stderr
 * with the checker's findings. Heights come row by row, x outermost, and are stored from index 0
 * whatever the extent's minimum. One test compares the reader with a plain fscanf loop, and others
 * try its limits: huge files, huge extents, empty extents and no file.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>

#include "scenario/check.h"
#include "scenario/terrain.h"
#include "support/text_files.h"

namespace {

// The state a text was read into, and the warnings it raised, each finding ending in a newline so
// that lines can be counted.
struct Grid {
    SimState state{};
    std::string warnings;
};

// The maxima are exclusive: 10 to 12 by -3 to 0 declares 2 x 3 heights.
std::unique_ptr<Grid> readGrid(int xMin, int xMax, int yMin, int yMax, const std::string& text)
{
    auto grid = std::make_unique<Grid>();
    grid->state.Xtemin = xMin, grid->state.Xtemax = xMax;
    grid->state.Ytemin = yMin, grid->state.Ytemax = yMax;
    FILE* in = fileWithText(text);
    // The capture covers the reader alone; the findings are returned values and are appended
    // afterwards.
    testing::internal::CaptureStderr();
    const TerrainReading reading = readTerrainFrom(in, "terra.txt", grid->state);
    grid->warnings = testing::internal::GetCapturedStderr();
    for (const Finding& finding : checkTerrainHeights(grid->state, reading))
        grid->warnings += findingLine(finding) + "\n";
    std::fclose(in);
    return grid;
}

int lineCount(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

TEST(Terrain, LayoutDoesNotMatterOnlyOrder)
{
    for (const char* text : {"1 2 3\n4 5 6\n", "1 2 3 4 5 6", "  1\n2\t3\n\n4 5\n6  "}) {
        auto grid = readGrid(10, 12, -3, 0, text);
        const int expected[2][3] = {{1, 2, 3}, {4, 5, 6}};
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(expected[i][j], grid->state.heights[i][j]) << text;
        // The neighbours just beyond the 2 x 3 extent keep the zero they started with.
        EXPECT_EQ(0, grid->state.heights[0][3]);
        EXPECT_EQ(0, grid->state.heights[2][0]);
        EXPECT_EQ("", grid->warnings);
    }
}

TEST(Terrain, NegativeHeightsAndValuesBeyondTheExtentAreNotRead)
{
    // The extent is 1 x 2, so 99 is a third value that belongs to no sample. The second is the
    // lowest int, which must still be stored exactly.
    auto grid = readGrid(0, 1, 0, 2, "-7 -2147483648 99");
    EXPECT_EQ(-7, grid->state.heights[0][0]);
    EXPECT_EQ(INT_MIN, grid->state.heights[0][1]);
    EXPECT_EQ(0, grid->state.heights[0][2]);
}

// What the reader keeps for the checker stays a few bounded words however
// long the file: the reads that end it, the first height that does not fit
// an int and a count of the others.
TEST(Terrain, WhatIsKeptIsBoundedWhateverTheFilesLength)
{
    const std::string ones(1'000'000, '1');
    struct Row {
        const char* what;
        size_t expectedKept;
        long long expectedNotKept;
        long long rows;
        std::string text;
    };
    std::string fitting, beyond;
    // 10,000 numbers fill the 100 x 100 extent of the first two rows exactly, so the end of the
    // file is not among what is kept. 1234567890 fits an int and leaves nothing; of the
    // 99999999999s one is kept and 9,999 are counted.
    for (int k = 0; k < 10'000; ++k)
        fitting += "1234567890 ", beyond += "99999999999 ";
    const Row rows[] = {
        {"10-digit heights that fit", 0, 0, 100, fitting},
        {"heights beyond int", 1, 9'999, 100, beyond},
        {"a number of a million digits, then a word", 2, 0, 1, ones + " x"},
        // The end of the file after it; the number itself fits and is not kept.
        {"a million zeros before a small number", 1, 0, 1, std::string(1'000'000, '0') + "7"},
    };
    for (const Row& row : rows) {
        SimState s{};
        // The minima are 0 from the initialisation, so the maxima are the sample counts. With one
        // row of 100 samples, the last two texts run out early and the read that ends them is kept
        // too.
        s.Xtemax = int(row.rows), s.Ytemax = 100;
        FILE* in = fileWithText(row.text);
        const TerrainReading reading = readTerrainFrom(in, "t.txt", s);
        std::fclose(in);
        EXPECT_EQ(row.expectedKept, reading.notable.size()) << row.what;
        EXPECT_EQ(row.expectedNotKept, reading.overflowsNotKept) << row.what;
        // The kept text must stay within a fixed length even for the number of a million digits.
        for (const HeightRead& kept : reading.notable)
            EXPECT_GE(TAKEN_KEPT + WORD_KEPT + 1, long(kept.read.text.size())) << row.what;
    }
}

TEST(Terrain, EmptyOrNegativeExtentReadsNothing)
{
    // Equal bounds in x, then in y, then reversed bounds in x and in y. The values left in the
    // file raise no warning.
    const int extents[][4] = {{5, 5, 0, 3}, {0, 3, 7, 7}, {3, 0, 0, 3}, {0, 3, 3, 0}};
    for (const auto& e : extents) {
        auto grid = readGrid(e[0], e[1], e[2], e[3], "1 2 3 4 5 6 7 8 9");
        EXPECT_EQ(0, grid->state.heights[0][0]);
        EXPECT_EQ("", grid->warnings);
    }
}

TEST(Terrain, ShortOrBrokenFileFillsAsFarAsItGoesAndWarnsOnce)
{
    struct Row {
        const char* expectedWarning;
        int expectedLast;    // heights[1][0]
        int expectedCorner;  // heights[1][2]
        const char* text;
    };
    // Positions are line:column, from 1: "1 2 3 4" has 7 characters, so its end is 1:8, and four
    // heights fill row 0 and (1, 0), leaving (1, 1) as the first one missing. A fraction keeps its
    // whole part and stops the reading, so 3.5 at (0, 2) stores 3 and leaves (1, 0) at 0. When 6.5
    // is the last height, nothing is missing after it.
    const Row rows[] = {
        {"terra.txt:1:8: alturas: o arquivo acaba depois de 4 das 2 x 3 alturas da extensao; de (1, 1) em "
         "diante, linha a linha, o terreno fica plano, na altura 0\n",
         4, 0, "1 2 3 4"},
        {"terra.txt:1:7: altura em (1, 0): \"x\" onde se espera um numero inteiro; de (1, 0) em diante, linha "
         "a linha, o terreno fica plano, na altura 0\n",
         0, 0, "1 2 3 x 5 6"},
        {"terra.txt:2:3: altura em (0, 2): \"3.5\" e uma fracao onde se espera um numero inteiro; fica 3 e a "
         "leitura para em \".5\": de (1, 0) em diante, linha a linha, o terreno fica plano, na altura 0\n",
         0, 0, "1\n2 3.5 4 5 6"},
        {"terra.txt:1:11: altura em (1, 2): \"6.5\" e uma fracao onde se espera um numero inteiro; fica 6 e a "
         "leitura para em \".5\": nada mais falta\n",
         4, 6, "1 2 3 4 5 6.5"},
        {"terra.txt:1:1: alturas: o arquivo acaba depois de 0 das 2 x 3 alturas da extensao; de (0, 0) em "
         "diante, linha a linha, o terreno fica plano, na altura 0\n",
         0, 0, ""},
    };
    for (const Row& row : rows) {
        auto grid = readGrid(0, 2, 0, 3, row.text);
        EXPECT_EQ(row.expectedLast, grid->state.heights[1][0]) << row.text;
        EXPECT_EQ(row.expectedCorner, grid->state.heights[1][2]) << row.text;
        // Comparing the whole text also proves that there is no second warning.
        EXPECT_EQ(row.expectedWarning, grid->warnings);
    }
}

TEST(Terrain, ExtentBeyondTheGridKeepsRowsAligned)
{
    // 102 x 103 declared: each row's last 3 values must be skipped, and the
    // last 2 rows as well.
    std::string text;
    // Each value spells its own place, i * 1000 + j. Were the extra values of row 0 not skipped,
    // heights[1][0] would hold 100 instead of 1000.
    for (int i = 0; i < 102; ++i) {
        for (int j = 0; j < 103; ++j)
            text += std::to_string(i * 1000 + j) + " ";
        text += "\n";
    }
    auto grid = readGrid(0, 102, 0, 103, text);
    EXPECT_EQ(0, grid->state.heights[0][0]);
    EXPECT_EQ(99, grid->state.heights[0][99]);
    EXPECT_EQ(1000, grid->state.heights[1][0]);
    EXPECT_EQ(99099, grid->state.heights[99][99]);
    // The file holds what the extent declares: nothing to say about it (the
    // extent itself is the scenario's).
    EXPECT_EQ("", grid->warnings);
    // 102 and 103 are declared, but no more than the grid's 100 are kept each way.
    EXPECT_EQ(100, keptSamplesX(grid->state));
    EXPECT_EQ(100, keptSamplesY(grid->state));
}

TEST(Terrain, ExtentsAtTheLimitsOfIntDoNotOverflow)
{
    // The widths are 4,000,000,000 and 4,294,967,295, both too large for an int, so the counts
    // must be computed in a wider type. The reading has to stop at the end of the file, after two
    // values, rather than walk the whole extent.
    auto grid = readGrid(-2000000000, 2000000000, INT_MIN, INT_MAX, "5 6");
    EXPECT_EQ(4000000000LL, declaredSamplesX(grid->state));
    EXPECT_EQ(4294967295LL, declaredSamplesY(grid->state));
    EXPECT_EQ(5, grid->state.heights[0][0]);
    EXPECT_EQ(6, grid->state.heights[0][1]);
    EXPECT_NE(std::string::npos, grid->warnings.find("acaba depois de 2 das 4000000000 x 4294967295")) << grid->warnings;
    EXPECT_EQ(1, lineCount(grid->warnings)) << grid->warnings;
}

// The height file's directives applied straight with fscanf, as the program
// has always read them: "%d " per value into the grid (or nowhere beyond
// it), "\n" after each row, nothing more from the first value not delivered.
void readWithTheDirectives(FILE* in, SimState& s)
{
    // long long, since the declared counts can exceed an int.
    for (long long i = 0; i < declaredSamplesX(s); ++i) {
        for (long long j = 0; j < declaredSamplesY(s); ++j) {
            int discarded;
            // The space in "%d " takes any run of white space, newlines included, so line breaks
            // need not match the rows. A value outside the grid is still read, into `discarded`,
            // to keep the following ones in place.
            if (std::fscanf(in, "%d ", i < GRID_SIZE && j < GRID_SIZE ? &s.heights[i][j] : &discarded) != 1)
                return;
        }
        std::fscanf(in, "\n");
    }
}

TEST(Terrain, ReadsAsTheHeightDirectivesDo)
{
    struct Row {
        int extents[4];
        std::string text;
    };
    std::string wide;
    // Three rows of 103 values, each seventh one negative; the last 3 of a row fall outside the
    // grid.
    for (int k = 0; k < 103 * 3; ++k)
        wide += std::to_string(k % 7 == 0 ? -k : k) + (k % 103 == 102 ? "\n" : " ");
    // Lone signs, a fraction, numbers too big for an int, a negative minimum, values left over and
    // a text cut at 500 characters. The last text holds a zero byte, so its length, 7, is given: a
    // plain C string would end there.
    const Row rows[] = {
        {{0, 2, 0, 3}, "1 2 - 3 4 5 6"},
        {{0, 2, 0, 3}, "1 2 -x 4"},
        {{0, 2, 0, 3}, "1 + 2 3 4 5 6"},
        {{0, 2, 0, 3}, "1 2.5 3 4 5 6"},
        {{0, 2, 0, 3}, "99999999999 1 2 3 -99999999999 5 6"},
        {{-1, 2, 5, 8}, "1\n2\n3\n4\n5\n6\n7 8 9 10"},
        {{0, 3, 0, 103}, wide},
        {{0, 3, 0, 103}, wide.substr(0, 500)},
        {{0, 2, 0, 2}, std::string("1 \x00 2 3", 7)},
    };
    for (const Row& row : rows) {
        auto expected = std::make_unique<SimState>();
        expected->Xtemin = row.extents[0], expected->Xtemax = row.extents[1];
        expected->Ytemin = row.extents[2], expected->Ytemax = row.extents[3];
        FILE* in = fileWithText(row.text);
        readWithTheDirectives(in, *expected);
        std::fclose(in);
        auto grid = readGrid(row.extents[0], row.extents[1], row.extents[2], row.extents[3], row.text);
        // Compares the whole grid, so a height written outside the extent would show as well.
        EXPECT_EQ(0, std::memcmp(expected->heights, grid->state.heights, sizeof expected->heights)) << row.text;
    }
}

TEST(Terrain, UnopenableFileLeavesTheGridFlat)
{
    SimState state{};
    state.Xtemax = 3, state.Ytemax = 3;
    testing::internal::CaptureStderr();
    // A null file stands for one that did not open: the reader itself must print nothing and leave
    // the heights at 0.
    readTerrainFrom(nullptr, "nada.txt", state);
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ(0, state.heights[0][0]);
}

}  // namespace
