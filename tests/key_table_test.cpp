// The key table (src/controls/key_table.h) against every place that lists
// the keys: --help, the overlay's key lines, the manual page and
// docs/flying.md. A key added, taken away or moved in one of them fails here.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "controls/key_help.h"
#include "controls/key_table.h"
#include "support/text_files.h"

namespace {

// Keys by the names --help gives them: "a", "espaco", "Page Up".
using Keys = std::set<std::string>;

Keys keysOf(const KeyGroup& group)
{
    Keys keys;
    for (int k = 0; k < group.count; ++k)
        keys.insert(keyNameOf(group, group.bindings[k].action));
    return keys;
}

// The letters of a label such as "a / d", "c/z/x" or "q".
void addLetters(const std::string& label, Keys& keys)
{
    for (char c : label)
        if (c >= 'a' && c <= 'z')
            keys.insert(std::string(1, c));
}

// The names of a label such as "Home / End", "space" or ", / ."; the
// manuals' English names as --help's.
void addNames(const std::string& label, Keys& keys)
{
    const std::map<std::string, std::string> english = {{"space", "espaco"}, {"Left", "<-"}, {"Right", "->"}, {"\\-", "-"}};
    std::string rest = label + " / ";
    for (size_t at; (at = rest.find(" / ")) != std::string::npos; rest.erase(0, at + 3)) {
        const std::string name = rest.substr(0, at);
        keys.insert(english.count(name) ? english.at(name) : name);
    }
}

std::string listed(const Keys& keys)
{
    std::string text;
    for (const std::string& key : keys)
        text += "[" + key + "]";
    return text;
}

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
        else if (part == Between && line.rfind("Na reproducao", 0) == 0)
            part = Replay;
        else if (part == Flight) {
            // Two entries a line: keys at columns 8 and 50.
            addLetters(line.substr(8, 8), found.flight);
            if (line.size() > 50)
                addLetters(line.substr(50, 4), found.flight);
        } else if (part == Replay) {
            // One entry a line: the keys from column 8 to two spaces.
            addNames(line.substr(8, line.find("  ", 8) - 8), found.replay);
        }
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

// The part of `text` from `from` to `to` (or its end); empty without `from`.
std::string partOf(const std::string& text, const std::string& from, const std::string& to)
{
    const size_t start = text.find(from);
    return start == std::string::npos ? "" : text.substr(start, text.find(to, start + 1) - start);
}

// The keys a manual part lists: each match's first group, one label.
Keys listedIn(const std::string& part, const std::regex& entry, void (*add)(const std::string&, Keys&))
{
    Keys keys;
    for (std::sregex_iterator k(part.begin(), part.end(), entry), end; k != end; ++k)
        add(std::regex_replace((*k)[1].str(), std::regex("\"([^\"]*)\""), "$1"), keys);
    return keys;
}

// The manual page's CONTROLS: a .TP, then the key or keys in bold; the
// flight's first, then the replay's under their own heading.
TEST(KeyTable, ManualPageListsEachGroup)
{
    const std::string page = fileText(DOCS_DIR "/flightsim.6");
    const std::string flight = partOf(page, ".SH CONTROLS", ".SS"), replay = partOf(page, ".SS \"In a replay\"", ".SH");
    ASSERT_FALSE(flight.empty() || replay.empty()) << "no CONTROLS section with its replay part in flightsim.6";
    const std::regex entry("\\.TP\n\\.BR? ([^\n]*)\n");
    EXPECT_EQ(listed(keysOf(FLIGHT_KEYS)), listed(listedIn(flight, entry, addLetters))) << flight;
    EXPECT_EQ(listed(keysOf(REPLAY_KEYS)), listed(listedIn(replay, entry, addNames))) << replay;
}

// docs/flying.md's Controls: a table whose first column is the key or keys;
// the flight's first, then the replay's under their own heading.
TEST(KeyTable, FlyingManualListsEachGroup)
{
    const std::string manual = fileText(DOCS_DIR "/flying.md");
    const std::string flight = partOf(manual, "## Controls", "\n### "), replay = partOf(manual, "### In a replay", "\n## ");
    ASSERT_FALSE(flight.empty() || replay.empty()) << "no Controls section with its replay part in flying.md";
    const std::regex letters("\n\\| ([a-z](?: / [a-z])*) \\|"), names("\n\\| `?([^|`]*[^ |`])`? \\|");
    Keys replayKeys = listedIn(replay, names, addNames);
    replayKeys.erase("Key");  // the header row
    EXPECT_EQ(listed(keysOf(FLIGHT_KEYS)), listed(listedIn(flight, letters, addLetters))) << flight;
    EXPECT_EQ(listed(keysOf(REPLAY_KEYS)), listed(replayKeys)) << replay;
}

TEST(KeyTable, EitherCaseFindsAKeyAndOnlyTheQuitKeyQuits)
{
    for (const KeyGroup* group : {&FLIGHT_KEYS, &REPLAY_KEYS})
        for (int k = 0; k < group->count; ++k) {
            const KeyBinding& binding = group->bindings[k];
            if (binding.special != 0) {
                EXPECT_EQ(&binding, findSpecialKey(*group, binding.special)) << binding.special;
                continue;
            }
            const unsigned char upper = static_cast<unsigned char>(std::toupper(binding.key));
            EXPECT_EQ(&binding, findKey(*group, upper)) << binding.key;
            EXPECT_EQ(binding.action == KeyAction::Quit, isQuitKey(binding.key)) << binding.key;
        }
    EXPECT_EQ(nullptr, findKey(FLIGHT_KEYS, 't'));
    EXPECT_EQ(nullptr, findKey(REPLAY_KEYS, 0xf1));  // beyond ASCII: no case of its own
    EXPECT_EQ(nullptr, findKey(REPLAY_KEYS, 0));     // the keys that type nothing are found by their code
    EXPECT_EQ(nullptr, findSpecialKey(FLIGHT_KEYS, SPECIAL_KEY_LEFT));
    EXPECT_TRUE(isQuitKey('Q'));
    EXPECT_FALSE(isQuitKey('t'));
}

}  // namespace
