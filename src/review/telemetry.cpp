#include "review/telemetry.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "flight/instruments.h"
#include "main/program.h"

const char* const TELEMETRY_HEADER =
    "quadro,tempo_s,nave,x_m,y_m,z_m,direcao_x,direcao_y,direcao_z,vel_m_passo,rolagem_graus_passo,"
    "guinada_graus_passo,arfagem_graus_passo,altura_m,camera_m\n";

namespace {

// A real as the step report prints it ("%f"), and the comma after it. Up to
// 317 characters: %f of the largest double. Where the library has it,
// to_chars with a precision, which is defined as printf's conversion and
// takes a seventh of its time (an hour of telemetry is five million reals);
// else printf itself.
void addReal(std::string& line, double value)
{
    char text[400];
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    char* end = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, 6).ptr;
    *end++ = ',';
    line.append(text, end);
#else
    std::snprintf(text, sizeof text, "%f,", value);
    line += text;
#endif
}

// The reals of a line, in the header's order: position, direction, speed,
// roll, yaw and pitch rates.
std::array<double, 10> realsOf(const Nave& n)
{
    return {n.posicao[0], n.posicao[1], n.posicao[2], n.direcao[0], n.direcao[1],
            n.direcao[2], n.vel,        n.roll,       n.yaw,        n.pitch};
}

}  // namespace

// Below 2^31 the product with a million and its rounding error are exact
// (Dekker's product: a million has 14 significant bits), so the rounding to
// a millionth is printf's own, ties to even; the division then gives the
// double nearest that decimal, as a reader does. Beyond, printf and strtod.
double printedReal(double value)
{
    if (!std::isfinite(value))
        return NAN;
    if (std::fabs(value) >= 0x1p31) {
        char text[400];
        std::snprintf(text, sizeof text, "%f", value);
        return std::strtod(text, nullptr);
    }
    const double product = value * 1e6;
    const double split = value * 134217729.0;  // 2^27 + 1
    const double high = split - (split - value), low = value - high;
    const double error = (high * 1e6 - product) + low * 1e6;
    double whole = std::nearbyint(product);
    if (std::fabs(product - std::trunc(product)) == 0.5 && error != 0)
        whole = error > 0 ? product + 0.5 : product - 0.5;
    return whole == 0 ? std::copysign(0.0, value) : whole / 1e6;
}

void telemetryNumbers(const SimState& s, long long frame, long long ticks, double numbers[TELEMETRY_COLUMNS])
{
    const Nave& n = s.fleet[s.naveCorrente];
    const std::array<double, 10> reals = realsOf(n);
    numbers[0] = double(frame);
    numbers[1] = double(ticks * TICK_MS) / 1000;
    numbers[2] = s.naveCorrente + 1;
    for (int k = 0; k < 10; ++k)
        numbers[3 + k] = printedReal(reals[k]);
    double above;
    numbers[13] = heightAboveSurface(s, n.posicao, above) ? printedReal(above) : NAN;
    numbers[14] = s.cameraCorrente;
}

std::string telemetryLine(const SimState& s, long long frame, long long ticks)
{
    const Nave& n = s.fleet[s.naveCorrente];
    // The time from the whole ticks, exactly: no rounding of a binary fraction.
    const long long milliseconds = ticks * TICK_MS;
    char start[80];
    std::snprintf(start, sizeof start, "%lld,%lld.%03lld,%d,", frame, milliseconds / 1000, milliseconds % 1000,
                  s.naveCorrente + 1);
    std::string line = start;
    for (double value : realsOf(n))
        addReal(line, value);
    double above;
    if (heightAboveSurface(s, n.posicao, above))
        addReal(line, above);
    else
        line += ',';
    line += std::to_string(s.cameraCorrente) + "\n";
    return line;
}

void startTelemetry(Telemetry& telemetry, FILE* out, std::vector<double>* numbers)
{
    telemetry = {out};
    telemetry.numbers = numbers;
    if (out)
        std::fputs(TELEMETRY_HEADER, out);
}

void noteTelemetryEvent(Telemetry& telemetry, const SimState& s, const FlightEvent& event)
{
    if (event.kind == FlightEventKind::Tick)
        ++telemetry.ticks;
    if (event.kind != FlightEventKind::Frame)
        return;
    if (telemetry.numbers) {
        double numbers[TELEMETRY_COLUMNS];
        telemetryNumbers(s, ++telemetry.frames, telemetry.ticks, numbers);
        telemetry.numbers->insert(telemetry.numbers->end(), numbers, numbers + TELEMETRY_COLUMNS);
        return;
    }
    const std::string line = telemetryLine(s, ++telemetry.frames, telemetry.ticks);
    std::fwrite(line.data(), 1, line.size(), telemetry.out);
}

EventWatcher telemetryWatcher(Telemetry& telemetry, FILE* out)
{
    startTelemetry(telemetry, out);
    return [&telemetry](const Flight& played, const FlightEvent& event) {
        noteTelemetryEvent(telemetry, played.state, event);
    };
}
