#pragma once

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

namespace web {

// Whether `capability` is on: glIsEnabled, except for GL_TEXTURE_2D, which
// the emulation keeps to itself (its glIsEnabled says 0 for it).
bool isEnabled(GLenum capability);

}  // namespace web
