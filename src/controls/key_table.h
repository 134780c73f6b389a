#pragma once

#include <string>

// The keys: the one table the controls and the tape's player act by, from
// which --help, the overlay's key lines and the page's key list are made, and
// against which the tests hold the manual page and docs/flying.md. A key is
// given in lower case; its upper case acts alike.

enum class KeyAction {
    // A flight's keys.
    SpeedUp, SlowDown, Stop, RollUp, RollDown, RollLevel, NextNave, NextCamera, Overlay, Quit,
    // A replay's: the take-over, and the tape's player, which drives the
    // replay, not the flight (its keys never reach the flight's events nor a
    // tape; outside a replay they are what they always were: the characters
    // plain keys, the others nothing). The player's stay in this order, the
    // page's (page_exports_gl.cpp).
    TakeOver,
    PlayOrPause,
    SecondBack, SecondOn,    // FRAMES_PER_SECOND_STEP frames: a second of a flight under way
    FrameBack, FrameOn,      // one frame, paused
    ToStart, ToEnd,
    MarkerBack, MarkerOn,    // the tape's marker before or after
    Slower, Faster,          // the speed halved or doubled, within --speed's range
};

constexpr KeyAction FIRST_PLAYER_ACTION = KeyAction::PlayOrPause;
constexpr KeyAction LAST_PLAYER_ACTION = KeyAction::Faster;
bool isPlayerAction(KeyAction action);

constexpr long long FRAMES_PER_SECOND_STEP = 100;

// The window system's codes of the keys that deliver no character.
constexpr int SPECIAL_KEY_LEFT = 100;
constexpr int SPECIAL_KEY_RIGHT = 102;
constexpr int SPECIAL_KEY_PAGE_UP = 104;
constexpr int SPECIAL_KEY_PAGE_DOWN = 105;
constexpr int SPECIAL_KEY_HOME = 106;
constexpr int SPECIAL_KEY_END = 107;

struct KeyBinding {
    unsigned char key;  // the character it types; 0 for a key that types none,
    KeyAction action;
    int special = 0;    // which is this code (SPECIAL_KEY_*)
};

// The keys of one group, in the order --help lists them.
struct KeyGroup {
    const KeyBinding* bindings;
    int count;
};

// The keys of a flight, live or taken over.
extern const KeyGroup FLIGHT_KEYS;
// The keys that act while a tape plays (in the window, and the player's in
// the page); every other key does nothing then.
extern const KeyGroup REPLAY_KEYS;

// The binding of `key` (either case) in `group`, or nullptr.
const KeyBinding* findKey(const KeyGroup& group, unsigned char key);
// The binding of the key of code `special` in `group`, or nullptr.
const KeyBinding* findSpecialKey(const KeyGroup& group, int special);

// The key of `action` in `group`; 0 when the group has none or it types no
// character.
unsigned char keyOf(const KeyGroup& group, KeyAction action);

// The name of `action`'s key in `group` as --help writes it ("a", "espaco",
// "<-", "Page Up"); empty when the group has none.
std::string keyNameOf(const KeyGroup& group, KeyAction action);

// The key that ends the program, in a flight and in a replay alike.
bool isQuitKey(unsigned char key);
