#include "review/telemetry.h"

#include <charconv>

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

}  // namespace

std::string telemetryLine(const SimState& s, long long frame, long long ticks)
{
    const Nave& n = s.fleet[s.naveCorrente];
    // The time from the whole ticks, exactly: no rounding of a binary fraction.
    const long long milliseconds = ticks * TICK_MS;
    char start[80];
    std::snprintf(start, sizeof start, "%lld,%lld.%03lld,%d,", frame, milliseconds / 1000, milliseconds % 1000,
                  s.naveCorrente + 1);
    std::string line = start;
    for (double value : {n.posicao[0], n.posicao[1], n.posicao[2], n.direcao[0], n.direcao[1], n.direcao[2], n.vel,
                         n.roll, n.yaw, n.pitch})
        addReal(line, value);
    double above;
    if (heightAboveSurface(s, n.posicao, above))
        addReal(line, above);
    else
        line += ',';
    line += std::to_string(s.cameraCorrente) + "\n";
    return line;
}

void startTelemetry(Telemetry& telemetry, FILE* out)
{
    telemetry = {out};
    std::fputs(TELEMETRY_HEADER, out);
}

void noteTelemetryEvent(Telemetry& telemetry, const SimState& s, const FlightEvent& event)
{
    if (event.kind == FlightEventKind::Tick)
        ++telemetry.ticks;
    if (event.kind != FlightEventKind::Frame)
        return;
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
