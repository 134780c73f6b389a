/*
 * Runs the program's own window and drawing code so that tests can compare pixels. One global
 * flight is shared: startScene overwrites its state and sets the view up again, then
 * drawFromCurrentView draws it, steps it and reads the back buffer. openTestWindow has to come
 * first, since the GL calls need its context.
 */
#include "window/gl_window.h"

#include <GL/freeglut.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "controls/controls.h"
#include "main/callbacks_gl.h"
#include "main/flight.h"
#include "main/program.h"
#include "main/run_control.h"
#include "main/window_gl.h"
#include "render/lists_gl.h"
#include "render/view_gl.h"

Flight testFlight;
// An alias, not a copy: a change made here is a change to the flight being drawn.
SimState& sim = testFlight.state;

static bool exposed = false;

static void markExposed() { exposed = true; }

void openTestWindow(int* argc, char** argv)
{
    openProgramWindow(argc, argv);
    showFlight(testFlight, nullptr);
    glutDisplayFunc(markExposed);
    // Waits for the first display callback, at most 200 passes of 10 ms, about 2 s, then returns
    // either way.
    for (int pass = 0; pass < 200 && !exposed; ++pass) {
        glutMainLoopEvent();
        usleep(10000);
    }
}

void pumpEvents() { glutMainLoopEvent(); }

std::vector<Pixel> readFrame()
{
    std::vector<unsigned char> bytes(WINDOW_WIDTH * WINDOW_HEIGHT * 3);
    glReadBuffer(GL_BACK);
    // Rows come back without padding, which the 3 * p indexing below relies on at any width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, bytes.data());
    std::vector<Pixel> frame(WINDOW_WIDTH * WINDOW_HEIGHT);
    for (size_t p = 0; p < frame.size(); ++p)
        frame[p] = {bytes[3 * p], bytes[3 * p + 1], bytes[3 * p + 2]};
    return frame;
}

Pixel pixelAt(const std::vector<Pixel>& frame, int x, int y) { return frame[size_t(y) * WINDOW_WIDTH + x]; }

void startScene(const SimState& state) { startScene(state, depthBufferBits()); }

void startScene(const SimState& state, int depthBits)
{
    sim = state;
    // Frames of earlier tests switched the light on; the program's fresh
    // context has it off until its first frame.
    glDisable(GL_LIGHT0);
    // What the start-up gives a flight before its window: the window's size
    // and the first frame's view.
    keepWindowSize(sim, WINDOW_WIDTH, WINDOW_HEIGHT);
    testFlight.nextView = computeCamera(sim);
    showInWindow(testFlight, nullptr, depthBits);
    reshape(WINDOW_WIDTH, WINDOW_HEIGHT);
}

std::vector<Pixel> drawFromCurrentView(const Projection& projection)
{
    // Drawn before the step, so the pixels show the state the caller set up, while sim is already
    // one frame on.
    drawScene(describeFrame(sim, computeCamera(sim), projection));
    advanceFrame(sim);
    return readFrame();
}

// Global ambient 0.4 on the default material ambient 0.2, full diffuse, and
// the specular term.
Pixel litColour(const Material& material, double halfAngleCosine)
{
    Pixel colour;
    const double highlight = std::pow(halfAngleCosine, material.shininess);
    for (int c = 0; c < 3; ++c) {
        // Capped at 1 as GL clamps colours: diffuse 0.5 without specular gives 0.58, so 148.
        const double value = std::min(1.0, 0.4 * 0.2 + material.diffuse[c] + material.specular[c] * highlight);
        colour[c] = int(std::lround(value * 255));
    }
    return colour;
}

bool nearlyEqual(const Pixel& a, const Pixel& b)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(a[c] - b[c]) > 3)
            return false;
    return true;
}
