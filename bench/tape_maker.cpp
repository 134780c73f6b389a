// Writes a flight tape as the program records it, without a window: the
// scenario of FOLDER flown for SECONDS seconds in a window of 400 x 300 (100
// ticks a second, each followed by its frame), the pointer moved to a new
// place of seven by five at the start of every second. Every event goes
// through the flight's one entry, so the recorder writes the tape, its
// checkpoints included, as it does in the window.
//   tape_maker TAPE SECONDS [FOLDER]   (the flight's console on standard output)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "main/command_line.h"
#include "main/flight.h"
#include "main/program.h"
#include "main/start_up.h"

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "uso: %s FITA SEGUNDOS [PASTA]\n", argv[0]);
        return 2;
    }
    const long seconds = std::strtol(argv[2], nullptr, 10);
    std::string program = argv[0], record = "--record", force = "--force";
    char* arguments[] = {program.data(), record.data(), argv[1], force.data(), argc == 4 ? argv[3] : nullptr, nullptr};
    int count = argc == 4 ? 5 : 4;
    static Flight flight;
    static Run run;
    const StartRequest request = parseStartArguments(count, arguments);
    int status = startRun(request, run, flight);
    if (status < 0)
        status = openRunFiles(run);
    if (status >= 0)
        return status;
    applyEvent(flight, windowEvent(WINDOW_WIDTH, WINDOW_HEIGHT));
    for (long second = 0; second < seconds; ++second) {
        applyEvent(flight, pointerEvent(200 + second % 7 * 10, 150 + second % 5 * 10));
        for (int tick = 0; tick < 100; ++tick) {
            applyEvent(flight, tickEvent());
            applyEvent(flight, frameEvent());
        }
    }
    return endFlight(flight, run, 0);
}
