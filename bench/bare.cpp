// The yardstick for the benchmark: the simulator's window, display mode and
// 10 ms timer, drawing nothing. Counts its frames; a right-button release
// pauses or resumes like the simulator's and prints the frame count, and q
// ends it.
#include <GL/glut.h>

#include <cstdio>
#include <cstdlib>

static long frames = 0;
static bool running = true;

static void display()
{
    ++frames;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
}

static void timer(int value)
{
    if (running)
        glutPostRedisplay();
    glutTimerFunc(10, timer, value);
}

static void mouse(int button, int state, int, int)
{
    if (button == GLUT_RIGHT_BUTTON && state == GLUT_UP) {
        running = !running;
        std::printf("frames %ld\n", frames);
        std::fflush(stdout);
    }
}

static void keyboard(unsigned char key, int, int)
{
    if (key == 'q')
        std::exit(0);
}

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    // The simulator's window and timer, written out here on purpose: the
    // yardstick shares no code with what it measures.
    glutInitWindowSize(400, 300);
    glutInitWindowPosition(100, 100);
    glutCreateWindow("bare");
    glutDisplayFunc(display);
    glutMouseFunc(mouse);
    glutKeyboardFunc(keyboard);
    glutTimerFunc(20, timer, 0);
    glutMainLoop();
    return 0;
}
