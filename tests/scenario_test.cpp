/*
 * Pins down how scenario text becomes a SimState, an echo and a set of warnings. Text held in
 * memory goes through loadScenario and the tests check one or more of those three results, while
 * the frame tests call setUpFrame directly. Expected values are literal echoes, vectors worked out
 * by hand, or the state left by readWithTheDirectives, a plain fscanf reader that the loader has
 * to agree with. Malformed input gets as much room as good input, because a failed read does not
 * end the load: it decides what the later fields receive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>

#include "scenario/scenario.h"
#include "support/scenario_loading.h"
#include "support/text_files.h"

namespace {

// The caller owns the result, so load(x)->echo lives only to the end of its full expression; tests
// that look at a result twice keep it in a variable.
std::unique_ptr<LoadedScenario> load(const std::string& scenario) { return loadScenario(scenario); }

const char* const summaryOfCanonical =
    "Oceano \n Xocmin = -100 Xocmax = 100 \n Yocmin = -50 Yocmax = 50 \n \n"
    "Terreno \n Xtemin = 0 Xtemax = 10 \n Ytemin = 0 Ytemax = 10 \n \n"
    "Arquivo de Entrada do Terreno: terra.txt \n \n"
    "Quantidade de naves = 2 \n";

// The -0.000000 of the second aircraft is deliberate: at 90, 0, 90 the y component is a tiny
// negative number, about -2e-10, which six decimals print as zero with its sign.
const char* const navesOfCanonical =
    "\n Nave 1:\n\tPosicao:\t(0.000000, 0.000000, 100.000000)\n\t"
    "Orientacao:\t(90.000000, 0.000000, 0.000000)\n\t"
    "Direcao:\t(0.000000, 1.000000, 0.000000)\n\t"
    "Velocidade:\tv = 10.000000 r = 0.000000 y = 0.000000 p = 0.000000  \n"
    "\n Nave 2:\n\tPosicao:\t(5.000000, -5.000000, 50.500000)\n\t"
    "Orientacao:\t(90.000000, 0.000000, 90.000000)\n\t"
    "Direcao:\t(-1.000000, -0.000000, 0.000000)\n\t"
    "Velocidade:\tv = 0.100000 r = 0.000000 y = 0.000000 p = 0.000000  \n";

struct EchoCase {
    std::string expectedEcho;
    const char* scenario;
};

// The first two rows hold the same values spaced differently and must echo alike. The counts 0 and
// -3 are echoed as read, with no aircraft after them although numbers follow. The first row is
// also used by FilesWithinTheLimitsGiveNoWarning, so it must stay free of warnings.
const EchoCase echoCases[] = {
    {std::string(summaryOfCanonical) + navesOfCanonical,
     "-100 100\n-50 50\n0 10\n0 10\nterra.txt\n2\n"
     "0 0 100 90 0 0 10\n5 -5 50.5 90 0 90 0.1\n"},
    {std::string(summaryOfCanonical) + navesOfCanonical,
     "  -100\t100 -50\n\n50 0 10 0\t10 terra.txt 2 0 0 100 90 0 0 10 5 -5 50.5 90 0 90 0.1"},
    {"Oceano \n Xocmin = 1 Xocmax = 2 \n Yocmin = 3 Yocmax = 4 \n \n"
     "Terreno \n Xtemin = 5 Xtemax = 6 \n Ytemin = 7 Ytemax = 8 \n \n"
     "Arquivo de Entrada do Terreno: t \n \n"
     "Quantidade de naves = 0 \n",
     "1 2 3 4 5 6 7 8 t 0 1 2 3 4 5 6 7\n"},
    {"Oceano \n Xocmin = 1 Xocmax = 2 \n Yocmin = 3 Yocmax = 4 \n \n"
     "Terreno \n Xtemin = 5 Xtemax = 6 \n Ytemin = 7 Ytemax = 8 \n \n"
     "Arquivo de Entrada do Terreno: t \n \n"
     "Quantidade de naves = -3 \n",
     "1 2 3 4 5 6 7 8 t -3 1 2 3 4 5 6 7\n"},
    {"Oceano \n Xocmin = 0 Xocmax = 0 \n Yocmin = 0 Yocmax = 0 \n \n"
     "Terreno \n Xtemin = 0 Xtemax = 0 \n Ytemin = 0 Ytemax = 0 \n \n"
     "Arquivo de Entrada do Terreno:  \n \n"
     "Quantidade de naves = 0 \n",
     ""},
    // Text where the ocean's third integer belongs: it and everything after stay 0.
    {"Oceano \n Xocmin = 7 Xocmax = 8 \n Yocmin = 0 Yocmax = 0 \n \n"
     "Terreno \n Xtemin = 0 Xtemax = 0 \n Ytemin = 0 Ytemax = 0 \n \n"
     "Arquivo de Entrada do Terreno: abc \n \n"
     "Quantidade de naves = 0 \n",
     "7 8 abc"},
};

TEST(ScenarioEcho, MatchesByteForByte)
{
    for (const EchoCase& c : echoCases)
        EXPECT_EQ(c.expectedEcho, load(c.scenario)->echo) << "scenario: " << c.scenario;
}

TEST(ScenarioReals, MissingRealsTakeTheLastRealRead)
{
    // Three aircraft declared, two given: the third takes the second's speed in
    // all seven fields, and its frame is set up from 7, 7, 7 as angles.
    auto loaded = load("0 0 0 0 0 0 0 0 t 3\n1 2 3 90 0 0 4\n5 6 7 90 0 0 7\n");
    const Nave& third = loaded->state.fleet[2];
    const double seven = 7.0;
    for (double value : {third.posicao[0], third.posicao[1], third.posicao[2], third.orientacao[0],
                         third.orientacao[1], third.orientacao[2], third.vel})
        EXPECT_EQ(seven, value);
    // The frame is computed by the same function from the same angles, so the directions can be
    // compared exactly, without a tolerance.
    Nave expectedFrame{};
    expectedFrame.orientacao[0] = expectedFrame.orientacao[1] = expectedFrame.orientacao[2] = 7;
    setUpFrame(expectedFrame);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(expectedFrame.direcao[c], third.direcao[c]);
    // Only the first value that is missing has to be named, here the x of the third aircraft.
    EXPECT_NE(std::string::npos, loaded->warnings.find("nave 3, posicao x")) << loaded->warnings;
}

TEST(ScenarioReals, NotANumberAmongTheRealsStopsEveryLaterReal)
{
    // The x is never consumed, so every later real fails on it and keeps 90, the last one
    // delivered: the remaining angles and speed of aircraft 1, then all of aircraft 2, whose 5 6 7
    // is never reached.
    auto loaded = load("0 0 0 0 0 0 0 0 t 2\n1 2 3 90 x 0 4\n5 6 7 90 0 0 7\n");
    const Nave& first = loaded->state.fleet[0];
    EXPECT_EQ(90.0, first.orientacao[1]);
    EXPECT_EQ(90.0, first.vel);
    EXPECT_EQ(90.0, loaded->state.fleet[1].posicao[0]);
    EXPECT_NE(std::string::npos, loaded->warnings.find("nave 1, orientacao B")) << loaded->warnings;
}

TEST(ScenarioReals, RealsBeforeAnyDeliveredAreZero)
{
    auto loaded = load("0 0 0 0 0 0 0 0 t 1\nnope");
    EXPECT_EQ(0.0, loaded->state.fleet[0].posicao[0]);
    EXPECT_EQ(0.0, loaded->state.fleet[0].vel);
}

TEST(ScenarioReals, RealsAreSinglePrecisionWidened)
{
    auto loaded = load("0 0 0 0 0 0 0 0 t 1\n0.1 0 0 0 0 0 0.1\n");
    // 0.1 has no exact binary form, and its float and double roundings differ; the second check
    // proves that the value went through a float.
    EXPECT_EQ(double(0.1f), loaded->state.fleet[0].vel);
    EXPECT_NE(0.1, loaded->state.fleet[0].vel);
}

TEST(ScenarioFrame, AnglesGiveTheDocumentedFrames)
{
    struct Row {
        double direcao[3];
        double up[3];
        double angles[3];
    };
    // e is the size of what the cosine of 90 degrees leaves, h is the sine and cosine of 45, and q
    // is h times the sine of 30, 0.7071 * 0.5 = 0.3536. The up vector of the last row is then of
    // unit length: 1/8 + 1/8 + 3/4 = 1.
    const double e = 2.05e-10, h = std::sqrt(2.0) / 2, q = std::sqrt(2.0) / 4;
    const Row rows[] = {
        {{0, 0, -1}, {0, 1, 0}, {0, 0, 0}},
        {{0, 1, e}, {0, -e, 1}, {90, 0, 0}},
        {{-1, -e, e}, {-e, 0, 1}, {90, 0, 90}},
        {{-h, h, 0}, {q, q, std::sqrt(3.0) / 2}, {90, 30, 45}},
    };
    for (const Row& row : rows) {
        Nave nave{};
        for (int c = 0; c < 3; ++c)
            nave.orientacao[c] = row.angles[c];
        setUpFrame(nave);
        for (int c = 0; c < 3; ++c) {
            // The tolerance is wider than e, so these rows would pass with zeros in its place;
            // LevelNorthCarriesTheTinyCosine is what holds e itself.
            EXPECT_NEAR(row.direcao[c], nave.direcao[c], 1e-7) << row.angles[0] << " " << row.angles[2];
            EXPECT_NEAR(row.up[c], nave.up[c], 1e-7) << row.angles[0] << " " << row.angles[2];
        }
    }
}

TEST(ScenarioFrame, LevelNorthCarriesTheTinyCosine)
{
    Nave nave{};
    nave.orientacao[0] = 90;
    setUpFrame(nave);
    // The cosine comes out slightly negative, hence the minus sign. It is rounded to float before
    // being widened, and the exact comparisons below depend on setUpFrame giving that same rounded
    // value.
    const double epsilon = -double(float(std::cos(toRadians(90))));
    EXPECT_EQ(epsilon, nave.direcao[2]);
    EXPECT_EQ(-epsilon, nave.up[1]);
    EXPECT_NEAR(2.05e-10, epsilon, 0.01e-10);
}

TEST(ScenarioFrame, UnitAndPerpendicularForAnyAngles)
{
    // The steps 37, 41 and 43 do not divide the quarter turns, so after the first value of each
    // loop no angle is a multiple of 90 and the sines and cosines are not trivial ones.
    for (double a = -180; a <= 180; a += 37)
        for (double b = -180; b <= 180; b += 41)
            for (double c = -180; c <= 180; c += 43) {
                Nave n{};
                n.orientacao[0] = a, n.orientacao[1] = b, n.orientacao[2] = c;
                setUpFrame(n);
                const double* d = n.direcao;
                const double* u = n.up;
                EXPECT_NEAR(1, d[0] * d[0] + d[1] * d[1] + d[2] * d[2], 1e-6);
                EXPECT_NEAR(1, u[0] * u[0] + u[1] * u[1] + u[2] * u[2], 1e-6);
                EXPECT_NEAR(0, d[0] * u[0] + d[1] * u[1] + d[2] * u[2], 1e-6);
            }
}

// Bounds of an ocean and a terrain that are drawn: nothing to note about them.
const std::string drawnBounds = "-10 10 -10 10 0 2 0 2 ";

// Aircraft k stands at x = k, so a position tells which line of the file it came from.
std::string navesLines(int count)
{
    std::string lines;
    for (int k = 1; k <= count; ++k)
        lines += std::to_string(k) + " 0 100 90 0 0 1\n";
    return lines;
}

TEST(ScenarioLimits, MoreThanTwentyNavesKeepsTheFirstTwenty)
{
    auto loaded = load(drawnBounds + "t 25\n" + navesLines(25));
    EXPECT_EQ(20, loaded->state.naves);
    // The last slot holds x = 20, the twentieth line: the surplus is cut from the end.
    EXPECT_EQ(20.0, loaded->state.fleet[19].posicao[0]);
    EXPECT_NE(std::string::npos, loaded->echo.find("Quantidade de naves = 20 \n"));
    EXPECT_EQ(std::string::npos, loaded->echo.find("Nave 21"));
    EXPECT_NE(std::string::npos, loaded->warnings.find("25 naves")) << loaded->warnings;
    // One line in all, not one for each of the five aircraft left out.
    EXPECT_EQ(1, std::count(loaded->warnings.begin(), loaded->warnings.end(), '\n'));
}

TEST(ScenarioLimits, LongTerrainNameKeepsThirtyOneCharacters)
{
    const std::string name(40, 'n');
    // The nine characters beyond the 31 kept must be skipped; left in the input, they would stand
    // where the count is read, and the count and speed checked below would be lost.
    auto loaded = load("0 0 0 0 0 0 0 0 " + name + "\n1\n1 2 3 90 0 0 4\n");
    EXPECT_EQ(name.substr(0, 31), loaded->state.arquivoTerreno);
    EXPECT_EQ(1, loaded->state.naves);
    EXPECT_EQ(4.0, loaded->state.fleet[0].vel);
    EXPECT_NE(std::string::npos, loaded->warnings.find("31 caracteres")) << loaded->warnings;
}

TEST(ScenarioLimits, FilesWithinTheLimitsGiveNoWarning)
{
    // The second and third rows sit exactly on the limits, 31 characters and 20 aircraft, to catch
    // a limit that is off by one.
    const std::string rows[] = {
        echoCases[0].scenario,
        drawnBounds + std::string(31, 'n') + " 1\n" + navesLines(1),
        drawnBounds + "t 20\n" + navesLines(20),
    };
    for (const std::string& scenario : rows)
        EXPECT_EQ("", load(scenario)->warnings) << scenario;
    EXPECT_EQ(std::string(31, 'n'), load(rows[1])->state.arquivoTerreno);
    EXPECT_EQ(20, load(rows[2])->state.naves);
}

TEST(ScenarioLimits, ShortFileNamesTheFirstMissingValueOnce)
{
    struct Row {
        const char* expectedField;
        const char* scenario;
    };
    // Each text stops just before the field expected. In the last row two aircraft need 14 reals
    // and 13 are given, so the speed of the second is the first one missing.
    const Row rows[] = {
        {"Xocmin", ""},
        {"Yocmax", "1 2 3"},
        {"Xtemax", "1 2 3 4 5"},
        {"nome do arquivo do terreno: ausente", "1 2 3 4 5 7 8 10"},
        {"quantidade de naves: ausente", "1 2 3 4 5 7 8 10 t"},
        {"nave 2, velocidade", "1 2 3 4 5 7 8 10 t 2 1 2 3 4 5 6 7 1 2 3 4 5 6"},
    };
    for (const Row& row : rows) {
        auto loaded = load(row.scenario);
        EXPECT_NE(std::string::npos, loaded->warnings.find(row.expectedField))
            << row.scenario << " -> " << loaded->warnings;
        EXPECT_EQ(1, std::count(loaded->warnings.begin(), loaded->warnings.end(), '\n'));
    }
}

TEST(ScenarioLimits, BinaryBytesReadAsTheyFall)
{
    // The length is passed because the text contains a zero byte, at which the constructor from a
    // plain literal would stop.
    const std::string bytes("\x01\xff\x00\x7f 3 \x80\x80 9 9", 13);
    // The integers fail on the first byte, the name takes the first word, the
    // count the 3, and every real fails on the 0x80 bytes.
    auto loaded = load(bytes);
    EXPECT_EQ(0, loaded->state.Xocmin);
    // The word read has four bytes, but the comparison as a C string ends at the zero byte, the
    // third.
    EXPECT_EQ(std::string("\x01\xff"), loaded->state.arquivoTerreno);
    EXPECT_EQ(3, loaded->state.naves);
    EXPECT_EQ(0.0, loaded->state.fleet[2].vel);
}

// The scenario file's directives applied straight with fscanf, as the
// program has always read them (a longer name skipped, the count limited).
void readWithTheDirectives(FILE* in, SimState& s)
{
    // Results are not checked on purpose: a directive that fails leaves its targets as they were
    // and the next one starts at the text that stopped it. The state passed in must therefore be
    // initialised already.
    std::fscanf(in, "%d %d \n %d %d \n", &s.Xocmin, &s.Xocmax, &s.Yocmin, &s.Yocmax);
    std::fscanf(in, "%d %d \n %d %d \n", &s.Xtemin, &s.Xtemax, &s.Ytemin, &s.Ytemax);
    if (std::fscanf(in, "%31s", s.arquivoTerreno) == 1) {
        // The character after the name tells whether it was cut. With 40 letters, 31 are stored,
        // this takes the 32nd and %*s the other 8; a space goes back to the input.
        const int next = std::fgetc(in);
        if (next != EOF && !std::isspace(next))
            std::fscanf(in, "%*s");
        else if (next != EOF)
            std::ungetc(next, in);
    }
    std::fscanf(in, " \n");
    std::fscanf(in, "%d \n", &s.naves);
    // Only the upper end is limited: a negative count stays as read and the loops below do not
    // run.
    s.naves = std::min(s.naves, MAX_NAVES);
    // Declared outside the loops so that a failed read leaves the previous real in it, which the
    // field then takes; this is the rule the ScenarioReals tests check.
    float real = 0;
    for (int k = 0; k < s.naves; ++k) {
        Nave& n = s.fleet[k];
        for (double* field : {&n.posicao[0], &n.posicao[1], &n.posicao[2], &n.orientacao[0], &n.orientacao[1],
                              &n.orientacao[2], &n.vel}) {
            std::fscanf(in, field == &n.vel ? "%f \n" : "%f", &real);
            *field = real;
        }
    }
    for (int k = 0; k < s.naves; ++k)
        setUpFrame(s.fleet[k]);
}

TEST(ScenarioReader, ReadsAsTheScenarioDirectivesDo)
{
    const std::string bounds = "1 2 3 4 5 7 8 10 t ";
    // In 100.5, for example, the first integer takes 100 and the others fail at the point, the
    // name becomes .5, the count 2, and the reals start at 3. A count of 1.5 likewise gives one
    // aircraft whose x is .5.
    const std::string cases[] = {
        "1 2 - 5 6 7 8 9 t 0",  // a lone sign fails and stays taken
        "1 2 + 5 6 7 8 9 t 1 1 2 3 4 5 6 7",
        "1 - 3 4 - 6 7 8 t 1 1 2 3 4 5 6 7",
        "-x 1 2 3 4 5 6 7 8 t 0",
        "100.5 2 3 4 5 6 7 8 t 1 1 2 3 4 5 6 7",
        "99999999999 -99999999999 1 2 0 2 0 2 t 1 0 0 50 90 0 0 1",
        bounds + "2 1 2 - 4 5 6 7 8 9 10 11 12 13 14",
        bounds + "1 1e+x 2 3 4 5 6 7",
        bounds + "1 0x1p3 nan(12) -inf .5e 5 6 7",
        bounds + "2 1.5abc 2 3 4 5 6 7 1 2 3 4 5 6 7",
        bounds + "1.5 1 2 3 4 5 6 7",
        bounds + "-3 1 2",
        bounds + "3\n1 2 3 90 0 0 4\n5 6 7 90 0 0 7\n",
        bounds + "25\n" + navesLines(25),
        "1 2 3 4 5 6 7 8 " + std::string(40, 'n') + "\n1\n1 2 3 90 0 0 4\n",
        "1 2 3 4 5 6 7 8 " + std::string(31, 'n') + "x",
        "  \n\t1\n2 3 4 5 6 7 8 t 1 1 2 3 4 5 6 7   \n\n",
        std::string("\x01\xff\x00\x7f 3 \x80\x80 9 9", 13),
        "",
        "1 2 3",
    };
    for (const std::string& text : cases) {
        auto expected = std::make_unique<SimState>();
        FILE* in = fileWithText(text);
        readWithTheDirectives(in, *expected);
        std::fclose(in);
        auto loaded = load(text);
        const SimState& actual = loaded->state;
        const int expectedBounds[] = {expected->Xocmin, expected->Xocmax, expected->Yocmin, expected->Yocmax,
                                      expected->Xtemin, expected->Xtemax, expected->Ytemin, expected->Ytemax,
                                      expected->naves};
        const int actualBounds[] = {actual.Xocmin, actual.Xocmax, actual.Yocmin, actual.Yocmax, actual.Xtemin,
                                    actual.Xtemax, actual.Ytemin, actual.Ytemax, actual.naves};
        EXPECT_EQ(0, std::memcmp(expectedBounds, actualBounds, sizeof expectedBounds)) << text;
        EXPECT_STREQ(expected->arquivoTerreno, actual.arquivoTerreno) << text;
        // Bytes are compared because a NaN, which one case reads, is not equal to itself. The
        // slots beyond the count are covered too.
        EXPECT_EQ(0, std::memcmp(expected->fleet, actual.fleet, sizeof actual.fleet)) << text;
    }
}

// The file that could not be opened was warned about when it was opened; the
// reader adds nothing and leaves the state as an empty file does.
TEST(ScenarioStartup, NoFileReadsAsAnEmptyOneWithoutASecondWarning)
{
    const std::string empty;
    // A pointer to empty text is a file that opened with nothing in it; the null pointer below is
    // one that did not open.
    auto expected = loadScenario(&empty);
    auto actual = loadScenario(nullptr);
    EXPECT_EQ("", actual->warnings);
    EXPECT_EQ(expected->echo, actual->echo);
    // The whole state is compared, so a field added to SimState is covered without a change here.
    EXPECT_EQ(0, std::memcmp(&expected->state, &actual->state, sizeof(SimState)));
}

}  // namespace
