#pragma once

// The keys: the one table the controls act by, from which --help, the
// overlay's key lines and the page's key list are made, and against which
// the tests hold the manual page and docs/flying.md. A key is given in lower
// case; its upper case acts alike.

enum class KeyAction {
    // A flight's keys.
    SpeedUp, SlowDown, Stop, RollUp, RollDown, RollLevel, NextNave, NextCamera, Overlay, Quit,
    // A replay's in the window.
    TakeOver,
};

struct KeyBinding {
    unsigned char key;
    KeyAction action;
};

// The keys of one group, in the order --help lists them.
struct KeyGroup {
    const KeyBinding* bindings;
    int count;
};

// The keys of a flight, live or taken over.
extern const KeyGroup FLIGHT_KEYS;
// The keys that act while a tape plays in the window; every other key does
// nothing then.
extern const KeyGroup REPLAY_KEYS;

// The binding of `key` (either case) in `group`, or nullptr.
const KeyBinding* findKey(const KeyGroup& group, unsigned char key);

// The key of `action` in `group`; 0 when the group has none.
unsigned char keyOf(const KeyGroup& group, KeyAction action);

// The key that ends the program, in a flight and in a replay alike.
bool isQuitKey(unsigned char key);
