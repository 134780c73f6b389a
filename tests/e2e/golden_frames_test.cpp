// Frames of the real program, compared with reference pictures in
// tests/golden. FLIGHTSIM_UPDATE_GOLDEN=1 writes the references anew instead
// (scripts/update-golden.sh); a failing frame is written next to the test's
// output with a picture of where it differs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/program_session.h"
#include "e2e/x_window.h"
#include "support/text_files.h"
#include "support/png_image.h"

namespace {

// Each channel within a few levels, and a handful of pixels beyond that, as
// another CPU or Mesa version may round an edge differently.
constexpr int CHANNEL_TOLERANCE = 3;
constexpr int DIFFERING_PIXELS_ALLOWED = 16;

// A 40 x 40 cone, 60 m at its top, 2.5 m lower for every metre out, rounded:
// every band, and its corners under water.
std::string hillTerrain()
{
    std::string text;
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 40; ++j)
            text += std::to_string(60 - int(std::lround(2.5 * std::hypot(i - 20, j - 20)))) + " ";
        text += "\n";
    }
    return text;
}

// The ocean is neither square nor centred on the terrain. Aircraft 1 looks
// north at the hill; aircraft 2 looks at it from the north-east; aircraft 3
// flies 15 m ahead of aircraft 1 and 4 m below it. None moves by itself, so
// every frame before the pause is the same.
const std::string threeNaves =
    "-150 250\n-100 120\n0 40\n0 40\nterra.txt\n3\n"
    "20 -60 40 90 0 0 0\n"
    "90 90 70 90 0 135 0\n"
    "20 -45 36 90 0 0 0\n";
const std::string noNaves = "-150 250\n-100 120\n0 40\n0 40\nterra.txt\n0\n";
// Aircraft 2 flies 12 m ahead of aircraft 1, 3 m below it, nose down.
const std::string closeUp =
    "-150 250\n-100 120\n0 40\n0 40\nterra.txt\n2\n"
    "20 -60 40 90 0 0 0\n"
    "20 -48 37 60 0 0 0\n";
// Aircraft 1 flies 5 m under the water, over the ocean.
const std::string underWater =
    "-150 250\n-100 120\n0 40\n0 40\nterra.txt\n1\n"
    "20 -60 -5 90 0 0 0\n";
const std::string oceanStrip = "-30 170\n20 60\n0 0\n0 0\nnada.txt\n0\n";

using Script = std::function<void(ProgramSession&)>;

struct GoldenView {
    const char* name;
    const std::string* scenario;
    Script events;                  // after the pause
    const char* sameAs = nullptr;   // the reference of another view
};

void keys(ProgramSession& program, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        program.key(name);
}

// A key's own frame is drawn with the camera from before it; the view it
// selects shows from the next frame on.
void turnAFewSteps(ProgramSession& program)
{
    program.pointer(300, 100);
    keys(program, {"c", "c", "1", "1", "1", "1"});
}

const GoldenView views[] = {
    {"cockpit_start", &threeNaves, [](ProgramSession&) {}},
    {"chase_50", &threeNaves, [](ProgramSession& p) { keys(p, {"b", "space"}); }},
    {"chase_100", &threeNaves, [](ProgramSession& p) { keys(p, {"b", "b", "space"}); }},
    {"cockpit_turned", &threeNaves, turnAFewSteps},
    {"chase_turned", &threeNaves, [](ProgramSession& p) { turnAFewSteps(p), keys(p, {"b", "space"}); }},
    {"next_aircraft", &threeNaves, [](ProgramSession& p) { keys(p, {"v", "space"}); }},
    {"all_bands", &threeNaves, [](ProgramSession& p) { keys(p, {"v", "b", "b", "space"}); }},
    {"no_aircraft", &noNaves, [](ProgramSession&) {}},
    {"ocean_strip", &oceanStrip, [](ProgramSession&) {}},
    {"stretched_800x300", &threeNaves, [](ProgramSession& p) { p.resize(800, 300); }},
    {"close_triangle", &closeUp, [](ProgramSession&) {}},
    {"overlay_cockpit_paused", &threeNaves, [](ProgramSession& p) { keys(p, {"h"}); }},
    {"overlay_chase_paused", &threeNaves, [](ProgramSession& p) { keys(p, {"h", "b", "space"}); }},
    {"overlay_turned_running", &threeNaves,
     [](ProgramSession& p) {
         keys(p, {"h"}), turnAFewSteps(p), p.pointer(200, 150), keys(p, {"x"}), p.click(3), p.awaitFrame();
     }},
    {"overlay_warning", &underWater, [](ProgramSession& p) { keys(p, {"h"}); }},
    {"overlay_stretched", &threeNaves, [](ProgramSession& p) { keys(p, {"h"}), p.resize(800, 300); }},
    {"overlay_small_120x90", &threeNaves, [](ProgramSession& p) { keys(p, {"h"}), p.resize(120, 90); }},
    {"overlay_first_at_120x90", &threeNaves, [](ProgramSession& p) { p.resize(120, 90), keys(p, {"h"}); }},
    {"overlay_off_again", &threeNaves, [](ProgramSession& p) { keys(p, {"h", "h"}); }, "cockpit_start"},
};

