// GL's switches as the program sets them, where the emulation keeps one to
// itself or refuses a setting it has anyway.
#include "browser_gl/capabilities_gl.h"

#include "browser_gl/stand_ins_gl.h"

namespace web {

namespace {
bool texturing = false;
}  // namespace

bool isEnabled(GLenum capability) { return capability == GL_TEXTURE_2D ? texturing : glIsEnabled(capability); }

void Enable(GLenum capability)
{
    texturing = texturing || capability == GL_TEXTURE_2D;
    glEnable(capability);
}

void Disable(GLenum capability)
{
    texturing = texturing && capability != GL_TEXTURE_2D;
    glDisable(capability);
}

// The emulation lights with an infinite viewer, GL's default, and refuses to
// be told so; the other settings pass.
void LightModelfv(GLenum name, const GLfloat* values)
{
    if (name != GL_LIGHT_MODEL_LOCAL_VIEWER || values[0] != 0)
        glLightModelfv(name, values);
}

}  // namespace web
