// The key table (src/controls/key_table.h) against every place that lists
// the keys: --help, the overlay's key lines, the manual page and
// docs/flying.md. A key added, taken away or moved in one of them fails here.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "controls/key_help.h"
#include "controls/key_table.h"
#include "support/text_files.h"

namespace {

using Keys = std::set<char>;

Keys keysOf(const KeyGroup& group)
{
    Keys keys;
    for (int k = 0; k < group.count; ++k)
        keys.insert(static_cast<char>(group.bindings[k].key));
    return keys;
}

// The letters of a label such as "a / d", "c/z/x" or "q".
void addLetters(const std::string& label, Keys& keys)
{
    for (char c : label)
        if (c >= 'a' && c <= 'z')
            keys.insert(c);
}

std::string listed(const Keys& keys) { return std::string(keys.begin(), keys.end()); }

// --help's key lines, split at the line that follows the flight's keys.
struct HelpKeys {
    Keys flight, replay;
};

HelpKeys helpKeys()
{
    HelpKeys found;
    std::istringstream lines(keyHelp());
    enum { Flight, Between, Replay } part = Flight;
    for (std::string line; std::getline(lines, line);) {
        if (part == Flight && line.rfind("Cada tecla", 0) == 0)
            part = Between;
        else if (part == Between && line.rfind("Na janela", 0) == 0)
            part = Replay;
        else if (part == Flight) {
            // Two entries a line: keys at columns 8 and 50.
            addLetters(line.substr(8, 8), found.flight);
            if (line.size() > 50)
                addLetters(line.substr(50, 4), found.flight);
        } else if (part == Replay)
            addLetters(line.substr(8, 8), found.replay);
    }
    return found;
}

TEST(KeyTable, HelpListsEveryKeyOfEachGroup)
{
    const HelpKeys help = helpKeys();
    EXPECT_EQ(listed(keysOf(FLIGHT_KEYS)), listed(help.flight)) << keyHelp();
    EXPECT_EQ(listed(keysOf(REPLAY_KEYS)), listed(help.replay)) << keyHelp();
}

TEST(KeyTable, OverlayHintsEveryFlightKey)
{
    Keys hinted;
    // Entries two spaces apart, each its keys joined by / and a word.
    const std::regex entry("(^|  )([a-z](/[a-z])*) ");
    for (const std::string& line : keyHintLines())
        for (std::sregex_iterator k(line.begin(), line.end(), entry), end; k != end; ++k)
            addLetters((*k)[2], hinted);
    std::string lines;
    for (const std::string& line : keyHintLines())
        lines += line + "\n";
    EXPECT_EQ(listed(keysOf(FLIGHT_KEYS)), listed(hinted)) << lines;
}

// The manual page's CONTROLS: a .TP, then the key or keys in bold.
TEST(KeyTable, ManualPageListsTheFlightKeys)
{
    const std::string page = fileText(DOCS_DIR "/flightsim.6");
    const size_t from = page.find(".SH CONTROLS"), to = page.find(".SH FILES");
    ASSERT_NE(std::string::npos, from) << "no CONTROLS section in flightsim.6";
    const std::string section = page.substr(from, to - from);
    Keys listedKeys;
    const std::regex entry("\\.TP\n\\.BR? ([^\n]*)\n");
    for (std::sregex_iterator k(section.begin(), section.end(), entry), end; k != end; ++k)
        addLetters(std::regex_replace((*k)[1].str(), std::regex("\"[^\"]*\""), ""), listedKeys);
    EXPECT_EQ(listed(keysOf(FLIGHT_KEYS)), listed(listedKeys)) << section;
}

// docs/flying.md's Controls: a table whose first column is the key or keys.
TEST(KeyTable, FlyingManualListsTheFlightKeys)
{
    const std::string manual = fileText(DOCS_DIR "/flying.md");
    const size_t from = manual.find("## Controls"), to = manual.find("\n## ", from + 1);
    ASSERT_NE(std::string::npos, from) << "no Controls section in flying.md";
    const std::string section = manual.substr(from, to - from);
    Keys listedKeys;
    const std::regex row("\n\\| ([a-z](?: / [a-z])*) \\|");
    for (std::sregex_iterator k(section.begin(), section.end(), row), end; k != end; ++k)
        addLetters((*k)[1], listedKeys);
    EXPECT_EQ(listed(keysOf(FLIGHT_KEYS)), listed(listedKeys)) << section;
}

TEST(KeyTable, EitherCaseFindsAKeyAndOnlyTheQuitKeyQuits)
{
    for (const KeyGroup* group : {&FLIGHT_KEYS, &REPLAY_KEYS})
        for (int k = 0; k < group->count; ++k) {
            const KeyBinding& binding = group->bindings[k];
            const unsigned char upper = static_cast<unsigned char>(binding.key - 'a' + 'A');
            EXPECT_EQ(&binding, findKey(*group, upper)) << binding.key;
            EXPECT_EQ(binding.action == KeyAction::Quit, isQuitKey(binding.key)) << binding.key;
        }
    EXPECT_EQ(nullptr, findKey(FLIGHT_KEYS, 't'));
    EXPECT_EQ(nullptr, findKey(REPLAY_KEYS, 0xf1));  // beyond ASCII: no case of its own
    EXPECT_TRUE(isQuitKey('Q'));
    EXPECT_FALSE(isQuitKey('t'));
}

}  // namespace
