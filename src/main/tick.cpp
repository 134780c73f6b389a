/*
 * Decides whether a tick draws and, when a single step is pending, pauses the run and writes the
 * current aircraft's figures to `out`, flushed at once.
 */
#include "main/tick.h"

bool runTick(SimState& s, FILE* out)
{
    // Read before a pending step clears `running`: a step that enters with 1 still returns true
    // and gets its frame, though the state is paused afterwards.
    const bool draws = s.running == 1;
    if (s.reportPending == 1) {
        s.running = 0;
        printStepReport(s, out);
        s.reportPending = 0;
    }
    return draws;
}

void printStepReport(const SimState& s, FILE* out)
{
    const Nave& n = s.fleet[s.naveCorrente];
    std::fprintf(out, "\t Nave corrente: %d", s.naveCorrente + 1);
    std::fprintf(out, "\t Posicao da camera corrente: %d metros\n", s.cameraCorrente);
    std::fprintf(out, "Posicao:\t(%f, %f, %f)\n", n.posicao[0], n.posicao[1], n.posicao[2]);
    std::fprintf(out, "Direcao:\t(%f, %f, %f)\n", n.direcao[0], n.direcao[1], n.direcao[2]);
    std::fprintf(out, "vel = %f\t pitch = %f\t yaw = %f\t roll = %f  \n\n", n.vel, n.pitch, n.yaw,
                 n.roll);
    std::fflush(out);
}
