/*
 * Applies timer ticks, mouse buttons and frames to the simulation through two flags in SimState,
 * running and reportPending. A left release while paused sets both, and the next runTick clears
 * both and prints the report. Aircraft and camera move only in advanceFrame, so a frame moves the
 * flight on even while paused.
 */
#include "main/run_control.h"

#include "controls/controls.h"
#include "flight/step.h"

namespace {

void printStepHint(FILE* out)
{
    std::fputs("\n\nUse o botao esquerdo do mouse para passo-a-passo, \n", out);
    std::fputs("ou o botao direito do mouse para continuar.\n", out);
    std::fflush(out);
}

}  // namespace

bool runTick(SimState& s, FILE* out)
{
    // Read before a pending step clears running, so the tick that ends the step still returns true
    // and gets its frame.
    const bool draws = s.running == 1;
    if (s.reportPending == 1) {
        s.running = 0;
        printStepReport(s, out);
        s.reportPending = 0;
    }
    return draws;
}

void applyMouseButton(SimState& s, int button, int state, FILE* out)
{
    if (button == BUTTON_RIGHT && state == BUTTON_UP) {
        s.running = s.running == 1 ? 0 : 1;
        s.reportPending = 0;
    }
    if (button == BUTTON_LEFT && state == BUTTON_UP && s.running == 0) {
        s.reportPending = 1;
        s.running = 1;
        printStepHint(out);
    }
}

CameraView advanceFrame(SimState& s)
{
    // Stepping first makes the returned view follow the aircraft's new position.
    stepNave(s, s.naveCorrente);
    return computeCamera(s);
}

void printStepReport(const SimState& s, FILE* out)
{
    const Nave& n = s.fleet[s.naveCorrente];
    // The index counts from 0 and is printed from 1.
    std::fprintf(out, "\t Nave corrente: %d", s.naveCorrente + 1);
    std::fprintf(out, "\t Posicao da camera corrente: %d metros\n", s.cameraCorrente);
    std::fprintf(out, "Posicao:\t(%f, %f, %f)\n", n.posicao[0], n.posicao[1], n.posicao[2]);
    std::fprintf(out, "Direcao:\t(%f, %f, %f)\n", n.direcao[0], n.direcao[1], n.direcao[2]);
    std::fprintf(out, "vel = %f\t pitch = %f\t yaw = %f\t roll = %f  \n\n", n.vel, n.pitch, n.yaw,
                 n.roll);
    std::fflush(out);
}
