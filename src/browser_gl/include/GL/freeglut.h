#pragma once

// The browser's GLUT is GLUT 3 without freeglut's extensions; the one the
// program uses is supplied beside it (src/browser_gl/freeglut_gl.cpp).
#include <GL/glut.h>

#include <cstdarg>

void glutInitErrorFunc(void (*handler)(const char* format, va_list args));
