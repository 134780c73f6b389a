// The converter's ready folder, flown by the real program as a user would:
// convert a PNG heightmap with --scenario, then start flightsim on the folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "e2e/program_session.h"
#include "e2e/x_window.h"
#include "support/text_files.h"

namespace {

// hill.png is 20 x 16 pixels, its brightest 61292 of 65535, so its top is
// round(-10 + 60 * 61292 / 65535) = 46 m. The aircraft flies north 15 m above
// that, over the middle column, 2 * 20 + 40 m south of the terrain; the ocean
// reaches twice as far beyond it.
const char* const expectedEcho =
    "Oceano \n Xocmin = -160 Xocmax = 180 \n Yocmin = -160 Yocmax = 176 \n \n"
    "Terreno \n Xtemin = 0 Xtemax = 20 \n Ytemin = 0 Ytemax = 16 \n \n"
    "Arquivo de Entrada do Terreno: terreno.txt \n \n"
    "Quantidade de naves = 1 \n"
    "\n Nave 1:\n\t"
    "Posicao:\t(9.500000, -80.000000, 61.000000)\n\t"
    "Orientacao:\t(90.000000, 0.000000, 0.000000)\n\t"
    "Direcao:\t(0.000000, 1.000000, 0.000000)\n\t"
    "Velocidade:\tv = 0.250000 r = 0.000000 y = 0.000000 p = 0.000000  \n";

int exitStatus(const std::string& command)
{
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Lit terrain is grey, yellow or green: green is strong and at least as
// strong as blue, and red is neither missing nor dominant. The ocean is
// mostly blue, the sky a dark teal and the aircraft red.
bool looksLikeTerrain(const unsigned char* rgb)
{
    const int r = rgb[0], g = rgb[1], b = rgb[2];
    return g >= 60 && b <= g + 8 && 3 * r >= g && r <= g + 40;
}

int terrainPixels(const RgbImage& frame)
{
    int count = 0;
    for (size_t p = 0; p + 2 < frame.rgb.size(); p += 3)
        count += looksLikeTerrain(&frame.rgb[p]);
    return count;
}

TEST(ReadyFolder, PngHeightmapConvertedWithScenarioFliesAtOnce)
{
    TemporaryFolder scratch;
    const std::string folder = scratch.path("voo");
    ASSERT_EQ(0, exitStatus(std::string(PGM2TERRAIN_PATH) + " " + TOOL_FIXTURE_DIR + "/hill.png --scenario " +
                            folder));
    // The checker finds nothing to say about the folder.
    EXPECT_EQ("resumo: 0 erros, 0 notas\nstatus 0",
              commandOutput("env -u DISPLAY '" + std::string(FLIGHTSIM_PATH) + "' --check " + folder +
                            " 2>&1; echo \"status $?\""));

    ProgramSession program({}, StartArguments({folder}));
    ASSERT_TRUE(program.waitForWindow());
    const RgbImage firstFrame = captureWindow(program.windowId());
    program.key("q");
    EXPECT_EQ(0, program.waitForExit());
    EXPECT_EQ(expectedEcho, program.standardOutput());
    EXPECT_EQ("", program.standardError());
    // The hill, a narrow cone ahead and below, covers some 1500 pixels of
    // the first frame, rising from its bottom edge into the ocean.
    EXPECT_LT(800, terrainPixels(firstFrame));
}

}  // namespace
