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
};

unsigned char lowerCase(unsigned char key) { return key < 128 ? static_cast<unsigned char>(std::tolower(key)) : key; }

}  // namespace

const KeyGroup FLIGHT_KEYS{flightKeys, static_cast<int>(std::size(flightKeys))};
const KeyGroup REPLAY_KEYS{replayKeys, static_cast<int>(std::size(replayKeys))};

const KeyBinding* findKey(const KeyGroup& group, unsigned char key)
{
    for (int k = 0; k < group.count; ++k)
        if (group.bindings[k].key == lowerCase(key))
            return &group.bindings[k];
    return nullptr;
}

unsigned char keyOf(const KeyGroup& group, KeyAction action)
{
    for (int k = 0; k < group.count; ++k)
        if (group.bindings[k].action == action)
            return group.bindings[k].key;
    return 0;
}

bool isQuitKey(unsigned char key)
{
    const KeyBinding* binding = findKey(FLIGHT_KEYS, key);
    return binding && binding->action == KeyAction::Quit;
}
