/*
 * Changes the simulator's state for keys, pointer and window size, without calling the window
 * system. Keys and pointer act on the aircraft at naveCorrente, which must already be a valid
 * index into fleet. The pointer is scaled by the size last stored by keepWindowSize.
 */
#include "controls/controls.h"

#include <cctype>

namespace {

// With three aircraft the selection goes 0, 1, 2, 0; with one it stays at 0.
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
    if (s.cameraCorrente > CAMERA_STEP)
        s.cameraCorrente = 0;
    else
        s.cameraCorrente += CAMERA_STEP;
}

}  // namespace

KeyEffect applyKey(SimState& s, unsigned char key)
{
    Nave& nave = s.fleet[s.naveCorrente];
    // Capitals act as small letters; codes from 128 up bypass tolower, whose result there depends
    // on the locale.
    switch (key < 128 ? std::tolower(key) : key) {
    case 'a': nave.vel += VEL_STEP; break;
    case 'd': nave.vel -= VEL_STEP; break;
    case 's': nave.vel = 0; break;
    case 'c': nave.roll += ROLL_STEP; break;
    case 'z': nave.roll -= ROLL_STEP; break;
    case 'x': nave.roll = 0; break;
    case 'v': selectNextNave(s); break;
    case 'b': cycleCamera(s); break;
    case 'h': s.overlayShown = !s.overlayShown; break;
    case 'q': return KeyEffect::Quit;
    default: break;
    }
    return KeyEffect::Redisplay;
}

void applyPointer(SimState& s, int x, int y)
{
    const int width = s.windowWidth, height = s.windowHeight;
    if (width == 0 || height == 0)
        return;
    Nave& nave = s.fleet[s.naveCorrente];
    // The differences are integers, as the window reports them; the rest is
    // floating point.
    const long long across = static_cast<long long>(width) - 2LL * x;
    const long long down = static_cast<long long>(height) - 2LL * y;
    // In a window 400 wide, x = 100 gives across = 200 and a yaw of -1.25; the centre gives 0 and
    // the left edge -2.5.
    nave.yaw = -(double(across) * YAW_GAIN) / width * 0.5;
    nave.pitch = -(double(down) * PITCH_GAIN) / height * 0.5;
}

void keepWindowSize(SimState& s, int width, int height)
{
    s.windowWidth = width;
    s.windowHeight = height;
}
