/*
 * Changes the simulation state from key presses, pointer positions and window sizes. Keys go
 * through the FLIGHT_KEYS table and pointer positions are scaled by the size keepWindowSize last
 * stored; both act on the aircraft at naveCorrente, which must be a valid index into fleet.
 */
#include "controls/controls.h"

#include "controls/key_table.h"

namespace {

// Wraps after the last aircraft: with three, 0, 1, 2, then 0 again.
void selectNextNave(SimState& s)
{
    // naves - 2 is formed wide: a hostile count near INT_MIN must not overflow.
    if (s.naveCorrente > static_cast<long long>(s.naves) - 2)
        s.naveCorrente = 0;
    else
        s.naveCorrente += 1;
}

void cycleCamera(SimState& s)
{
    // Tested before adding, so 50 still steps to 100, and 100 returns to 0.
    if (s.cameraCorrente > CAMERA_STEP)
        s.cameraCorrente = 0;
    else
        s.cameraCorrente += CAMERA_STEP;
}

}  // namespace

KeyEffect applyKey(SimState& s, unsigned char key)
{
    const KeyBinding* binding = findKey(FLIGHT_KEYS, key);
    if (!binding)
        return KeyEffect::Redisplay;
    Nave& nave = s.fleet[s.naveCorrente];
    switch (binding->action) {
    case KeyAction::SpeedUp: nave.vel += VEL_STEP; break;
    case KeyAction::SlowDown: nave.vel -= VEL_STEP; break;
    case KeyAction::Stop: nave.vel = 0; break;
    case KeyAction::RollUp: nave.roll += ROLL_STEP; break;
    case KeyAction::RollDown: nave.roll -= ROLL_STEP; break;
    case KeyAction::RollLevel: nave.roll = 0; break;
    case KeyAction::NextNave: selectNextNave(s); break;
    case KeyAction::NextCamera: cycleCamera(s); break;
    case KeyAction::Overlay: s.overlayShown = !s.overlayShown; break;
    case KeyAction::Quit: return KeyEffect::Quit;
    default: break;  // a replay's keys: none is a flight's
    }
    return KeyEffect::Redisplay;
}

void applyPointer(SimState& s, int x, int y)
{
    const int width = s.windowWidth, height = s.windowHeight;
    // Both sizes are divisors below.
    if (width == 0 || height == 0)
        return;
    Nave& nave = s.fleet[s.naveCorrente];
    // The differences are integers, as the window reports them; the rest is
    // floating point.
    const long long across = static_cast<long long>(width) - 2LL * x;
    const long long down = static_cast<long long>(height) - 2LL * y;
    // The centre gives 0 and the edges 2.5 either way: at width 800, x = 0 gives -(800 * 5) / 800
    // * 0.5 = -2.5.
    nave.yaw = -(double(across) * YAW_GAIN) / width * 0.5;
    nave.pitch = -(double(down) * PITCH_GAIN) / height * 0.5;
}

void keepWindowSize(SimState& s, int width, int height)
{
    s.windowWidth = width;
    s.windowHeight = height;
}
