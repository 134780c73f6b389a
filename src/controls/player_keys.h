#pragma once

#include <string>

// The keys of a tape's player in the window: they drive the replay, not the
// flight, so they never reach the flight's events nor a tape; outside a
// replay they are what they always were (the characters plain keys, the
// others nothing).
enum class PlayerAction {
    None,
    PlayOrPause,
    SecondBack, SecondOn,    // 100 frames: a second of a flight under way
    FrameBack, FrameOn,      // one frame, paused
    ToStart, ToEnd,
    MarkerBack, MarkerOn,    // the tape's marker before or after
    Slower, Faster,          // the speed halved or doubled, within --speed's range
};

// The window system's codes of the keys that deliver no character.
constexpr int SPECIAL_KEY_LEFT = 100;
constexpr int SPECIAL_KEY_RIGHT = 102;
constexpr int SPECIAL_KEY_PAGE_UP = 104;
constexpr int SPECIAL_KEY_PAGE_DOWN = 105;
constexpr int SPECIAL_KEY_HOME = 106;
constexpr int SPECIAL_KEY_END = 107;

constexpr long long FRAMES_PER_SECOND_STEP = 100;

PlayerAction playerActionOfKey(unsigned char key);
PlayerAction playerActionOfSpecialKey(int key);

// The player's keys as --help lists them: lines ending in a new line.
std::string playerKeyHelp();
