#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "review/ghosts.h"
#include "support/scenario_loading.h"
#include "support/tape_generator.h"

namespace {

// Two aircraft under way over a flat island.
const char* const twoNaves = "-60 60\n-60 60\n0 3\n0 3\nt.txt\n2\n0 0 50 90 0 0 1\n20 10 70 90 10 120 0.25\n";

Tape readOrFail(const std::string& text)
{
    Tape tape;
    std::string problem;
    EXPECT_TRUE(readTape(text, tape, problem)) << problem;
    return tape;
}

}  // namespace

// A ghost keeps, for each frame, what the telemetry's line of that frame
// says of the current aircraft, and the ticks before it.
TEST(Ghost, HoldsEachFrameAsTheTelemetryHasIt)
{
    const auto loaded = loadScenario(twoNaves);
    const Tape tape = readOrFail(generatedTape(loaded->state, 30, 11, 22));
    char* bytes = nullptr;
    size_t size = 0;
    FILE* csv = open_memstream(&bytes, &size);
    Ghost ghost{};
    std::string problem;
    Telemetry telemetry{};
    startTelemetry(telemetry, csv);
    ASSERT_TRUE(makeGhost(loaded->state, tape, tape, &telemetry, ghost, problem)) << problem;
    std::fclose(csv);
    std::istringstream lines(std::string(bytes, size));
    std::free(bytes);
    std::string line;
    std::getline(lines, line);  // the header
    size_t frame = 0;
    while (std::getline(lines, line)) {
        ASSERT_LT(frame, ghost.places.size());
        const GhostPlace& place = ghost.places[frame++];
        double seconds, x, y, z;
        int number, nave;
        ASSERT_EQ(6, std::sscanf(line.c_str(), "%d,%lf,%d,%lf,%lf,%lf", &number, &seconds, &nave, &x, &y, &z)) << line;
        EXPECT_EQ(std::llround(seconds * 100), place.ticks) << line;
        // A float's rounding of the position, and the line's six decimals.
        const auto near = [](double value) { return std::fabs(value) * 0x1p-24 + 1e-6; };
        EXPECT_NEAR(x, place.posicao[0], near(x)) << line;
        EXPECT_NEAR(y, place.posicao[1], near(y)) << line;
        EXPECT_NEAR(z, place.posicao[2], near(z)) << line;
    }
    EXPECT_GE(frame, 3000u);  // 100 a second, and those the keys draw
    EXPECT_EQ(frame, ghost.places.size());
}

// A tape recorded over other files is no ghost of this one: the file that
// differs is named.
TEST(Ghost, RefusesATapeOfAnotherScenario)
{
    const auto loaded = loadScenario(twoNaves);
    const Tape first = readOrFail(generatedTape(loaded->state, 2, 11, 22));
    struct Row {
        std::uint64_t scenario, terrain;
        const char* named;
    };
    for (const Row& row : {Row{12, 22, "input.txt"}, Row{11, 23, "t.txt"}, Row{12, 23, "input.txt"}}) {
        const Tape other = readOrFail(generatedTape(loaded->state, 2, row.scenario, row.terrain));
        Ghost ghost{};
        std::string problem;
        EXPECT_FALSE(makeGhost(loaded->state, first, other, nullptr, ghost, problem)) << row.named;
        EXPECT_EQ(row.named, problem);
        EXPECT_TRUE(ghost.places.empty());
    }
}

// At a moment, a ghost is where its last frame drawn by then put it; before
// its first frame, there.
TEST(Ghost, AtAMomentItsLastFrameDrawnByThen)
{
    Ghost ghost{};
    for (long long ticks : {0, 0, 3, 7})
        ghost.places.push_back({ticks, {float(ghost.places.size())}, {0, 1, 0}, {0, 0, 1}});
    const struct {
        long long ticks;
        float place;
    } rows[] = {{-1, 0}, {0, 1}, {2, 1}, {3, 2}, {6, 2}, {7, 3}, {1000, 3}};
    for (const auto& row : rows)
        EXPECT_EQ(row.place, ghostPlaceAt(ghost, row.ticks)->posicao[0]) << row.ticks;
    EXPECT_EQ(nullptr, ghostPlaceAt(Ghost{}, 5));
    EXPECT_EQ(4u, ghostShapes({ghost, ghost, Ghost{}, ghost, ghost}, 3).size());
}