std::string goldenPath(const std::string& name) { return std::string(GOLDEN_DIR) + "/" + name + ".png"; }
std::string failurePath(const std::string& name, const char* what)
{
    return std::string(GOLDEN_FAILURE_DIR) + "/" + name + "-" + what + ".png";
}

// Red where the frames differ beyond the tolerance, the reference dimmed
// elsewhere.
struct Comparison {
    int differing = 0;
    RgbImage difference;
};

Comparison compare(const RgbImage& expected, const RgbImage& actual)
{
    Comparison result;
    result.difference = expected;
    for (size_t p = 0; p < expected.rgb.size(); p += 3) {
        bool differs = false;
        for (size_t c = 0; c < 3; ++c)
            differs |= std::abs(int(expected.rgb[p + c]) - int(actual.rgb[p + c])) > CHANNEL_TOLERANCE;
        result.differing += differs;
        for (size_t c = 0; c < 3; ++c)
            result.difference.rgb[p + c] = differs ? (c == 0 ? 255 : 0) : expected.rgb[p + c] / 4;
    }
    return result;
}

void expectMatchesGolden(const std::string& name, const RgbImage& frame)
{
    ASSERT_FALSE(frame.rgb.empty()) << "the window could not be read";
    if (std::getenv("FLIGHTSIM_UPDATE_GOLDEN")) {
        ASSERT_TRUE(writePng(goldenPath(name), frame));
        return;
    }
    RgbImage golden;
    ASSERT_TRUE(readPng(goldenPath(name), golden)) << goldenPath(name);
    const bool sameSize = golden.width == frame.width && golden.height == frame.height;
    const Comparison comparison = sameSize ? compare(golden, frame) : Comparison{};
    if (sameSize && comparison.differing <= DIFFERING_PIXELS_ALLOWED)
        return;
    std::error_code ignored;
    std::filesystem::create_directories(GOLDEN_FAILURE_DIR, ignored);
    EXPECT_TRUE(writePng(failurePath(name, "got"), frame)) << failurePath(name, "got");
    if (sameSize) {
        EXPECT_TRUE(writePng(failurePath(name, "diff"), comparison.difference)) << failurePath(name, "diff");
    }
    ADD_FAILURE() << name << ": " << frame.width << " x " << frame.height << " against "
                  << golden.width << " x " << golden.height << ", " << comparison.differing
                  << " pixels differ; see " << failurePath(name, "got");
}

void flyToTheView(const GoldenView& view, const StartArguments& arguments)
{
    SCOPED_TRACE(view.name);
    ProgramSession program({{"input.txt", *view.scenario}, {"terra.txt", hillTerrain()}}, arguments);
    ASSERT_TRUE(program.waitForWindow());
    program.click(3);
    view.events(program);
    expectMatchesGolden(view.sameAs ? view.sameAs : view.name, captureWindow(program.windowId()));
}

void PrintTo(const GoldenView& view, std::ostream* out) { *out << view.name; }

// One test a view, so that the views are flown side by side.
class GoldenFrames : public testing::TestWithParam<GoldenView> {};

TEST_P(GoldenFrames, EachViewLooksAsItsReference)
{
    flyToTheView(GetParam(), StartArguments({}));
}

INSTANTIATE_TEST_SUITE_P(Views, GoldenFrames, testing::ValuesIn(views),
                         [](const testing::TestParamInfo<GoldenView>& info) { return std::string(info.param.name); });

// Recording the flight changes no frame.
TEST(GoldenFramesRecorded, ARecordedFlightLooksTheSame)
{
    TemporaryFolder folder;
    for (const GoldenView& view : views)
        if (std::string(view.name) == "chase_turned" || std::string(view.name) == "overlay_stretched")
            flyToTheView(view, StartArguments({"--record", folder.path(std::string(view.name) + ".fita")}));
}

}  // namespace
