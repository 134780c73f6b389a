/*
 * Turns the flight's state into the overlay's words, then into places in the window; the drawing
 * is left to the caller. overlayText lists the instrument lines, alerts and key hints, and
 * placeOverlay takes that text with the window's size and keeps what fits. Lines are chosen by
 * importance but placed in reading order, instruments down from the top edge and keys above the
 * bottom one. Heights grow upwards, and a line's y is its baseline.
 */
#include "render/overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "controls/key_help.h"
#include "flight/instruments.h"

namespace {

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...)
{
    // A longer text is cut at 127 characters, never written past the end.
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
    // The remainder is taken after rounding: 359.7 rounds to 360 and shows as 000.
    return format("rumo %03ld graus", std::lround(degrees) % 360);
}

// Hands back the surface height and whether there is one, so that overlayText can raise its alert
// without a second lookup. The height counts only when overTerrain is true.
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
    text.keys = keyHintLines();
    // A distance of 0 or less is the cockpit view, the same test by which cameraName says
    // "cabine".
    text.centreMark = s.naves > 0 && s.cameraCorrente <= 0;
    const auto line = [&text](const std::string& words, bool alert = false) {
        text.lines.push_back({words, alert});
    };
    if (s.naves <= 0) {
        line("nenhuma nave: vista de cima");
        if (s.running == 0)
            line("PAUSADO", true);
        // With no aircraft there are no instruments to read, so this returns before any line that
        // describes one.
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
    // overTerrain is tested first because surface has no meaning outside the terrain.
    if (overTerrain && z < surface)
        line("ALERTA: abaixo do terreno", true);
    if (overWater && z < 0)
        line("ALERTA: abaixo do oceano", true);
    return text;
}

namespace {

// How far a line's glyphs and shadow reach below and above its baseline, and
// beyond its first and last character.
constexpr int BELOW_BASELINE = 4;
// Together the two reaches make exactly one line height, so neighbouring rows touch without
// overlapping.
constexpr int ABOVE_BASELINE = OVERLAY_LINE_HEIGHT - BELOW_BASELINE;
constexpr int BESIDE = 3;

bool inside(const PixelBox& box, int width, int height)
{
    return box.x0 >= 0 && box.y0 >= 0 && box.x1 <= width && box.y1 <= height;
}

bool overlap(const PixelBox& a, const PixelBox& b)
{
    // Strict comparisons: boxes that only share an edge do not overlap.
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// The baselines of `top` lines from the top and `bottom` ones from the
// bottom, if they all fit the window's height without covering each other.
bool rowsFit(int top, int bottom, int height)
{
    // The lowest top line has its baseline at height - OVERLAY_LINE_HEIGHT * top and reaches
    // BELOW_BASELINE further down. An empty block takes no room, not even its margin.
    const int topBlockLow = top > 0 ? height - OVERLAY_LINE_HEIGHT * top - BELOW_BASELINE : height;
    const int bottomBlockHigh = bottom > 0 ? OVERLAY_MARGIN + OVERLAY_LINE_HEIGHT * (bottom - 1) + ABOVE_BASELINE : 0;
    return bottomBlockHigh <= topBlockLow;
}

// A line waiting for a place. order is its index within its own block, so it compares only lines
// with the same fromTop.
struct Candidate {
    std::string text;
    bool alert, fromTop;
    int order;
};

// Every line no wider than the window, the ones to keep longest first: the
// pause and the alerts, the instruments, the keys.
std::vector<Candidate> candidates(const OverlayText& text, int windowWidth)
{
    std::vector<Candidate> all;
    for (size_t k = 0; k < text.lines.size(); ++k)
        all.push_back({text.lines[k].text, text.lines[k].alert, true, int(k)});
    for (size_t k = 0; k < text.keys.size(); ++k)
        all.push_back({text.keys[k], false, false, int(k)});
    const auto rank = [](const Candidate& c) { return c.alert ? 0 : c.fromTop ? 1 : 2; };
    // The sort must be stable: within a rank the earlier line stays ahead, and so is the one kept
    // when room runs out.
    std::stable_sort(all.begin(), all.end(), [&](const Candidate& a, const Candidate& b) { return rank(a) < rank(b); });
    std::vector<Candidate> fitting;
    for (const Candidate& c : all)
        if (2 * OVERLAY_MARGIN + int(c.text.size()) * OVERLAY_GLYPH_WIDTH <= windowWidth)
            fitting.push_back(c);
    return fitting;
}

}  // namespace

PixelBox textBox(const PlacedText& placed)
{
    return {placed.x - BESIDE, placed.y - BELOW_BASELINE,
            placed.x + int(placed.text.size()) * OVERLAY_GLYPH_WIDTH + BESIDE, placed.y + ABOVE_BASELINE};
}

std::vector<PlacedText> placeOverlay(const OverlayText& text, int windowWidth, int windowHeight)
{
    std::vector<Candidate> kept;
    int top = 0, bottom = 0;
    // Each line is tried against the rows already kept, the bools adding 0 or 1 to their block.
    // One that does not fit is passed over, and the rest are still tried.
    for (const Candidate& c : candidates(text, windowWidth))
        if (rowsFit(top + c.fromTop, bottom + !c.fromTop, windowHeight)) {
            kept.push_back(c);
            (c.fromTop ? top : bottom) += 1;
        }
    // Back to reading order: a "PAUSADO" chosen first for its rank returns to its place below the
    // instruments.
    std::sort(kept.begin(), kept.end(), [](const Candidate& a, const Candidate& b) {
        return a.fromTop != b.fromTop ? a.fromTop : a.order < b.order;
    });
    // Rows counted from the top edge for the top block, from the bottom edge
    // (the last key line lowest) for the keys.
    std::vector<PlacedText> placed;
    // bottomRow counts down from the number of key lines: three of them take rows 2, 1 and 0, the
    // last one resting on the margin.
    int topRow = 0, bottomRow = bottom;
    for (const Candidate& c : kept) {
        const int y = c.fromTop ? windowHeight - OVERLAY_LINE_HEIGHT * ++topRow
                                : OVERLAY_MARGIN + OVERLAY_LINE_HEIGHT * --bottomRow;
        placed.push_back({c.text, OVERLAY_MARGIN, y, c.alert, true});
    }
    if (!text.centreMark)
        return placed;
    const PlacedText mark{"+", windowWidth / 2 - OVERLAY_GLYPH_WIDTH / 2, windowHeight / 2 - 4, false, false};
    // The mark gives way to text: if it would touch any placed line, it is left out.
    for (const PlacedText& line : placed)
        if (overlap(textBox(mark), textBox(line)))
            return placed;
    // In a window too small to hold the whole mark, it is left out too.
    if (inside(textBox(mark), windowWidth, windowHeight))
        placed.push_back(mark);
    return placed;
}
