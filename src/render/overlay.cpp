/*
 * Composes the overlay's words from the state and draws nothing itself. Lines are appended in the
 * order they are to be read, each with a flag that marks it as an alert. terrainText also hands
 * back the surface height and whether there is one, which the terrain alert needs later, so it has
 * to run before that test.
 */
#include "render/overlay.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "flight/instruments.h"

namespace {

// 49 characters: from 6 pixels in, in the 8-pixel font, they end at pixel 398
// of a 400-pixel window.
const char* const KEYS = "a/d vel s para c/z/x rolagem v nave b cam h q sai";

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...)
{
    // vsnprintf cuts longer text at 127 characters instead of overrunning the buffer.
    char text[128];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

std::string cameraName(int distance)
{
    return distance > 0 ? format("%d m", distance) : "cabine";
}

std::string headingText(const Nave& nave)
{
    double degrees;
    if (!compassHeading(nave.direcao, degrees))
        return "rumo: vertical";
    // The remainder comes after rounding: 359.6 rounds to 360 and is shown as 000.
    return format("rumo %03ld graus", std::lround(degrees) % 360);
}

std::string terrainText(const SimState& s, const Nave& nave, double& surface, bool& overTerrain)
{
    overTerrain = terrainSurfaceAt(s, nave.posicao[0], nave.posicao[1], surface);
    if (!overTerrain)
        return "sobre o terreno: fora do terreno";
    return format("sobre o terreno %.1f m", nave.posicao[2] - surface);
}

}  // namespace

OverlayText overlayText(const SimState& s)
{
    const Nave& nave = s.fleet[s.naveCorrente];
    const double z = nave.posicao[2];
    OverlayText text;
    text.keys = KEYS;
    // Marked only in the cockpit view, the same distances of 0 or less that cameraName calls
    // "cabine".
    text.centreMark = s.naves > 0 && s.cameraCorrente <= 0;
    const auto line = [&text](const std::string& words, bool alert = false) {
        text.lines.push_back({words, alert});
    };
    // Without aircraft there is nothing to measure, so only the view and the pause are reported.
    if (s.naves <= 0) {
        line("nenhuma nave: vista de cima");
        if (s.running == 0)
            line("PAUSADO", true);
        return text;
    }
    line(format("nave %d de %d   camera: %s", s.naveCorrente + 1, s.naves, cameraName(s.cameraCorrente).c_str()));
    line(format("velocidade %.2f m/passo", nave.vel));
    line(format("altitude %.1f m", z));
    double surface;
    bool overTerrain;
    line(terrainText(s, nave, surface, overTerrain));
    const bool overWater = overOcean(s, nave.posicao[0], nave.posicao[1]);
    line(overWater ? format("sobre o oceano %.1f m", z) : "sobre o oceano: fora do oceano");
    line(headingText(nave));
    line(format("arfagem %.2f  guinada %.2f  rolagem %.2f", nave.pitch, nave.yaw, nave.roll));
    if (s.running == 0)
        line("PAUSADO", true);
    // `surface` counts only when `overTerrain` is true. At z = 12 over a surface of 15 the line
    // above reads -3.0 m and the alert follows; exactly at the surface there is none.
    if (overTerrain && z < surface)
        line("ALERTA: abaixo do terreno", true);
    if (overWater && z < 0)
        line("ALERTA: abaixo do oceano", true);
    return text;
}
