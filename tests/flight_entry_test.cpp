#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "controls/controls.h"
#include "main/flight.h"
#include "support/started_run.h"
#include "tape/recorder.h"

namespace {

const char* const hint =
    "\n\nUse o botao esquerdo do mouse para passo-a-passo, \nou o botao direito do mouse para continuar.\n";

// One aircraft at (0, 0, 50) heading north at 1 m a step, in a window of
// 400 x 300, started as the program starts `flightsim --record t.fita`,
// through the flight's one entry without a window.
struct Recorded {
    StartedRun started{{{"input.txt", "-60 60\n-60 60\n0 3\n0 3\nt.txt\n1\n0 0 50 90 0 0 1\n"}},
                       {"--record", "t.fita"}};
    Flight* flight = started.flight.get();
    char* printedBytes = nullptr;
    size_t printedSize = 0;
    FILE* printed = open_memstream(&printedBytes, &printedSize);
    std::string asks;  // per event: - nothing, F a frame, Q the program's end

    Recorded()
    {
        EXPECT_EQ(-1, started.status) << "the flight goes on in the window";
        EXPECT_EQ(-1, openRunFiles(*started.run)) << "the tape takes its name as the window opens";
        // What the console prints from here on, the echo left out.
        std::fflush(flight->digested.file);
        flight->digested.target = printed;
    }
    ~Recorded()
    {
        std::fflush(flight->digested.file);
        flight->digested.target = nullptr;
        std::fclose(printed);
        std::free(printedBytes);
    }

    // What the console received.
    std::string console()
    {
        std::fflush(flight->digested.file);
        std::fflush(printed);
        return std::string(printedBytes, printedSize);
    }

    // t a tick, f a frame, R a right button's release at (200, 150), L a
    // left one's at (0, 0), a and q keys, p the pointer at (300, 150), w the
    // window made 500 x 400.
    void apply(const std::string& events)
    {
        for (char e : events) {
            const FlightEvent event = e == 't'   ? tickEvent()
                                      : e == 'f' ? frameEvent()
                                      : e == 'R' ? buttonEvent(BUTTON_RIGHT, BUTTON_UP, 200, 150)
                                      : e == 'L' ? buttonEvent(BUTTON_LEFT, BUTTON_UP, 0, 0)
                                      : e == 'p' ? pointerEvent(300, 150)
                                      : e == 'w' ? windowEvent(500, 400)
                                                 : keyEvent(static_cast<unsigned char>(e));
            const FlightAsks asked = applyEvent(*flight, event);
            asks += asked == FlightAsks::Frame ? "F" : asked == FlightAsks::Quit ? "Q" : "-";
        }
    }

    // The tape's lines after the header and its first checkpoint, the end
    // line left out.
    std::string tapeEvents()
    {
        EXPECT_EQ(0, endFlight(*flight, *started.run, 0));
        std::string text = fileText(started.folder.path("t.fita")), events;
        size_t start = 0;
        for (int line = 0; line < TAPE_HEADER_LINES + 1; ++line)
            start = text.find('\n', start) + 1;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = text.substr(start, end - start + 1);
            events += line.rfind("conferencia ", 0) == 0 ? "C\n" : line.rfind("fim ", 0) == 0 ? "" : line;
        }
        return events;
    }
};

struct Row {
    const char* events;
    const char* expectedAsks;
    const char* expectedConsole;
    const char* expectedTape;  // C: a checkpoint
    int expectedRunning, expectedWidth;
    double expectedNorth;      // metres flown: one a frame
    double expectedVel;
};

TEST(FlightEntry, AppliesEachEventAsTheWindowWouldAndTapesWhatItApplied)
{
    const Row rows[] = {
        {"tf", "F-", "", "tique-quadro 1\n", 1, 400, 1, 1},
        {"ttf", "FF-", "", "tique 1\ntique-quadro 1\n", 1, 400, 1, 1},
        // Paused, a tick asks for nothing; a frame drawn for another reason steps all the same.
        {"Rtf", "---", "", "botao 2 1 200 150\ntique-quadro 1\n", 0, 400, 1, 1},
        // A single step: the hint at the click, the report at the tick, paused again.
        {"RLtf", "--F-", "HINT REPORT", "botao 2 1 200 150\nbotao 0 1 0 0\nC\ntique 1\nC\nquadro 1\n", 0, 400, 1, 1},
        {"aff", "F--", "", "tecla 97\nquadro 2\n", 1, 400, 12, 6},
        {"w", "-", "", "janela 500 400\n", 1, 500, 0, 1},
        {"pq", "-Q", "", "ponteiro 300 150\ntecla 113\n", 1, 400, 0, 1},
    };
    for (const Row& row : rows) {
        Recorded flight;
        flight.apply(row.events);
        std::string expectedConsole = row.expectedConsole;
        if (expectedConsole == "HINT REPORT")
            expectedConsole = std::string(hint) + "\t Nave corrente: 1\t Posicao da camera corrente: 0 metros\n"
                                                  "Posicao:\t(0.000000, 0.000000, 50.000000)\n"
                                                  "Direcao:\t(0.000000, 1.000000, 0.000000)\n"
                                                  "vel = 1.000000\t pitch = 0.000000\t yaw = 0.000000\t "
                                                  "roll = 0.000000  \n\n";
        EXPECT_EQ(row.expectedAsks, flight.asks) << row.events;
        EXPECT_EQ(expectedConsole, flight.console()) << row.events;
        EXPECT_EQ(row.expectedRunning, flight.flight->state.running) << row.events;
        EXPECT_EQ(row.expectedWidth, flight.flight->state.windowWidth) << row.events;
        EXPECT_NEAR(row.expectedNorth, flight.flight->state.fleet[0].posicao[1], 1e-5) << row.events;
        EXPECT_EQ(row.expectedVel, flight.flight->state.fleet[0].vel) << row.events;
        EXPECT_EQ(row.expectedTape, flight.tapeEvents()) << row.events;
    }
}

// An event of no kind the window system delivers is a fault of the program:
// it stops there, saying so, and nothing of it reaches the tape.
TEST(FlightEntryDeathTest, AnEventOfAnUnknownKindStopsTheProgram)
{
    Recorded flight;
    FlightEvent unknown = keyEvent('a');
    unknown.kind = static_cast<FlightEventKind>(200);
    EXPECT_DEATH(applyEvent(*flight.flight, unknown), "^erro interno: evento de tipo desconhecido 200\n$");
    EXPECT_EQ("", flight.tapeEvents()) << "the tape holds nothing of it";
}

}  // namespace
