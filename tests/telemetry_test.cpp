#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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
