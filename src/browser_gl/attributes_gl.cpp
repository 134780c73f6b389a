// glPushAttrib and glPopAttrib, which WebGL lacks, for what the
// overlay changes: capabilities, the clear colour and the current colour.
// The pixel-store state the overlay sets is its own alone, so the client
// attributes are not kept.
#include <vector>

#include "browser_gl/capabilities_gl.h"
#include "browser_gl/immediate_gl.h"
#include "browser_gl/stand_ins_gl.h"

namespace {

const GLenum keptCapabilities[] = {GL_LIGHTING, GL_LIGHT0, GL_DEPTH_TEST, GL_TEXTURE_2D, GL_BLEND, GL_ALPHA_TEST};

struct KeptAttributes {
    std::vector<bool> enabled;
    float clearColour[4];
    web::Attributes current;
};
std::vector<KeptAttributes> keptAttributes;

}  // namespace

extern "C" {

void glPushAttrib(GLbitfield)
{
    KeptAttributes kept{{}, {}, web::current};
    for (GLenum capability : keptCapabilities)
        kept.enabled.push_back(web::isEnabled(capability));
    glGetFloatv(GL_COLOR_CLEAR_VALUE, kept.clearColour);
    keptAttributes.push_back(kept);
}

void glPopAttrib()
{
    if (keptAttributes.empty())
        return;
    const KeptAttributes& kept = keptAttributes.back();
    for (size_t k = 0; k < kept.enabled.size(); ++k)
        (kept.enabled[k] ? web::Enable : web::Disable)(keptCapabilities[k]);
    glClearColor(kept.clearColour[0], kept.clearColour[1], kept.clearColour[2], kept.clearColour[3]);
    web::current = kept.current;
    keptAttributes.pop_back();
}

void glPushClientAttrib(GLbitfield) {}
void glPopClientAttrib() {}

}
