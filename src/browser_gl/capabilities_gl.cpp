// GL's switches as the program sets them: those of the fixed-function
// pipeline, which WebGL lacks, are kept for the draws (fixed_function.h),
// the others are WebGL's own.
#include "browser_gl/capabilities_gl.h"

#include "browser_gl/fixed_function.h"
#include "browser_gl/stand_ins_gl.h"

namespace web {

namespace {

// The switch of `capability` among the kept ones; null for WebGL's own.
// The lit program normalises its normals and lights with light 0 alone,
// which the program always has on.
bool* keptSwitch(GLenum capability)
{
    static bool normalising = false, light0 = false;
    switch (capability) {
    case GL_LIGHTING: return &fixed.lit;
    case GL_TEXTURE_2D: return &fixed.textured;
    case GL_ALPHA_TEST: return &fixed.alphaTested;
    case GL_NORMALIZE: return &normalising;
    case GL_LIGHT0: return &light0;
    default: return nullptr;
    }
}

}  // namespace

bool isEnabled(GLenum capability)
{
    const bool* kept = keptSwitch(capability);
    return kept ? *kept : glIsEnabled(capability);
}

void Enable(GLenum capability)
{
    if (bool* kept = keptSwitch(capability))
        *kept = true;
    else
        glEnable(capability);
}

void Disable(GLenum capability)
{
    if (bool* kept = keptSwitch(capability))
        *kept = false;
    else
        glDisable(capability);
}

}  // namespace web
