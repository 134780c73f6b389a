#pragma once

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

namespace web {

// Whether `capability` is on, the fixed-function pipeline's switches kept by
// the web build among them.
bool isEnabled(GLenum capability);

// The current matrix mode, GL_MODELVIEW or GL_PROJECTION.
GLenum matrixMode();

}  // namespace web
