#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "review/review.h"
#include "review/telemetry.h"
#include "support/sloped_cell.h"

namespace {

// The sloped cell's aircraft 2 over (10.25, 20.2), where the surface is 3.3
// metres high, and no ocean.
std::unique_ptr<SimState> overTheCell()
{
    auto s = slopedCell();
    s->naves = 2;
    s->naveCorrente = 1;
    s->cameraCorrente = 50;
    s->fleet[1] = {{10.25, 20.2, 53.3}, {90, 0, 0}, {0.6, 0.8, 0}, {0, 0, 1}, -1.5, 0.25, 2, 0.125};
    return s;
}

TEST(Telemetry, AFramesLineHoldsTheNumbersAsTheStepReportPrintsThem)
{
    struct Row {
        const char* expected;
        long long frame, ticks;
        double x;  // the aircraft's x: off the terrain at 12
    };
    const Row rows[] = {
        {"1,0.000,2,10.250000,20.200000,53.300000,0.600000,0.800000,0.000000,0.125000,-1.500000,2.000000,"
         "0.250000,50.000000,50\n",
         1, 0, 10.25},
        {"7,0.010,2,12.000000,20.200000,53.300000,0.600000,0.800000,0.000000,0.125000,-1.500000,2.000000,"
         "0.250000,,50\n",
         7, 1, 12},
        {"360000,3599.990,2,12.000000,20.200000,53.300000,0.600000,0.800000,0.000000,0.125000,-1.500000,2.000000,"
         "0.250000,,50\n",
         360000, 359999, 12},
    };
    for (const Row& row : rows) {
        auto s = overTheCell();
        s->fleet[1].posicao[0] = row.x;
        EXPECT_EQ(row.expected, telemetryLine(*s, row.frame, row.ticks)) << row.frame;
    }
}

// Each real exactly as printf's %f prints it, the step report's conversion:
// ties at the sixth decimal, negative zeros, the largest and smallest.
TEST(Telemetry, RealsAsPrintfPrintsThem)
{
    const double tricky[] = {0.0078125, -0.0078125, 0.0000005, -0.0, -1e-9, 2.5e-7, 1e300, -1.7976931348623157e308,
                             4.9e-324, 123456789.1234565, 0.1, -219.75, 1e16 + 1};
    for (double value : tricky) {
        // Off the cell and the ocean, so that no height is printed.
        auto s = overTheCell();
        Nave& n = s->fleet[1];
        n.posicao[0] = 12;
        n.posicao[2] = n.direcao[0] = n.direcao[1] = n.direcao[2] = value;
        std::string expected = "1,0.000,2,12.000000,20.200000";
        char text[400];
        for (int k = 0; k < 4; ++k) {
            std::snprintf(text, sizeof text, ",%f", value);
            expected += text;
        }
        expected += ",0.125000,-1.500000,2.000000,0.250000,,50\n";
        EXPECT_EQ(expected, telemetryLine(*s, 1, 0)) << value;
    }
}

TEST(Telemetry, ALineBeforeEachFrameWithTheTicksBeforeIt)
{
    auto s = overTheCell();
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    Telemetry telemetry;
    startTelemetry(telemetry, out);
    for (const FlightEvent& event : {frameEvent(), tickEvent(), tickEvent(), keyEvent('b'), frameEvent(),
                                     pointerEvent(1, 2), tickEvent()})
        noteTelemetryEvent(telemetry, *s, event);
    std::fclose(out);
    const std::string written(text, size);
    std::free(text);
    const std::string rest = ",2,10.250000,20.200000,53.300000,0.600000,0.800000,0.000000,0.125000,-1.500000,"
                             "2.000000,0.250000,50.000000,50\n";
    EXPECT_EQ(std::string(TELEMETRY_HEADER) + "1,0.000" + rest + "2,0.020" + rest, written);
    EXPECT_EQ(0u, std::string(TELEMETRY_HEADER).find("quadro,tempo_s,nave,x_m,"));
}

// What a reader makes of a field of a line: the nearest double, NaN for an
// empty one and for what is no number ("nan", "inf", as a page reads them).
double fieldRead(const std::string& field)
{
    if (field.empty())
        return NAN;
    const double value = std::strtod(field.c_str(), nullptr);
    return std::isfinite(value) ? value : NAN;
}

bool sameDouble(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// The numbers the page plots are the line's text read back, to the bit:
// ties at the sixth decimal, negative zeros, the non-numbers, and a sweep
// of halves of millionths and near them, in every binade to beyond 2^31.
TEST(Telemetry, TheNumbersAreTheLinesTextReadBack)
{
    std::vector<double> values = {0.0078125, -0.0078125, 0.0000005, -0.0, -1e-9, 2.5e-7, 1e300, -1.7976931348623157e308,
                                  4.9e-324, 123456789.1234565, 0.1, -219.75, 1e16 + 1, NAN, INFINITY, -INFINITY};
    for (double scale = 1; scale < 1e11; scale *= 3.7)
        for (int k = -40; k <= 40; ++k) {
            const double half = (std::floor(scale * 1e6) + 0.5) / 1e6 * (k < 0 ? -1 : 1);
            values.push_back(half);
            values.push_back(std::nextafter(half, 0.0));
            values.push_back(std::nextafter(half, 2 * half));
            values.push_back(scale * (1 + k / 81.0) + k / 1024.0);
        }
    char text[400];
    for (double value : values) {
        std::snprintf(text, sizeof text, "%f", value);
        EXPECT_TRUE(sameDouble(fieldRead(text), printedReal(value))) << text << " " << printedReal(value);
    }
    auto s = overTheCell();
    for (double x : {10.25, 12.0}) {  // over the cell, then off it: no height
        s->fleet[1].posicao[0] = x;
        const std::string line = telemetryLine(*s, 7, 1);
        double numbers[TELEMETRY_COLUMNS];
        telemetryNumbers(*s, 7, 1, numbers);
        size_t start = 0;
        for (int column = 0; column < TELEMETRY_COLUMNS; ++column) {
            const size_t end = line.find_first_of(",\n", start);
            const std::string field = line.substr(start, end - start);
            EXPECT_TRUE(sameDouble(fieldRead(field), numbers[column])) << column << ": " << field << " " << numbers[column];
            start = end + 1;
        }
    }
}

TEST(Review, EachTapesCsvIsNamedAfterIt)
{
    struct Row {
        const char* expected;
        const char* tape;
    };
    const Row rows[] = {{"voo.csv", "voo.fita"},        {"voo.csv", "a/b/voo.fita"}, {"voo.txt.csv", "c/voo.txt"},
                        {".fita.csv", ".fita"},         {"x.fita.csv", "x.fita.fita"}, {"semfim.csv", "semfim"}};
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, csvNameFor(row.tape)) << row.tape;
}

// Two tapes of one name in different folders would write one CSV: the
// second is refused, its CSV named as the user named the folder (trailing
// slashes dropped, the root itself as /), before anything is written.
TEST(Review, ATapeWhoseCsvAnotherWritesIsRefusedByTheNameTheUserGave)
{
    struct Row {
        const char* folder;
        bool force;
        const char* expectedShown;
    };
    const Row rows[] = {{"/", true, "/voo.csv"}, {"novas", false, "novas/voo.csv"}, {"novas//", false, "novas/voo.csv"}};
    for (const Row& row : rows) {
        StartRequest request;
        request.tapes = {"a/voo.fita", "b/voo.fita"};
        request.telemetryGiven = true;
        request.telemetry = row.folder;
        request.force = row.force;
        Review review;
        EXPECT_EQ("", prepareReview(request, review)) << row.folder;
        ASSERT_EQ(2u, review.tapes.size());
        EXPECT_EQ("", review.tapes[0].refusal) << row.folder;
        EXPECT_EQ(std::string("a telemetria \"") + row.expectedShown + "\" seria tambem a da fita \"a/voo.fita\"",
                  review.tapes[1].refusal)
            << row.folder;
    }
}

}  // namespace
