// How fast a tape in the window goes to any frame, and what its timeline
// costs in memory: a generated flight of an hour (tests/support's generator,
// over the scenario of FOLDER), its timeline built, then moves to frames
// spread over the whole tape, back and on, one frame back at a time, and by
// a second. Prints the figures; asserts nothing.
//   seek_bench [--short] [--tape-out TAPE] FOLDER
// --short: two minutes of tape and a few moves, for the test command.
// --tape-out: the generated tape written to TAPE too (for the page's bench).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "main/timeline.h"
#include "scenario/scenario.h"
#include "scenario/terrain.h"
#include "support/tape_generator.h"

namespace {

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Figures {
    std::vector<double> times;
    double median() const
    {
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    double most() const { return *std::max_element(times.begin(), times.end()); }
};

void print(const char* what, const Figures& figures)
{
    std::printf("%-44s %8zu moves  median %8.3f ms  most %8.3f ms\n", what, figures.times.size(), figures.median(),
                figures.most());
}

}  // namespace

int main(int argc, char** argv)
{
    bool quick = false;
    std::string tapeOut, folder;
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--short") == 0)
            quick = true;
        else if (std::strcmp(argv[k], "--tape-out") == 0 && k + 1 < argc)
            tapeOut = argv[++k];
        else
            folder = argv[k];
    }
    if (folder.empty() || chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "uso: seek_bench [--short] [--tape-out FITA] PASTA_DO_CENARIO\n");
        return 2;
    }
    auto flight = std::make_unique<Flight>();
    SimState& s = flight->state;
    readScenarioFile(s);
    readTerrain(s);
    const long long seconds = quick ? 120 : 3600;
    auto start = std::chrono::steady_clock::now();
    const std::string text = generatedTape(s, seconds, fileDigest(SCENARIO_FILE), fileDigest(s.arquivoTerreno));
    const double generated = millisecondsSince(start);
    if (!tapeOut.empty()) {
        FILE* out = std::fopen(tapeOut.c_str(), "w");
        if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out) != 0) {
            std::fprintf(stderr, "seek_bench: nao foi possivel gravar \"%s\"\n", tapeOut.c_str());
            return 1;
        }
    }

    Tape tape;
    std::string problem;
    if (!readTape(text, tape, problem)) {
        std::fprintf(stderr, "seek_bench: a fita gerada nao se le: %s\n", problem.c_str());
        return 1;
    }
    FILE* nowhere = std::fopen("/dev/null", "w");
    openConsole(flight->digested, nowhere);
    flight->console = flight->digested.file;
    printLoadEcho(s, flight->console);
    keepWindowSize(s, 400, 300);
    flight->nextView = computeCamera(s);
    TapePlayer player;
    startPlayer(player, tape, "hora.fita", 400, 300);
    flight->player = &player;
    Timeline timeline;
    start = std::chrono::steady_clock::now();
    buildTimeline(*flight, timeline);
    const double built = millisecondsSince(start);

    const long long last = timeline.frames;
    Figures spread, back, secondSteps;
    const int moves = quick ? 20 : 2000;
    for (int k = 0; k < moves; ++k) {
        // Frames spread over the tape in no order: each far from the one before.
        const long long frame = (static_cast<long long>(k) * 7919 * 104729) % (last + 1);
        start = std::chrono::steady_clock::now();
        goToFrame(*flight, timeline, frame);
        spread.times.push_back(millisecondsSince(start));
    }
    goToFrame(*flight, timeline, last);
    for (int k = 0; k < moves; ++k) {
        start = std::chrono::steady_clock::now();
        goToFrame(*flight, timeline, flight->player->frames - 1);
        back.times.push_back(millisecondsSince(start));
    }
    for (int k = 0; k < moves; ++k) {
        start = std::chrono::steady_clock::now();
        goToFrame(*flight, timeline, (k % 2 ? -1 : 1) * (k % 7 + 1) * 100 + flight->player->frames);
        secondSteps.times.push_back(millisecondsSince(start));
    }

    const double momentBytes = double(timeline.moments.size() * sizeof(FlightMoment));
    const double otherBytes = double(timeline.markers.size() * sizeof(Marker) + timeline.printed.size());
    const double perHour = 3600.0 / double(seconds) / (1024 * 1024);
    std::printf("tape: %lld s generated, %lld frames, %zu lines of events, %.0f KiB, made in %.0f ms\n", seconds, last,
                tape.events.size(), double(text.size()) / 1024, generated);
    std::printf("timeline built in %.1f ms: %zu moments of %zu bytes, %zu markers, %zu bytes printed\n", built,
                timeline.moments.size(), sizeof(FlightMoment), timeline.markers.size(), timeline.printed.size());
    std::printf("timeline memory per hour of tape: %.2f MiB of moments, %.2f MiB of markers and console\n",
                momentBytes * perHour, otherBytes * perHour);
    print("frames spread over the tape", spread);
    print("one frame back, from the end", back);
    print("one to seven seconds back and on", secondSteps);
    std::fclose(flight->digested.file);
    std::fclose(nowhere);
    return 0;
}
