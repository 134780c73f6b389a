/*
 * Runs the scenario checker on small folders written to disk and compares its report, exit status,
 * echo and terrain grid with values worked out by hand. checkFolder does one run: it makes the
 * folder the working directory, calls runScenarioCheck, restores the directory and returns the
 * state the readers filled. brokenScenarios supplies the rows for the first test, while the last
 * one hands findings straight to warnFindings. The working directory and the stderr capture belong
 * to the whole process, so these runs cannot overlap in threads.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "main/scenario_check.h"
#include "scenario/scenario.h"
#include "support/text_files.h"

namespace {

struct Checked {
    SimState state{};
    std::string report;
    std::string echo;
    std::string warnings;
    int status = -1;
};

// Writes the files into a fresh folder, runs the check there as
// `flightsim --check` does, and prints the echo of the scenario it read.
std::unique_ptr<Checked> checkFolder(const std::map<std::string, std::string>& files)
{
    // mkdtemp overwrites the six X in place with a unique ending, so this has to be a writable
    // array; from then on it holds the real folder name.
    char folder[] = "/tmp/flightsim-check-XXXXXX";
    // The helper returns a value, and the ASSERT macros of GoogleTest need a void function; with
    // EXPECT a failure is recorded and the run goes on.
    EXPECT_NE(nullptr, mkdtemp(folder));
    for (const auto& [name, bytes] : files) {
        FILE* file = std::fopen((std::string(folder) + "/" + name).c_str(), "w");
        // Writing by length keeps zero bytes inside the contents, which the row of binary bytes
        // needs; stopping at the first zero would cut that file to six bytes.
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    char before[4096];
    EXPECT_NE(nullptr, getcwd(before, sizeof before));
    EXPECT_EQ(0, chdir(folder));
    auto checked = std::make_unique<Checked>();
    {
        OutputCapture report;
        testing::internal::CaptureStderr();
        // The empty folder argument leaves the search to the working directory, which is why chdir
        // comes first. The readers fill checked->state during this call.
        checked->status = runScenarioCheck(checked->state, "", report.file());
        checked->warnings = testing::internal::GetCapturedStderr();
        checked->report = report.text();
    }
    // The process leaves the folder before it is deleted, since otherwise the next getcwd would
    // fail in a directory that no longer exists.
    EXPECT_EQ(0, chdir(before));
    // rmdir removes only an empty folder, so the files written above are deleted by name first.
    for (const auto& file : files)
        std::remove((std::string(folder) + "/" + file.first).c_str());
    rmdir(folder);
    // The files are gone by now, so the echo can come only from the values held in the state.
    OutputCapture echo;
    printLoadEcho(checked->state, echo.file());
    checked->echo = echo.text();
    return checked;
}

// One expected grid cell. i counts samples along x and j along y, from the start of the terrain
// and not in scenario coordinates: with Xtemin 10 and Ytemin -5, the height reported at (11, -4)
// is cell (1, 1). A terrain file runs through j first, so a first line "1 2 3" fills (0, 0) to (0,
// 2).
struct Height {
    int i, j, value;
};

// A broken scenario and the report written for it by hand. The values that
// the report states are listed again as the echo prints them and as the
// grid holds them, so that the checker cannot say one thing while the
// readers did another.
struct BrokenScenario {
    const char* what;
    std::string expectedReport;
    // 1 as soon as the report counts an error; notes alone leave it 0.
    int expectedStatus;
    std::vector<std::string> echoed;
    std::vector<Height> heights;
    // File name to contents. The row of notes only has no t.txt, and its report names no failure
    // to open it because equal Xtemin and Xtemax stop the terrain from being read.
    std::map<std::string, std::string> files;
};

// Five complete lines: ocean in x and y, terrain in x and y, terrain file name. Whatever a row
// appends therefore starts at 6:1, where the number of aircraft stands. The upper end of the
// terrain is not a sample, so 0 to 2 makes two samples per axis.
const std::string goodBounds = "-10 10\n-10 10\n0 2\n0 2\nt.txt\n";
// Four heights for the 2 x 2 samples of goodBounds; one more or one fewer would add a finding to
// rows that read the terrain.
const std::string goodTerrain = "1 2\n3 4\n";
// Parentheses ask for 40 copies of the letter; braces would make a string of two characters.
const std::string fortyNs(40, 'n');
// The part of the 40-character name that is kept. The other nine characters are dropped and not
// left for the next value, so the count after the name still reads as 1.
const std::string thirtyOneNs(31, 'n');
const std::string byteOrderMarkNote =
    "o arquivo comeca com a marca de ordem de bytes do UTF-8 (BOM, os bytes EF BB BF), que alguns editores "
    "gravam; o programa a ignora";

// Positions in the reports are line:column, counted from 1. A failed number leaves its text for
// later values: 100.5 as Xocmax stops at 100, ".5" fails as Yocmin and leaves Yocmin to Ytemax at
// 0, the file name takes ".5", and the count takes -400 from the next line. When the aircraft run
// out, the last real is repeated: with 22 announced, 20 fit, and a single line ending in 4 gives
// aircraft 2 to 20 the value 4.
std::vector<BrokenScenario> brokenScenarios()
{
    // 99999999999 is kept modulo 2^32: taking away 23 times 4294967296 leaves 1215752191. The name
    // with the accented letter has seven bytes but six columns, so the word after it stands at
    // 5:8. The binary row splits its literal after \x7f because the E would otherwise be read as
    // another hex digit, and it states the length 17, closing zero included, because the string
    // would otherwise end at the first zero byte.
    return {
        {"a word as Yocmax",
         "input.txt:2:6: Yocmax: \"abc\" onde se espera um numero inteiro; Yocmax a Ytemax ficam 0, nome do "
         "arquivo do terreno recebe \"abc\" (2:6), quantidade de naves recebe 0 (3:1); o resto do arquivo, de 3:3 "
         "em diante, nao e lido\n"
         "resumo: 1 erro, 0 notas\n",
         1,
         {"Yocmin = -400 Yocmax = 0 \n", " Xtemin = 0 Xtemax = 0 \n Ytemin = 0 Ytemax = 0 \n",
          "Terreno: abc \n", "Quantidade de naves = 0 \n"},
         {},
         {{"input.txt", "-400 500\n-400 abc\n0 100\n0 100\nterreno.txt\n2\n50 -220 75 90 0 0 0.25\n"
                        "35 -60 60 90 0 -10 0.2\n"},
          {"terreno.txt", goodTerrain}}},
        {"a fraction as Xocmax",
         "input.txt:1:6: Xocmax: \"100.5\" e uma fracao onde se espera um numero inteiro; Xocmax fica 100 e "
         "\".5\" fica para os valores seguintes: Yocmin a Ytemax ficam 0, nome do arquivo do terreno recebe "
         "\".5\" (1:9), quantidade de naves recebe -400 (2:1); o resto do arquivo, de 2:6 em diante, nao e lido\n"
         "resumo: 1 erro, 0 notas\n",
         1,
         {"Xocmin = -400 Xocmax = 100 \n Yocmin = 0 Yocmax = 0 \n", "Terreno: .5 \n",
          "Quantidade de naves = -400 \n"},
         {},
         {{"input.txt", "-400 100.5\n-400 500\n0 2\n0 2\nt.txt\n1\n1 2 3 90 0 0 4\n"}, {"t.txt", goodTerrain}}},
        {"a fraction as the count",
         "input.txt:6:1: quantidade de naves: \"1.5\" e uma fracao onde se espera um numero inteiro; quantidade "
         "de naves fica 1 e \".5\" fica para os valores seguintes: nave 1, posicao x recebe 0.500000 (6:2), nave "
         "1, posicao y recebe 1.000000 (7:1), nave 1, posicao z recebe 2.000000 (7:3), nave 1, orientacao A "
         "recebe 3.000000 (7:5), nave 1, orientacao B recebe 90.000000 (7:7), nave 1, orientacao C recebe "
         "0.000000 (7:10) e mais 1 valor; o resto do arquivo, de 7:14 em diante, nao e lido\n"
         "resumo: 1 erro, 0 notas\n",
         1,
         {"Quantidade de naves = 1 \n", "Posicao:\t(0.500000, 1.000000, 2.000000)",
          "Orientacao:\t(3.000000, 90.000000, 0.000000)", "v = 0.000000 "},
         {},
         {{"input.txt", goodBounds + "1.5\n1 2 3 90 0 0 4\n"}, {"t.txt", goodTerrain}}},
        {"more aircraft announced than given",
         "input.txt:6:1: quantidade de naves: anuncia mais naves do que o arquivo traz, que acaba em nave 3, "
         "posicao x; nave 3, posicao x a nave 3, velocidade recebem 7.000000 (o ultimo real lido)\n"
         "resumo: 1 erro, 0 notas\n",
         1,
         {"Nave 3:\n\tPosicao:\t(7.000000, 7.000000, 7.000000)\n\tOrientacao:\t(7.000000, 7.000000, 7.000000)",
          "v = 7.000000 r = 0.000000 y = 0.000000 p = 0.000000  \n"},
         {},
         {{"input.txt", goodBounds + "3\n1 2 3 90 0 0 4\n5 6 7 90 0 0 7\n"}, {"t.txt", goodTerrain}}},
        {"more than twenty, and only one given",
         "input.txt:6:1: quantidade de naves: 22 naves anunciadas, mas cabem no maximo 20; lidas as 20 primeiras\n"
         "input.txt:6:1: quantidade de naves: anuncia mais naves do que o arquivo traz, que acaba em nave 2, "
         "posicao x; nave 2, posicao x a nave 20, velocidade recebem 4.000000 (o ultimo real lido)\n"
         "resumo: 2 erros, 0 notas\n",
         1,
         {"Quantidade de naves = 20 \n", "Nave 20:\n\tPosicao:\t(4.000000, 4.000000, 4.000000)"},
         {},
         {{"input.txt", goodBounds + "22\n1 2 3 90 0 0 4\n"}, {"t.txt", goodTerrain}}},
        {"reversed ocean and a negative count",
         "input.txt:1:1: Xocmin e Xocmax: invertidos (500 > -400); o oceano e desenhado de x = -400 a 500\n"
         "input.txt:6:1: quantidade de naves: -3 naves anunciadas; nenhuma nave e lida\n"
         "resumo: 1 erro, 1 nota\n",
         1,
         {"Xocmin = 500 Xocmax = -400 \n", "Quantidade de naves = -3 \n"},
         {{1, 1, 4}},
         {{"input.txt", "500 -400\n-400 500\n0 2\n0 2\nt.txt\n-3\n1 2 3 4 5 6 7\n"}, {"t.txt", goodTerrain}}},
        {"notes only",
         "input.txt:2:1: Yocmin e Yocmax: iguais (7); o oceano nao tem largura em y e nao aparece\n"
         "input.txt:3:1: Xtemin e Xtemax: iguais (0); nenhum terreno e desenhado e o arquivo do terreno nao e "
         "lido\n"
         "input.txt:6:1: quantidade de naves: 0; sem naves, a vista fica de cima do cenario\n"
         "resumo: 0 erros, 3 notas\n",
         0,
         {"Yocmin = 7 Yocmax = 7 \n", "Xtemin = 0 Xtemax = 0 \n", "Quantidade de naves = 0 \n"},
         {},
         {{"input.txt", "-400 500\n7 7\n0 0\n0 2\nt.txt\n0\n"}}},
        {"reals that are not finite or do not fit a float",
         "input.txt:7:1: nave 1, posicao x: nan nao e um numero finito; o programa usa nan\n"
         "input.txt:7:5: nave 1, posicao y: inf nao e um numero finito; o programa usa inf\n"
         "input.txt:7:9: nave 1, posicao z: -inf nao e um numero finito; o programa usa -inf\n"
         "input.txt:7:21: nave 1, velocidade: 1e40 nao cabe num float; o programa usa inf\n"
         "input.txt:8:8: nave 2, orientacao A: nan nao e um numero finito; o programa usa nan\n"
         "input.txt:8:16: nave 2, velocidade: 1e-50 nao cabe num float; o programa usa 0.000000\n"
         "resumo: 6 erros, 0 notas\n",
         1,
         {"Posicao:\t(nan, inf, -inf)", "v = inf ", "Orientacao:\t(nan, 0.000000, 0.000000)", "v = 0.000000 "},
         {},
         {{"input.txt", goodBounds + "2\nnan inf -inf 90 0 0 1e40\n0 0 50 nan 0 0 1e-50\n"}, {"t.txt", goodTerrain}}},
        {"whole numbers beyond int",
         "input.txt:1:1: Xocmin: 99999999999 nao cabe num inteiro; o programa usa 1215752191\n"
         "input.txt:1:13: Xocmax: -99999999999 nao cabe num inteiro; o programa usa -1215752191\n"
         "input.txt:1:1: Xocmin e Xocmax: invertidos (1215752191 > -1215752191); o oceano e desenhado de x = "
         "-1215752191 a 1215752191\n"
         "resumo: 2 erros, 1 nota\n",
         1,
         {"Xocmin = 1215752191 Xocmax = -1215752191 \n"},
         {},
         {{"input.txt", "99999999999 -99999999999\n-10 10\n0 2\n0 2\nt.txt\n1\n1 2 3 90 0 0 4\n"},
          {"t.txt", goodTerrain}}},
        {"a long name and no terrain file",
         "input.txt:5:1: nome do arquivo do terreno: nome com mais de 31 caracteres (40); usados os 31 primeiros, "
         "\"" + thirtyOneNs + "\"\n"
         "input.txt:5:1: nome do arquivo do terreno: nao foi possivel abrir \"" + thirtyOneNs +
             "\": arquivo nao encontrado; o terreno fica plano, na altura 0\n"
             "resumo: 2 erros, 0 notas\n",
         1,
         {"Terreno: " + thirtyOneNs + " \n", "Quantidade de naves = 1 \n"},
         {{0, 0, 0}},
         {{"input.txt", "-10 10\n-10 10\n0 2\n0 2\n" + fortyNs + "\n1\n1 2 3 90 0 0 4\n"}, {thirtyOneNs + "x", "5"}}},
        {"a word among the heights, data left in the scenario",
         "input.txt:7:16: fim da leitura: \"5\" e o que segue nao sao lidos; o programa le so 1 nave anunciada\n"
         "t.txt:2:3: altura em (11, -4): \"x\" onde se espera um numero inteiro; de (11, -4) em diante, linha a "
         "linha, o terreno fica plano, na altura 0\n"
         "resumo: 1 erro, 1 nota\n",
         1,
         {"Xtemin = 10 Xtemax = 13 \n Ytemin = -5 Ytemax = -2 \n"},
         {{0, 2, 3}, {1, 0, 4}, {1, 1, 0}, {2, 2, 0}},
         {{"input.txt", "-10 10\n-10 10\n10 13\n-5 -2\nt.txt\n1\n1 2 3 90 0 0 4 5\n"}, {"t.txt", "1 2 3\n4 x 6\n"}}},
        {"an extent beyond the grid and too few heights",
         "input.txt:3:1: Xtemin a Ytemax: terreno de 150 x 103 amostras excede a grade de 100 x 100; descartadas "
         "as amostras de x = 100 a 149 e de y = 100 a 102\n"
         "t.txt:3:1: alturas: o arquivo acaba depois de 4 das 150 x 103 alturas da extensao; de (0, 4) em diante, "
         "linha a linha, o terreno fica plano, na altura 0\n"
         "resumo: 2 erros, 0 notas\n",
         1,
         {"Xtemin = 0 Xtemax = 150 \n Ytemin = 0 Ytemax = 103 \n"},
         {{0, 3, 4}, {0, 4, 0}},
         {{"input.txt", "-10 10\n-10 10\n0 150\n0 103\nt.txt\n1\n1 2 3 90 0 0 4\n"}, {"t.txt", "1 2 3\n4\n"}}},
        {"heights beyond int and data after the grid",
         "t.txt:2:3: altura em (0, 0): 99999999999 nao cabe num inteiro; o programa usa 1215752191 (e mais 1 "
         "altura que nao cabe)\n"
         "t.txt:2:33: alturas: o arquivo continua depois das 3 x 3 alturas da extensao (\"1\"); o resto nao e lido\n"
         "resumo: 1 erro, 1 nota\n",
         1,
         {},
         {{1, 1, 1215752191}, {2, 2, 1215752191}, {2, 1, 8}},
         {{"input.txt", "-10 10\n-10 10\n-1 2\n-1 2\nt.txt\n1\n1 2 3 90 0 0 4\n"},
          {"t.txt", "1 2 3\n4 99999999999 6 7 8 99999999999 1\n"}}},
        {"binary bytes",
         "input.txt:1:1: Xocmin: \"\\x7fELF\\x02\\x01\\x00\\x00\" onde se espera um numero inteiro; Xocmin a "
         "Ytemax ficam 0, nome do arquivo do terreno recebe \"\\x7fELF\\x02\\x01\" (1:1), quantidade de naves "
         "fica 0; o resto do arquivo, de 1:10 em diante, nao e lido\n"
         "resumo: 1 erro, 0 notas\n",
         1,
         {"Terreno: \x7f" "ELF\x02\x01 \n", "Quantidade de naves = 0 \n"},
         {},
         {{"input.txt", std::string("\x7f" "ELF\x02\x01\x00\x00 \xff\xfe 3 \x80\x81", 17)}}},
        {"an empty file",
         "input.txt:1:1: Xocmin: ausente, o arquivo acaba aqui; Xocmin a Ytemax ficam 0, nome do arquivo do "
         "terreno fica vazio, quantidade de naves fica 0\n"
         "resumo: 1 erro, 0 notas\n",
         1,
         {"Xocmin = 0 Xocmax = 0 \n", "Terreno:  \n", "Quantidade de naves = 0 \n"},
         {},
         {{"input.txt", ""}}},
        {"a byte order mark at the start of each file",
         "input.txt:1:1: " + byteOrderMarkNote + "\nt.txt:1:1: " + byteOrderMarkNote + "\nresumo: 0 erros, 2 notas\n",
         0,
         {"Xocmin = -10 Xocmax = 10 \n", "Quantidade de naves = 1 \n"},
         {{0, 0, 1}, {1, 1, 4}},
         {{"input.txt", "\xef\xbb\xbf" + goodBounds + "1\n1 2 3 90 0 0 4\n"}, {"t.txt", "\xef\xbb\xbf" + goodTerrain}}},
        {"columns count characters, not bytes",
         "input.txt:5:8: quantidade de naves: \"abc\" onde se espera um numero inteiro; quantidade de naves fica "
         "0; o resto do arquivo, de 5:8 em diante, nao e lido\n"
         "resumo: 1 erro, 0 notas\n",
         1,
         {"Terreno: t\xc3\xa9.txt \n"},
         {{1, 1, 4}},
         {{"input.txt", "-10 10\n-10 10\n0 2\n0 2\nt\xc3\xa9.txt abc\n"}, {"t\xc3\xa9.txt", goodTerrain}}},
        {"a complete scenario",
         "resumo: 0 erros, 0 notas\n",
         0,
         {"Quantidade de naves = 1 \n"},
         {{1, 1, 4}},
         {{"input.txt", goodBounds + "1\n1 2 3 90 0 0 4\n"}, {"t.txt", goodTerrain}}},
    };
}

TEST(ScenarioCheck, BrokenScenariosReportWhatTheReadersDid)
{
    for (const BrokenScenario& c : brokenScenarios()) {
        SCOPED_TRACE(c.what);
        const auto checked = checkFolder(c.files);
        // The whole text is compared, so an extra finding, a changed order or a column that is off
        // by one fails the row too.
        EXPECT_EQ(c.expectedReport, checked->report);
        EXPECT_EQ(c.expectedStatus, checked->status);
        EXPECT_EQ("", checked->warnings);
        // The pieces keep the echo's closing space and line end, so a count of 1 does not match a
        // count of 10.
        for (const std::string& echoed : c.echoed)
            EXPECT_NE(std::string::npos, checked->echo.find(echoed)) << echoed << "\nin\n" << checked->echo;
        for (const Height& height : c.heights)
            EXPECT_EQ(height.value, checked->state.heights[height.i][height.j]) << height.i << ", " << height.j;
    }
}

TEST(ScenarioCheck, NoScenarioFileNamesTheFolderSearched)
{
    const auto checked = checkFolder({});
    EXPECT_EQ(1, checked->status);
    // Position 0 means the report starts with this text. The ending that mkdtemp chose differs
    // between runs, so the match stops before it and the next check takes up the text behind it.
    EXPECT_EQ(0u, checked->report.find("input.txt: nao foi possivel abrir em /tmp/flightsim-check-")) << checked->report;
    EXPECT_NE(std::string::npos,
              checked->report.find(": arquivo nao encontrado; o programa le um cenario vazio, sem naves\n"
                                   "resumo: 1 erro, 0 notas\n"))
        << checked->report;
}

// A normal start shows the first findings and says how to see the rest.
TEST(ScenarioCheck, StartWarnsWithTheFirstFindingsOnly)
{
    // Fields are file, line and column, a flag and the text. The second entry has the flag false
    // and is still announced with the same "aviso:" as the others.
    const std::vector<Finding> findings = {{"input.txt", {1, 1}, true, "Xocmin: um"},
                                           {"input.txt", {1, 5}, false, "Xocmax: dois"},
                                           {"t.txt", {2, 1}, true, "alturas: tres"},
                                           {"t.txt", {3, 1}, true, "alturas: quatro"},
                                           {"t.txt", {4, 1}, true, "alturas: cinco"}};
    struct Row {
        std::string expected;
        size_t count;
        std::string folder;
    };
    const std::string three = "aviso: input.txt:1:1: Xocmin: um\naviso: input.txt:1:5: Xocmax: dois\n"
                              "aviso: t.txt:2:1: alturas: tres\n";
    // With three findings there is no closing line; with five, three are shown and the last line
    // counts 5 - 3 = 2. A folder, when given, is added to the suggested command, and a control
    // byte in it comes out as the four characters \x1b.
    const Row rows[] = {
        {"", 0, ""},
        {"aviso: input.txt:1:1: Xocmin: um\n", 1, "voo"},
        {three, 3, "voo"},
        {three + "aviso: e mais 1; veja todos com flightsim --check\n", 4, ""},
        {three + "aviso: e mais 2; veja todos com flightsim --check voo\\x1b\n", 5, "voo\x1b"},
    };
    for (const Row& row : rows) {
        // GoogleTest allows one stderr capture at a time, so each round starts its own and
        // GetCapturedStderr below ends it.
        testing::internal::CaptureStderr();
        warnFindings(std::vector<Finding>(findings.begin(), findings.begin() + row.count), row.folder);
        EXPECT_EQ(row.expected, testing::internal::GetCapturedStderr());
    }
}

}  // namespace
