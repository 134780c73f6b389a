#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "main/flight.h"
#include "main/flight_event.h"
#include "scenario/state.h"

// A flight's numbers frame by frame, as comma-separated values that a
// spreadsheet, gnuplot or pandas reads: one line for each frame, the current
// aircraft as that frame draws it (before the frame's step, as the step
// report describes it), the reals printed as the step report prints them.
// The header names each column and its unit:
//   quadro      the frame, from 1
//   tempo_s     the timer's ticks before it, in seconds (10 ms each)
//   nave        the current aircraft, numbered from 1
//   x_m ...     its position; direcao_x ... its direction (unit length)
//   vel_m_passo its speed, metres per step
//   rolagem, guinada, arfagem: its roll, yaw and pitch rates, degrees per step
//   altura_m    its height above the terrain or the ocean below
//               (heightAboveSurface), empty over neither
//   camera_m    the chase camera's distance, 0 in the cockpit
extern const char* const TELEMETRY_HEADER;

// The line of frame `frame`, drawn after `ticks` ticks, new line included.
std::string telemetryLine(const SimState& s, long long frame, long long ticks);

// The numbers of the line of frame `frame`, one for each column, each the
// value its text reads back as (a real rounded to the millionth it prints,
// an empty height NaN): what the page plots without making the text.
constexpr int TELEMETRY_COLUMNS = 15;
void telemetryNumbers(const SimState& s, long long frame, long long ticks, double numbers[TELEMETRY_COLUMNS]);

// The double that "%f" of `value` reads back as, NaN for what is no number.
double printedReal(double value);

// The telemetry of a replay as its events come: the header first, then a
// line before each frame is applied; or, where the page plots it without
// making the text (an hour of it takes seconds to print there), each
// frame's numbers, TELEMETRY_COLUMNS a frame, into `numbers` and no text.
struct Telemetry {
    FILE* out;
    long long frames = 0;
    long long ticks = 0;
    std::vector<double>* numbers = nullptr;
};

// Started: the header written into `out` (none without it), the frames'
// lines after it, or their numbers into `numbers` when given.
void startTelemetry(Telemetry& telemetry, FILE* out, std::vector<double>* numbers = nullptr);
void noteTelemetryEvent(Telemetry& telemetry, const SimState& s, const FlightEvent& event);

// The telemetry started into `out`, and what writes it as playTapeToEnd
// plays; `telemetry` must last as long as the replay.
EventWatcher telemetryWatcher(Telemetry& telemetry, FILE* out);
