/*
 * Runs the real program on broken, extreme or missing input files and checks that it still opens
 * its window, quits with code 0 and prints the right text. Each case lists the files to lay out
 * and pieces of the warnings expected. The expected echo comes from loadScenario, run inside the
 * test on the same text, and standard output must equal it exactly. A second test flies 200 single
 * steps with steep rates and reads the last printed report to see that the direction still has
 * length 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "e2e/program_session.h"
#include "support/scenario_loading.h"

namespace {

// Builds the scenario up to the aircraft count, with a fixed ocean of -10 to 10 both ways. The
// caller appends a line of seven numbers for each aircraft; some cases announce a count that
// disagrees with those lines on purpose.
std::string header(const std::string& extents, const std::string& name, const std::string& count)
{
    return "-10 10\n-10 10\n" + extents + "\n" + name + "\n" + count + "\n";
}

struct HostileCase {
    const char* what;
    // A name ending in / becomes a folder and one ending in | a FIFO, by the rules of
    // ProgramSession; other names become files with these bytes.
    std::map<std::string, std::string> files;
    std::vector<const char*> expectedWarnings;  // one line each, in order
};

std::vector<HostileCase> hostileCases()
{
    // Extents 0 2 0 2 call for the 2 x 2 heights below, so this pair is complete and is expected
    // to give no warning.
    const std::string plain = header("0 2 0 2", "t.txt", "1") + "0 0 50 90 0 0 1\n";
    const std::string heights = "1 2\n3 4\n";
    // The extents of that case are 47 by 3 (2147483600 to 2147483647, -2147483648 to -2147483645),
    // so 141 heights fill it exactly. Neighbours in the text alternate between the two ends of
    // int, and their difference does not fit in one.
    std::string extremeHeights;
    for (int k = 0; k < 47 * 3; ++k)
        extremeHeights += k % 2 ? "2147483647 " : "-2147483648 ";
    // The warnings are the checker's findings, at most three and then how
    // many more; a terrain file whose name was never read is not warned about.
    return {
        {"empty scenario", {{"input.txt", ""}}, {"aviso: input.txt:1:1: Xocmin: ausente, o arquivo acaba aqui"}},
        {"no scenario",
         {},
         {"\"input.txt\": arquivo nao encontrado; lido como arquivo vazio; procurado na pasta atual, /tmp/"}},
        {"scenario is a folder", {{"input.txt/", ""}}, {"\"input.txt\": e uma pasta"}},
        {"scenario is a FIFO nobody writes to",
         {{"input.txt|", ""}},
         {"\"input.txt\": e um FIFO (pipe nomeado), nao um arquivo comum; lido como arquivo vazio"}},
        {"binary bytes",
         {{"input.txt", std::string("\x7f" "ELF\x02\x01\x00\x00 \xff\xfe 3 \x80\x81", 17)}},
         {"aviso: input.txt:1:1: Xocmin: \"\\x7fELF\\x02\\x01\\x00\\x00\" onde se espera um numero inteiro"}},
        {"numbers beyond int",
         {{"input.txt", "99999999999 -99999999999 1 2\n0 2 0 2\nt.txt\n1\n0 0 50 90 0 0 1\n"}, {"t.txt", heights}},
         {"input.txt:1:1: Xocmin: 99999999999 nao cabe num inteiro", "input.txt:1:13: Xocmax: -99999999999",
          "input.txt:1:1: Xocmin e Xocmax: invertidos"}},
        {"nan and infinite reals",
         {{"input.txt", header("0 2 0 2", "t.txt", "2") + "nan inf -inf 90 0 0 1e39\n0 0 50 nan 0 0 1\n"},
          {"t.txt", heights}},
         {"nave 1, posicao x: nan", "nave 1, posicao y: inf", "nave 1, posicao z: -inf",
          "aviso: e mais 2; veja todos com flightsim --check\n"}},
        {"negative count",
         {{"input.txt", header("0 2 0 2", "t.txt", "-7")}, {"t.txt", heights}},
         {"quantidade de naves: -7 naves anunciadas"}},
        {"huge count",
         {{"input.txt", header("0 2 0 2", "t.txt", "2147483647") + "1 2 3 90 0 0 4\n"}, {"t.txt", heights}},
         {"2147483647 naves", "nave 2, posicao x"}},
        {"huge extents",
         {{"input.txt", header("-2000000000 2000000000 -2147483648 2147483647", "t.txt", "1") +
                            "0 0 50 90 0 0 1\n"},
          {"t.txt", heights}},
         {"4000000000 x 4294967295", "t.txt:3:1: alturas: o arquivo acaba depois de 4 das"}},
        {"extreme heights and coordinates",
         {{"input.txt", header("2147483600 2147483647 -2147483648 -2147483645", "t.txt", "1") +
                            "0 0 50 90 0 0 1\n"},
          {"t.txt", extremeHeights}},
         {}},
        {"over-long name",
         {{"input.txt", header("0 2 0 2", std::string(40, 'n'), "1") + "0 0 50 90 0 0 1\n"}},
         {"mais de 31 caracteres", "arquivo nao encontrado"}},
        {"terrain is a folder",
         {{"input.txt", header("0 2 0 2", "sub", "0")}, {"sub/", ""}},
         {"\"sub\": e uma pasta", "quantidade de naves: 0"}},
        {"terrain is /dev/zero",
         {{"input.txt", header("0 3 0 3", "/dev/zero", "0")}},
         {"\"/dev/zero\": e um dispositivo de caracteres, nao um arquivo comum", "quantidade de naves: 0"}},
        {"complete files", {{"input.txt", plain}, {"t.txt", heights}}, {}},
    };
}

TEST(HostileFiles, NeverCrashEchoAsReadWarnAndStillFly)
{
    for (const HostileCase& c : hostileCases()) {
        SCOPED_TRACE(c.what);
        // Only q is sent, and a recording digests the files first.
        ProgramSession program(c.files, StartArguments({}), false);
        ASSERT_TRUE(program.waitForWindow());
        program.key("q");
        EXPECT_EQ(0, program.waitForExit());

        // A case with no plain input.txt gives loadScenario a null pointer. A folder or FIFO takes
        // the same path, because its key carries the extra / or |.
        const auto scenario = c.files.find("input.txt");
        EXPECT_EQ(loadScenario(scenario == c.files.end() ? nullptr : &scenario->second)->echo,
                  program.standardOutput());

        const std::string warnings = program.standardError();
        // Bytes of a binary file are shown escaped.
        EXPECT_TRUE(std::all_of(warnings.begin(), warnings.end(),
                                [](unsigned char c) { return c == '\n' || (c >= 0x20 && c < 0x7f); }))
            << warnings;
        // Counting newlines catches extra warnings, which the search below would pass over.
        EXPECT_EQ(c.expectedWarnings.size(), size_t(std::count(warnings.begin(), warnings.end(), '\n')))
            << warnings;
        size_t from = 0;
        for (const char* expected : c.expectedWarnings) {
            const size_t at = warnings.find(expected, from);
            EXPECT_NE(std::string::npos, at) << expected << " in\n" << warnings;
            // Each search starts at the previous match, so the order counts too. After a miss the
            // position stays, and the remaining pieces can still be looked for.
            from = at == std::string::npos ? from : at;
        }
    }
}

TEST(LongRun, CornerPointerAndRollKeepTheDirectionUnit)
{
    const std::string scenario = header("0 2 0 2", "t.txt", "1") + "0 0 500 90 0 0 1\n";
    ProgramSession program({{"input.txt", scenario}, {"t.txt", "1 2\n3 4\n"}});
    ASSERT_TRUE(program.waitForWindow());
    // At x = 399, y = 0 in the 400 x 300 window, yaw is 199 / 80 = 2.4875 and pitch -2.5; two
    // presses of c make roll 4. The last check looks for these numbers.
    program.pointer(399, 0);
    program.key("c");
    program.key("c");
    // Pauses the run, since singleStep gets a report only from a paused program.
    program.click(3);
    // Stops at the first failure, because a step that gets no report waits a full minute before it
    // returns.
    for (int step = 0; step < 200 && !testing::Test::HasFailure(); ++step)
        EXPECT_TRUE(program.singleStep());
    program.key("q");
    EXPECT_EQ(0, program.waitForExit());

    const std::string text = program.standardOutput();
    EXPECT_EQ(std::string::npos, text.find("nan"));
    EXPECT_EQ(std::string::npos, text.find("inf"));
    // Takes the last report, where any drift over the 200 steps has added up.
    const size_t report = text.rfind("\nDirecao:\t(");
    ASSERT_NE(std::string::npos, report) << text;
    double direction[3];
    ASSERT_EQ(3, std::sscanf(text.c_str() + report, "\nDirecao:\t(%lf, %lf, %lf)", &direction[0],
                             &direction[1], &direction[2]))
        << text;
    double length = 0;
    for (double component : direction)
        length += component * component;
    // The components are printed with six decimals, so rounding alone moves the length by less
    // than 1e-6, well inside this limit.
    EXPECT_NEAR(1.0, std::sqrt(length), 1e-5);
    EXPECT_NE(std::string::npos, text.find("pitch = -2.500000\t yaw = 2.487500\t roll = 4.000000"));
}

}  // namespace
