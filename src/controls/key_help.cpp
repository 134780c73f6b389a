/*
 * Builds the Portuguese help text for keys and pointer, taking its step sizes from the constants
 * in controls.h so that the two stay in agreement.
 */
#include "controls/key_help.h"

#include <cstdio>

#include "controls/controls.h"

std::string keyHelp()
{
    char text[1024];
    // The arguments must match the conversions in order and type: four doubles for %g, then two
    // ints for %d, here 50 and 100.
    std::snprintf(text, sizeof text,
                  "Teclas: a / d   velocidade +%g / -%g m por passo    s   para\n"
                  "        c / z   rolagem +%g / -%g graus por passo   x   rolagem 0\n"
                  "        v       proxima nave                      b   camera: cabine, %d m, %d m\n"
                  "        h       painel de instrumentos            q   sai\n"
                  "Cada tecla, menos q, desenha um quadro e avanca a nave um passo, mesmo em pausa.\n"
                  "Ponteiro: na janela, define a guinada (direita e esquerda) e a arfagem (acima e abaixo).\n"
                  "Mouse:    botao direito pausa ou continua; botao esquerdo, em pausa, avanca um\n"
                  "          passo e mostra o relatorio da nave corrente.\n",
                  VEL_STEP, VEL_STEP, ROLL_STEP, ROLL_STEP, CAMERA_STEP, 2 * CAMERA_STEP);
    return text;
}
