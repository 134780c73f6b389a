// What the program calls of freeglut's additions to GLUT, which the
// browser's GLUT (GLUT 3) lacks.
#include <GL/freeglut.h>

// The browser's GLUT reports no errors through a handler: it throws.
void glutInitErrorFunc(void (*)(const char* format, va_list args)) {}
