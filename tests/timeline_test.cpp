#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "main/timeline.h"
#include "review/telemetry.h"
#include "scenario/scenario.h"
#include "support/scenario_loading.h"
#include "support/tape_generator.h"
#include "support/text_files.h"

namespace {

// Two aircraft under way over a flat island.
const char* const twoNaves = "-60 60\n-60 60\n0 3\n0 3\nt.txt\n2\n0 0 50 90 0 0 1\n20 10 70 90 10 120 0.25\n";

const std::string header = "flightsim-fita 2\nprograma flightsim 1.0.0\nresumo fnv-1a-64\ncenario 0\nterreno 0\n";

// A tape played in a window that is not there, its console kept: what the
// flight printed, and what reached the console's target.
struct Played {
    std::unique_ptr<Flight> flight = std::make_unique<Flight>();
    Tape tape;
    TapePlayer player;
    Timeline timeline;
    char* bytes = nullptr;
    size_t size = 0;
    FILE* target = open_memstream(&bytes, &size);

    explicit Played(const std::string& text)
    {
        flight->state = loadScenario(twoNaves)->state;
        keepWindowSize(flight->state, 400, 300);
        flight->nextView = computeCamera(flight->state);
        std::string problem;
        EXPECT_TRUE(readTape(text, tape, problem)) << problem;
        openConsole(flight->digested, target);
        flight->console = flight->digested.file;
        printLoadEcho(flight->state, flight->console);
        std::fflush(flight->console);
        startPlayer(player, tape, "t.fita", 400, 300);
        flight->player = &player;
        flight->shown = flight->state;
        flight->shownView = flight->nextView;
    }
    ~Played()
    {
        std::fclose(flight->digested.file);
        std::fclose(target);
        std::free(bytes);
    }
    std::string printed()
    {
        std::fflush(flight->digested.file);
        std::fflush(target);
        return std::string(bytes, size);
    }
};

// The flight that straight play has at the end of `text`, and what it printed.
struct Straight {
    std::unique_ptr<Played> played;
    explicit Straight(const std::string& text) : played(std::make_unique<Played>(text))
    {
        playTapeToEnd(*played->flight, false);
    }
};

void expectSameFlight(const Flight& expected, const Flight& actual, const std::string& where)
{
    const SimState &e = expected.state, &a = actual.state;
    EXPECT_EQ(0, std::memcmp(e.fleet, a.fleet, sizeof e.fleet)) << where;
    EXPECT_EQ(e.naveCorrente, a.naveCorrente) << where;
    EXPECT_EQ(e.cameraCorrente, a.cameraCorrente) << where;
    EXPECT_EQ(e.overlayShown, a.overlayShown) << where;
    EXPECT_EQ(e.running, a.running) << where;
    EXPECT_EQ(e.reportPending, a.reportPending) << where;
    EXPECT_EQ(e.windowWidth, a.windowWidth) << where;
    EXPECT_EQ(0, std::memcmp(&expected.nextView, &actual.nextView, sizeof(CameraView))) << where;
}

// Seventy seconds: seven moments and more, every kind of marker but a take-over.
const std::string& seventySeconds()
{
    static const std::string text = generatedTape(loadScenario(twoNaves)->state, 70);
    return text;
}

TEST(Timeline, AnyFrameIsTheFlightStraightPlayHasThere)
{
    const std::string& text = seventySeconds();
    Played seeking(text);
    buildTimeline(*seeking.flight, seeking.timeline);
    const long long last = seeking.timeline.frames;
    ASSERT_EQ(7000 + 10 + 5 + 4 + 1, last) << "a frame a tick, one for each key and the single step";
    EXPECT_LT(7u, seeking.timeline.moments.size());
    std::string furthest;  // what the furthest frame reached so far printed
    long long furthestFrame = -1;
    // In an order that goes back and on, across moments and within them.
    for (const long long frame : {3500LL, 1LL, last, 1000LL, 999LL, 0LL, 1001LL, last - 1, 6001LL, last + 5, 2LL}) {
        const std::string where = "frame " + std::to_string(frame);
        goToFrame(*seeking.flight, seeking.timeline, frame);
        const bool theEnd = frame >= last;
        Straight straight(theEnd ? text : cutTape(text, frame, false));
        expectSameFlight(*straight.played->flight, *seeking.flight, where);
        EXPECT_EQ(straight.played->player.frames, seeking.player.frames) << where;
        EXPECT_EQ(straight.played->flight->ticks, seeking.flight->ticks) << where;
        EXPECT_EQ(theEnd, seeking.player.finished) << where;
        EXPECT_EQ(straight.played->flight->digested.digest, consoleDigest(seeking.flight->digested)) << where;
        EXPECT_EQ(straight.played->flight->digested.bytes, seeking.flight->digested.bytes) << where;
        // What was printed is printed once: the console of the furthest frame.
        if (frame > furthestFrame) {
            furthestFrame = frame;
            furthest = straight.played->printed();
        }
        EXPECT_EQ(furthest, seeking.printed()) << where;
        // The picture is the frame's own: drawn from the flight just before it stepped.
        if (frame > 0) {
            Straight justBefore(cutTape(text, std::min(frame, last), true));
            Flight picture;
            picture.state = seeking.flight->shown;
            picture.nextView = seeking.flight->shownView;
            expectSameFlight(*justBefore.played->flight, picture, where + ", its picture");
        }
    }
}

TEST(Timeline, MarksPausesAircraftCameraAndTakeOver)
{
    struct Row {
        const char* events;
        const char* expectedMarkers;  // frame and P, A, C or T
    };
    const Row rows[] = {
        {"tique-quadro 5\nbotao 2 1 0 0\ntique 3\nbotao 2 1 0 0\ntique-quadro 2\n", "5P "},
        // A single step pauses again at its tick: not a pause of the user's.
        {"tique-quadro 1\nbotao 2 1 0 0\nbotao 0 1 0 0\ntique 1\nquadro 1\n", "1P "},
        {"tique-quadro 2\ntecla 118\nquadro 1\ntecla 98\nquadro 1\ntecla 97\nquadro 1\nassumir\n", "2A 3C 5T "},
        {"tique-quadro 1\ntecla 118\nquadro 1\ntecla 118\nquadro 1\n", "1A 2A "},
        {"tique-quadro 3\n", ""},
    };
    for (const Row& row : rows) {
        Played played(header + row.events);
        buildTimeline(*played.flight, played.timeline);
        std::string markers;
        for (const Marker& marker : played.timeline.markers)
            markers += std::to_string(marker.frame) + "PACT"[int(marker.kind)] + " ";
        EXPECT_EQ(row.expectedMarkers, markers) << row.events;
    }
    Played played(header + rows[2].events);
    buildTimeline(*played.flight, played.timeline);
    EXPECT_EQ(3, markerAfter(played.timeline, 2));
    EXPECT_EQ(2, markerBefore(played.timeline, 3));
    EXPECT_EQ(-1, markerBefore(played.timeline, 2));
    EXPECT_EQ(-1, markerAfter(played.timeline, 5));
}

// A tape without its end line plays to where it stops, and its end is there.
TEST(Timeline, ACutTapeEndsWhereItStops)
{
    const std::string& whole = seventySeconds();
    const std::string cut = cutTape(whole, 4321, false);
    Played played(cut + "tique-qua");
    buildTimeline(*played.flight, played.timeline);
    EXPECT_FALSE(played.timeline.ended);
    EXPECT_EQ(4321, played.timeline.frames);
    goToFrame(*played.flight, played.timeline, 99999);
    Straight straight(cut);
    expectSameFlight(*straight.played->flight, *played.flight, "the end of the cut tape");
    EXPECT_TRUE(played.player.finished);
    Played complete(whole);
    buildTimeline(*complete.flight, complete.timeline);
    EXPECT_TRUE(complete.timeline.ended);
}

// Going back while recording records again, from the start, what is played
// up to there: the tape then holds the old tape's events up to that frame.
TEST(Timeline, GoingBackWhileRecordingRecordsTheTapeUpToThere)
{
    const std::string& text = seventySeconds();
    Played played(text);
    buildTimeline(*played.flight, played.timeline);
    char path[] = "/tmp/timeline-test-XXXXXX";
    TapeRecorder recorder;
    recorder.file = fdopen(mkstemp(path), "w");
    ASSERT_NE(nullptr, recorder.file);
    std::string reason;
    ASSERT_TRUE(startTape(recorder, played.flight->digested, played.flight->state, 0, 0, reason)) << reason;
    played.flight->recorder = &recorder;
    goToFrame(*played.flight, played.timeline, 5000);
    goToFrame(*played.flight, played.timeline, 2345);
    ASSERT_TRUE(endTape(recorder, played.flight->state));
    const std::string again = fileText(path);
    unlink(path);
    const std::string expected = cutTape(text, 2345, false);
    EXPECT_EQ(expected, again.substr(0, again.rfind("fim ")));
}

// Asked for, the timeline's replay takes the telemetry too: every number of
// every frame is what the CSV of straight play (--telemetry) reads back as,
// a cut tape's as far as it goes; not asked for, none.
TEST(Timeline, TakesTheTelemetryOfStraightPlayWhenAsked)
{
    const std::string& whole = seventySeconds();
    for (const std::string& text : {whole, cutTape(whole, 4321, false) + "tique-qua"}) {
        Played straight(text);
        char* csv = nullptr;
        size_t size = 0;
        FILE* out = open_memstream(&csv, &size);
        Telemetry telemetry{};
        playTapeToEnd(*straight.flight, false, telemetryWatcher(telemetry, out));
        std::fclose(out);
        std::istringstream lines(std::string(csv, size));
        std::free(csv);
        Played played(text);
        buildTimeline(*played.flight, played.timeline, true);
        const std::vector<double>& numbers = played.timeline.telemetry;
        std::string line;
        std::getline(lines, line);  // the header
        size_t at = 0;
        long long frames = 0;
        while (std::getline(lines, line)) {
            ++frames;
            std::istringstream fields(line);
            for (std::string field; std::getline(fields, field, ',');) {
                ASSERT_LT(at, numbers.size()) << line;
                const double read = field.empty() ? NAN : std::strtod(field.c_str(), nullptr);
                EXPECT_TRUE(std::isnan(read) ? std::isnan(numbers[at]) : read == numbers[at] &&
                            std::signbit(read) == std::signbit(numbers[at])) << line << ": " << numbers[at];
                ++at;
            }
        }
        EXPECT_EQ(played.timeline.frames, frames);
        EXPECT_EQ(numbers.size(), size_t(frames) * TELEMETRY_COLUMNS);
    }
    Played played(whole);
    buildTimeline(*played.flight, played.timeline);
    EXPECT_TRUE(played.timeline.telemetry.empty());
}

}  // namespace
