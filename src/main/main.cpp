#include <GL/glut.h>

#include <cstdio>

#include "controls/callbacks.h"
#include "main/tick.h"
#include "render/lists.h"
#include "render/view.h"
#include "scenario/scenario.h"
#include "scenario/terrain.h"

static void timer(int value)
{
    if (runTick(sim, stdout)) {
        buildNaveList(sim);
        glutPostRedisplay();
    }
    glutTimerFunc(TICK_MS, timer, value);
}

int main(int argc, char** argv)
{
    readScenario(sim);
    readTerrain(sim);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(400, 300);
    glutInitWindowPosition(100, 100);
    glutCreateWindow("KTV2381  TR4 - ***Aerovanta***");
    initView(sim);
    buildSceneLists(sim);
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
    glutMouseFunc(mouse);
    glutPassiveMotionFunc(passiveMotion);
    glutTimerFunc(FIRST_TICK_MS, timer, 0);
    glutMainLoop();
    return 0;
}
