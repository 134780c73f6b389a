/*
 * Checks the text drawn over the scene in two stages. overlayText() turns a SimState into status
 * lines, some flagged as alerts, key lines and a centre mark; placeOverlay() then gives each piece
 * that fits a window its pixel position. The first tests set up a state and compare the lines as
 * strings, and the later ones hand placeOverlay() or textBox() fixed input, so layout is checked
 * apart from the simulation. The expected positions depend on the 8-pixel character width and the
 * 15-pixel line spacing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "render/overlay.h"
#include "support/sloped_cell.h"

namespace {

// Flattens the lines into one string, with "! " before an alert, so a single comparison covers
// wording, order and alert flags.
std::string joined(const OverlayText& text)
{
    std::string all;
    for (const OverlayLine& line : text.lines)
        all += (line.alert ? "! " : "") + line.text + "\n";
    return all;
}

TEST(OverlayText, LinesOfTheCurrentAircraft)
{
    // The second of two aircraft over the sloped cell, at (x, 20.2, z)
    // heading along (dx, 0, dz), its speed and rates fixed.
    struct Row {
        double x, z, dx, dz;
        int cameraCorrente, running;
        const char* expected;
        bool centreMark;
    };
    // A camera value of 0 means the cabin view, which also turns the centre mark on; 50 is shown
    // as a distance. The second aircraft is at x = 500, outside the ocean's -100 to 100 and the
    // terrain, so its altitude of -2 raises no alert. Its direction has no horizontal part, hence
    // no heading in degrees.
    const Row rows[] = {
        {10.25, 13.3, 1, 0, 50, 1,
         "nave 2 de 2   camera: 50 m\n"
         "velocidade 5.00 m/passo\n"
         "altitude 13.3 m\n"
         "sobre o terreno 10.0 m\n"
         "sobre o oceano 13.3 m\n"
         "rumo 090 graus\n"
         "arfagem -2.50  guinada 1.25  rolagem 4.00\n",
         false},
        {500, -2, 0, -1, 0, 0,
         "nave 2 de 2   camera: cabine\n"
         "velocidade 5.00 m/passo\n"
         "altitude -2.0 m\n"
         "sobre o terreno: fora do terreno\n"
         "sobre o oceano: fora do oceano\n"
         "rumo: vertical\n"
         "arfagem -2.50  guinada 1.25  rolagem 4.00\n"
         "! PAUSADO\n",
         true},
    };
    for (const Row& row : rows) {
        auto s = slopedCell();
        s->Xocmin = -100, s->Xocmax = 100, s->Yocmin = -100, s->Yocmax = 100;
        s->naves = 2;
        // The index starts at 0 but the text counts from 1, so fleet[1] is reported as "nave 2 de
        // 2".
        s->naveCorrente = 1;
        s->cameraCorrente = row.cameraCorrente;
        s->running = row.running;
        Nave& n = s->fleet[1];
        n.posicao[0] = row.x, n.posicao[1] = 20.2, n.posicao[2] = row.z;
        n.direcao[0] = row.dx, n.direcao[2] = row.dz;
        n.vel = 5, n.pitch = -2.5, n.yaw = 1.25, n.roll = 4;
        EXPECT_EQ(row.expected, joined(overlayText(*s)));
        EXPECT_EQ(row.centreMark, overlayText(*s).centreMark) << row.expected;
    }
}

TEST(OverlayText, WarnsBelowTheTerrainOrTheOcean)
{
    struct Row {
        const char* expectedAlerts;
        double x, y, z;
    };
    // At (10.25, 20.2) the terrain's height lies between 3.2 and 3.3, which the first two rows
    // straddle. The point (50, 50) is off the terrain but over the ocean, so only the ocean alert
    // appears, and (500, 500) is off both.
    const Row rows[] = {
        {"", 10.25, 20.2, 3.3},
        {"! ALERTA: abaixo do terreno\n", 10.25, 20.2, 3.2},
        {"! ALERTA: abaixo do terreno\n! ALERTA: abaixo do oceano\n", 10.25, 20.2, -1},
        {"! ALERTA: abaixo do oceano\n", 50, 50, -0.5},
        {"", 500, 500, -0.5},
    };
    for (const Row& row : rows) {
        auto s = slopedCell();
        s->Xocmin = -100, s->Xocmax = 100, s->Yocmin = -100, s->Yocmax = 100;
        s->naves = 1;
        s->fleet[0].posicao[0] = row.x, s->fleet[0].posicao[1] = row.y, s->fleet[0].posicao[2] = row.z;
        std::string alerts;
        // The pause line is an alert too, so these expectations hold only for a running
        // simulation.
        for (const OverlayLine& line : overlayText(*s).lines)
            if (line.alert)
                alerts += "! " + line.text + "\n";
        EXPECT_EQ(row.expectedAlerts, alerts) << row.x << ", " << row.y << ", " << row.z;
    }
}

TEST(OverlayText, ReversedOceanIsStillTheOceanBelow)
{
    auto s = std::make_unique<SimState>();
    // With the minimum at 500 and the maximum at -400, a plain min <= x <= max test would hold for
    // no x and report the aircraft as outside the ocean.
    s->Xocmin = 500, s->Xocmax = -400, s->Yocmin = 500, s->Yocmax = -400;
    s->naves = 1;
    s->fleet[0].posicao[2] = 75;
    bool saysOver = false;
    for (const OverlayLine& line : overlayText(*s).lines)
        saysOver = saysOver || line.text == "sobre o oceano 75.0 m";
    EXPECT_TRUE(saysOver) << joined(overlayText(*s));
}

TEST(OverlayText, NoAircraftSaysSo)
{
    // naves is left as the empty braces set it, and the expected text needs it to be zero.
    SimState s{};
    s.running = 0;
    EXPECT_EQ("nenhuma nave: vista de cima\n! PAUSADO\n", joined(overlayText(s)));
    EXPECT_FALSE(overlayText(s).centreMark);
}

TEST(OverlayText, KeyLinesNameEveryKeyAndButtonAndFitTheWindow)
{
    SimState s{};
    s.naves = 1;
    const OverlayText text = overlayText(s);
    std::string keys;
    // Each line starts 6 pixels from the left edge, in GLUT's 8 x 13 font (8
    // pixels a character), and keeps the same margin on the right.
    for (const std::string& line : text.keys) {
        // The limit works out at 48 characters: 6 + 8 * 48 = 390 is within 394, while 49
        // characters would reach 398.
        EXPECT_GE(400 - 6, 6 + 8 * int(line.size())) << line;
        // Two spaces separate the lines, so a name with single spaces cannot be matched across the
        // end of one line and the start of the next.
        keys += line + "  ";
    }
    for (const char* named : {"a/d vel", "s para", "c/z/x rolagem", "v nave", "b camera", "h painel", "q sai",
                              "mouse dir: pausa", "esq: 1 passo"})
        EXPECT_NE(std::string::npos, keys.find(named)) << named;
}

// Lines 15 pixels apart, the top one's baseline 15 below the window's top,
// the last key line's 6 above its bottom, 6 from the left; the mark's
// baseline starts 4 left of and 4 below the centre.
TEST(OverlayText, LinesThatDoNotFitTheWindowAreLeftOutWhole)
{
    OverlayText text;
    text.lines = {{"nave 1 de 3   camera: cabine", false}, {"altitude 40.0 m", false}, {"PAUSADO", true}};
    text.keys = {"a/d vel  s para  c/z/x rolagem  v nave  b camera", "h painel  q sai"};
    text.centreMark = true;
    struct Row {
        const char* expected;
        int width, height;
    };
    // Lines are dropped by width first, and a dropped line leaves no gap: at 120 x 90 the pause
    // moves up to 90 - 15 = 75. When height runs short, alerts go before ordinary lines: at 400 x
    // 40 there are two rows, and the pause takes the one altitude would have had. Key lines yield
    // to the lines above them, and the mark's position uses whole-number halves, so a width of 395
    // gives 197 - 4 = 193.
    const Row rows[] = {
        {"nave 1 de 3   camera: cabine@6,285 altitude 40.0 m@6,270 !PAUSADO@6,255 "
         "a/d vel  s para  c/z/x rolagem  v nave  b camera@6,21 h painel  q sai@6,6 +@196,146 ",
         400, 300},
        // 13 characters fit across: only the pause.
        {"!PAUSADO@6,75 +@56,41 ", 120, 90},
        // Four rows: the first key line goes last but one.
        {"nave 1 de 3   camera: cabine@6,65 altitude 40.0 m@6,50 !PAUSADO@6,35 "
         "a/d vel  s para  c/z/x rolagem  v nave  b camera@6,6 +@196,36 ",
         400, 80},
        {"nave 1 de 3   camera: cabine@6,45 altitude 40.0 m@6,30 !PAUSADO@6,15 +@196,26 ", 400, 60},
        // The mark would stand on the first line.
        {"nave 1 de 3   camera: cabine@6,25 !PAUSADO@6,10 ", 400, 40},
        {"", 10, 10},
        // At the edges: the longest key line takes 6 + 48 * 8 + 6 = 396
        // pixels; one key line's box (6 - 4 to 6 + 11) just meets the lowest
        // top line's (66 - 45 - 4) at a height of 66.
        {"nave 1 de 3   camera: cabine@6,285 altitude 40.0 m@6,270 !PAUSADO@6,255 "
         "a/d vel  s para  c/z/x rolagem  v nave  b camera@6,21 h painel  q sai@6,6 +@194,146 ",
         396, 300},
        {"nave 1 de 3   camera: cabine@6,285 altitude 40.0 m@6,270 !PAUSADO@6,255 h painel  q sai@6,6 +@193,146 ",
         395, 300},
        {"nave 1 de 3   camera: cabine@6,51 altitude 40.0 m@6,36 !PAUSADO@6,21 "
         "a/d vel  s para  c/z/x rolagem  v nave  b camera@6,6 +@196,29 ",
         400, 66},
        {"nave 1 de 3   camera: cabine@6,50 altitude 40.0 m@6,35 !PAUSADO@6,20 +@196,28 ", 400, 65},
    };
    for (const Row& row : rows) {
        std::string placed;
        // Each piece is written as text@x,y with "!" before an alert, in the order returned, so a
        // change of order fails as well.
        for (const PlacedText& line : placeOverlay(text, row.width, row.height))
            placed += (line.alert ? "!" : "") + line.text + "@" + std::to_string(line.x) + "," +
                      std::to_string(line.y) + " ";
        EXPECT_EQ(row.expected, placed) << row.width << " x " << row.height;
    }
}

TEST(OverlayText, BoxesOfNeighbouringLinesMeetWithoutOverlapping)
{
    // A box reaches from 4 pixels below the baseline to 11 above it, 15 in all, the same as the
    // line spacing. Here 30 - 4 and 15 + 11 both give 26. A taller box would make neighbouring
    // lines count as overlapping.
    const PixelBox upper = textBox({"abc", 6, 30, false, true});
    const PixelBox lower = textBox({"abcdef", 6, 15, false, true});
    EXPECT_EQ(upper.y0, lower.y1);
}

}  // namespace
