#pragma once

#include <string>
#include <vector>

// A second implementation of what the program prints for a sequence of
// events, written from its documented behaviour and sharing no code with it:
// the set-up angles, the step, the keys, the pointer, the run control and the
// texts. Sums and products that the program forms in double are formed here
// in long double, and the single-precision scratch values are float, so that
// a lost rounding on either side shows in the printed digits.
class ReferenceRun {
public:
    // A complete scenario in the documented layout; prints the load echo.
    explicit ReferenceRun(const std::string& scenario);

    // One drawn frame: one step of the current aircraft.
    void frame();
    // A key press and the frame it draws (q is not modelled).
    void key(unsigned char key);
    void pointer(int x, int y);
    // Button releases. While paused a left release prints the hint and the
    // report, and the step's frame follows.
    void rightRelease();
    void leftRelease();

    const std::string& text() const { return text_; }

    struct Nave {
        double posicao[3], orientacao[3], direcao[3], up[3];
        double roll, pitch, yaw, vel;
    };
    const Nave& current() const { return fleet_[naveCorrente_]; }

private:
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void printEcho(int xo0, int xo1, int yo0, int yo1, int xt0, int xt1, int yt0, int yt1,
                   const std::string& name);
    void printReport();

    std::vector<Nave> fleet_;
    int naveCorrente_ = 0;
    int cameraCorrente_ = 0;
    bool running_ = true;
    int width_ = 400, height_ = 300;
    std::string text_;
};
