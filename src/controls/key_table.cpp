/*
 * Binds keys to actions in one table for a flight and one for a replay, and searches them both
 * ways. Input goes from a typed character or a special code to a binding, while help text goes
 * from an action back to a key and its printed name. Searches return the first match, as pointers
 * into constant tables that stay valid for the whole run.
 */
#include "controls/key_table.h"

#include <cctype>
#include <iterator>

namespace {

const KeyBinding flightKeys[] = {
    {'a', KeyAction::SpeedUp},   {'d', KeyAction::SlowDown}, {'s', KeyAction::Stop},
    {'c', KeyAction::RollUp},    {'z', KeyAction::RollDown}, {'x', KeyAction::RollLevel},
    {'v', KeyAction::NextNave},  {'b', KeyAction::NextCamera}, {'h', KeyAction::Overlay},
    {'q', KeyAction::Quit},
};

const KeyBinding replayKeys[] = {
    {'q', KeyAction::Quit},
    {'t', KeyAction::TakeOver},
    {' ', KeyAction::PlayOrPause},
    {',', KeyAction::FrameBack},
    {'.', KeyAction::FrameOn},
    {0, KeyAction::SecondBack, SPECIAL_KEY_LEFT},
    {0, KeyAction::SecondOn, SPECIAL_KEY_RIGHT},
    {0, KeyAction::ToStart, SPECIAL_KEY_HOME},
    {0, KeyAction::ToEnd, SPECIAL_KEY_END},
    {0, KeyAction::MarkerBack, SPECIAL_KEY_PAGE_UP},
    {0, KeyAction::MarkerOn, SPECIAL_KEY_PAGE_DOWN},
    {'-', KeyAction::Slower},
    {'+', KeyAction::Faster},
};

// The names --help gives the keys that are no letter.
struct KeyName {
    unsigned char key;
    int special;
    const char* name;
};
const KeyName keyNames[] = {
    {' ', 0, "espaco"},
    {0, SPECIAL_KEY_LEFT, "<-"},
    {0, SPECIAL_KEY_RIGHT, "->"},
    {0, SPECIAL_KEY_HOME, "Home"},
    {0, SPECIAL_KEY_END, "End"},
    {0, SPECIAL_KEY_PAGE_UP, "Page Up"},
    {0, SPECIAL_KEY_PAGE_DOWN, "Page Down"},
};

// Folds only ASCII: 'A' (65) becomes 'a' (97), while bytes from 128 up pass unchanged whatever the
// locale.
unsigned char lowerCase(unsigned char key) { return key < 128 ? static_cast<unsigned char>(std::tolower(key)) : key; }

const KeyBinding* findAction(const KeyGroup& group, KeyAction action)
{
    for (int k = 0; k < group.count; ++k)
        if (group.bindings[k].action == action)
            return &group.bindings[k];
    return nullptr;
}

}  // namespace

const KeyGroup FLIGHT_KEYS{flightKeys, static_cast<int>(std::size(flightKeys))};
const KeyGroup REPLAY_KEYS{replayKeys, static_cast<int>(std::size(replayKeys))};

// Relies on the enum's order: TakeOver stands just before PlayOrPause, so it is no player action.
bool isPlayerAction(KeyAction action) { return action >= FIRST_PLAYER_ACTION && action <= LAST_PLAYER_ACTION; }

const KeyBinding* findKey(const KeyGroup& group, unsigned char key)
{
    // Special keys carry key 0, so without the special == 0 test a key of 0 would match SecondBack
    // in the replay's table.
    for (int k = 0; k < group.count; ++k)
        if (group.bindings[k].special == 0 && group.bindings[k].key == lowerCase(key))
            return &group.bindings[k];
    return nullptr;
}

const KeyBinding* findSpecialKey(const KeyGroup& group, int special)
{
    // Character keys carry special 0, so a code of 0 must match nothing.
    for (int k = 0; k < group.count; ++k)
        if (special != 0 && group.bindings[k].special == special)
            return &group.bindings[k];
    return nullptr;
}

unsigned char keyOf(const KeyGroup& group, KeyAction action)
{
    const KeyBinding* binding = findAction(group, action);
    return binding ? binding->key : 0;
}

std::string keyNameOf(const KeyGroup& group, KeyAction action)
{
    const KeyBinding* binding = findAction(group, action);
    if (!binding)
        return "";
    for (const KeyName& named : keyNames)
        if (named.key == binding->key && named.special == binding->special)
            return named.name;
    // A key missing from keyNames prints as its own character; a new special key needs an entry
    // there, or its name becomes a single zero byte.
    return std::string(1, static_cast<char>(binding->key));
}

bool isQuitKey(unsigned char key)
{
    const KeyBinding* binding = findKey(FLIGHT_KEYS, key);
    return binding && binding->action == KeyAction::Quit;
}
