// The web build's own versions of what the browser's fixed-function emulation
// lacks (see gl_gaps_gl.h). Compiled without the redirections, so the GL calls
// here are the emulation's own.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdarg>
#include <map>
#include <vector>

#include "web/glyphs_8x13.h"

namespace {

struct Vertex {
    float position[3];
    float normal[3];
    float colour[4];
    float texCoord[2];
};
constexpr GLsizei VERTEX_STRIDE = sizeof(Vertex);

// OpenGL's current attributes, which every vertex takes.
struct Current {
    float normal[3] = {0, 0, 1};
    float colour[4] = {1, 1, 1, 1};
    float texCoord[2] = {0, 0};
};
Current current;

// One step of a display list: a material or a primitive drawn from a buffer.
struct ListStep {
    bool isMaterial;
    GLenum face, name;
    float values[4];
    GLuint buffer;
    GLsizei vertexCount;
};

std::map<GLuint, std::vector<ListStep>> lists;
GLuint compiling = 0;  // the list being recorded, 0 outside one

// The emulation keeps GL_TEXTURE_2D to itself: glIsEnabled says 0 for it.
bool texturing = false;

bool isEnabled(GLenum capability) { return capability == GL_TEXTURE_2D ? texturing : glIsEnabled(capability); }

GLenum primitive = GL_TRIANGLES;
std::vector<Vertex> primitiveVertices;
GLuint scratchBuffer = 0;

void vertex(float x, float y, float z)
{
    Vertex v{{x, y, z}, {}, {}, {}};
    for (int k = 0; k < 3; ++k)
        v.normal[k] = current.normal[k];
    for (int k = 0; k < 4; ++k)
        v.colour[k] = current.colour[k];
    v.texCoord[0] = current.texCoord[0];
    v.texCoord[1] = current.texCoord[1];
    primitiveVertices.push_back(v);
}

// Quadrilaterals as two triangles each, the rest as they are.
std::vector<Vertex> asTriangles(GLenum mode, const std::vector<Vertex>& vertices)
{
    if (mode != GL_QUADS)
        return vertices;
    std::vector<Vertex> triangles;
    for (size_t q = 0; q + 3 < vertices.size(); q += 4)
        for (size_t corner : {0, 1, 2, 0, 2, 3})
            triangles.push_back(vertices[q + corner]);
    return triangles;
}

void fill(GLuint buffer, const std::vector<Vertex>& vertices, GLenum usage)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), usage);
}

// Draws the triangles of `buffer` with the attributes the present state
// reads: normals when lit, colours and texture coordinates when not.
void drawBuffer(GLuint buffer, GLsizei count)
{
    const bool lit = glIsEnabled(GL_LIGHTING);
    const bool textured = texturing;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, VERTEX_STRIDE, reinterpret_cast<const void*>(offsetof(Vertex, position)));
    if (lit) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, VERTEX_STRIDE, reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    } else {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, VERTEX_STRIDE, reinterpret_cast<const void*>(offsetof(Vertex, colour)));
    }
    if (textured) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, VERTEX_STRIDE, reinterpret_cast<const void*>(offsetof(Vertex, texCoord)));
    }
    glDrawArrays(GL_TRIANGLES, 0, count);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void forgetList(GLuint list)
{
    for (const ListStep& step : lists[list])
        if (!step.isMaterial)
            glDeleteBuffers(1, &step.buffer);
    lists[list].clear();
}

}  // namespace

namespace web {

void NewList(GLuint list, GLenum)
{
    forgetList(list);
    compiling = list;
}

void EndList() { compiling = 0; }

void CallList(GLuint list)
{
    for (const ListStep& step : lists[list]) {
        if (step.isMaterial)
            glMaterialfv(step.face, step.name, step.values);
        else
            drawBuffer(step.buffer, step.vertexCount);
    }
}

void Begin(GLenum mode)
{
    primitive = mode;
    primitiveVertices.clear();
}

void End()
{
    const std::vector<Vertex> triangles = asTriangles(primitive, primitiveVertices);
    if (triangles.empty())
        return;
    const GLsizei count = GLsizei(triangles.size());
    if (compiling) {
        ListStep step{false, 0, 0, {}, 0, count};
        glGenBuffers(1, &step.buffer);
        fill(step.buffer, triangles, GL_STATIC_DRAW);
        lists[compiling].push_back(step);
        return;
    }
    if (scratchBuffer == 0)
        glGenBuffers(1, &scratchBuffer);
    fill(scratchBuffer, triangles, GL_STREAM_DRAW);
    drawBuffer(scratchBuffer, count);
}

void Vertex3fv(const GLfloat* v) { vertex(v[0], v[1], v[2]); }
void Vertex2f(GLfloat x, GLfloat y) { vertex(x, y, 0); }
void Vertex2i(GLint x, GLint y) { vertex(float(x), float(y), 0); }

void Normal3fv(const GLfloat* v)
{
    for (int k = 0; k < 3; ++k)
        current.normal[k] = v[k];
}

void Color3f(GLfloat r, GLfloat g, GLfloat b)
{
    const float rgba[4] = {r, g, b, 1};
    for (int k = 0; k < 4; ++k)
        current.colour[k] = rgba[k];
}

void Color4ubv(const GLubyte* v)
{
    for (int k = 0; k < 4; ++k)
        current.colour[k] = v[k] / 255.0f;
}

void Color3ubv(const GLubyte* v)
{
    const GLubyte rgba[4] = {v[0], v[1], v[2], 255};
    Color4ubv(rgba);
}

void TexCoord2f(GLfloat s, GLfloat t)
{
    current.texCoord[0] = s;
    current.texCoord[1] = t;
}

void Materialfv(GLenum face, GLenum name, const GLfloat* values)
{
    if (!compiling) {
        glMaterialfv(face, name, values);
        return;
    }
    ListStep step{true, face, name, {}, 0, 0};
    const int count = name == GL_SHININESS ? 1 : 4;
    for (int k = 0; k < count; ++k)
        step.values[k] = values[k];
    lists[compiling].push_back(step);
}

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

// WebGL reads only RGBA: a read of red alone, or of red, green and blue
// (packed tight, as the program asks), takes them from that.
void ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels)
{
    const int channels = format == GL_RED ? 1 : format == GL_RGB ? 3 : 0;
    if (channels == 0 || type != GL_UNSIGNED_BYTE) {
        glReadPixels(x, y, width, height, format, type, pixels);
        return;
    }
    std::vector<unsigned char> rgba(size_t(width) * height * 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (size_t k = 0; k < size_t(width) * height; ++k)
        for (int c = 0; c < channels; ++c)
            static_cast<unsigned char*>(pixels)[k * channels + c] = rgba[k * 4 + c];
}

// WebGL names a texture's format without its size.
void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                GLenum format, GLenum type, const void* pixels)
{
    glTexImage2D(target, level, internalFormat == GL_RGBA8 ? GL_RGBA : internalFormat, width, height, border, format,
                 type, pixels);
}

// WebGL reads the buffer being drawn, the back one.
void ReadBuffer(GLenum) {}

// The emulation lights with an infinite viewer, GL's default, and refuses to
// be told so; the other settings pass.
void LightModelfv(GLenum name, const GLfloat* values)
{
    if (name != GL_LIGHT_MODEL_LOCAL_VIEWER || values[0] != 0)
        glLightModelfv(name, values);
}

// A rectangle at z = 0, drawn as the polygon of its four corners.
void Rectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2)
{
    Begin(GL_QUADS);
    vertex(x1, y1, 0);
    vertex(x2, y1, 0);
    vertex(x2, y2, 0);
    vertex(x1, y2, 0);
    End();
}

// The viewing transform of the standard formula, in single precision as the
// desktop's GLU computes it.
void LookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY, GLdouble centerZ,
            GLdouble upX, GLdouble upY, GLdouble upZ)
{
    float forward[3] = {float(centerX - eyeX), float(centerY - eyeY), float(centerZ - eyeZ)};
    float up[3] = {float(upX), float(upY), float(upZ)};
    auto normalise = [](float* v) {
        const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (length == 0.0f)
            return;
        for (int k = 0; k < 3; ++k)
            v[k] /= length;
    };
    auto cross = [](const float* a, const float* b, float* out) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    normalise(forward);
    float side[3], trueUp[3];
    cross(forward, up, side);
    normalise(side);
    cross(side, forward, trueUp);
    const float m[16] = {side[0], trueUp[0], -forward[0], 0, side[1], trueUp[1], -forward[1], 0,
                         side[2], trueUp[2], -forward[2], 0, 0,       0,         0,           1};
    glMultMatrixf(m);
    glTranslatef(float(-eyeX), float(-eyeY), float(-eyeZ));
}

}  // namespace web

// The browser's GLUT reports no errors through a handler: it throws.
void glutInitErrorFunc(void (*)(const char* format, va_list args)) {}

// What the overlay changes of the state glPushAttrib keeps: capabilities,
// the clear colour and the current colour.
namespace {
const GLenum keptCapabilities[] = {GL_LIGHTING, GL_LIGHT0, GL_DEPTH_TEST, GL_TEXTURE_2D, GL_BLEND, GL_ALPHA_TEST};
struct KeptAttributes {
    std::vector<bool> enabled;
    float clearColour[4];
    Current current;
};
std::vector<KeptAttributes> keptAttributes;

// The raster position of glWindowPos and the colour it took.
struct Raster {
    int x = 0, y = 0;
    float colour[4] = {1, 1, 1, 1};
};
Raster raster;

// The lit pixels of glyph `c` at the raster position, as quads in window
// coordinates.
void drawGlyph(int c)
{
    if (c < GLYPH_TABLE_FIRST || c >= GLYPH_TABLE_FIRST + GLYPH_TABLE_COUNT)
        return;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint matrixMode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, viewport[2], 0, viewport[3], -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const Current kept = current;
    for (int k = 0; k < 4; ++k)
        current.colour[k] = raster.colour[k];
    const unsigned char* rows = GLYPH_TABLE[c - GLYPH_TABLE_FIRST];
    web::Begin(GL_QUADS);
    for (int row = 0; row < GLYPH_TABLE_ROWS; ++row)
        for (int column = 0; column < 8; ++column) {
            if (!(rows[row] & (0x80 >> column)))
                continue;
            const float x = float(raster.x + column), y = float(raster.y - GLYPH_BASELINE_ROW + row);
            vertex(x, y, 0), vertex(x + 1, y, 0), vertex(x + 1, y + 1, 0), vertex(x, y + 1, 0);
        }
    web::End();
    current = kept;
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GLenum(matrixMode));
}
}  // namespace

extern "C" {

void glPushAttrib(GLbitfield)
{
    KeptAttributes kept{{}, {}, current};
    for (GLenum capability : keptCapabilities)
        kept.enabled.push_back(isEnabled(capability));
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
    current = kept.current;
    keptAttributes.pop_back();
}

// The pixel-store state the overlay sets is its own alone.
void glPushClientAttrib(GLbitfield) {}
void glPopClientAttrib() {}

// GLUT's bitmap fonts do not exist in the browser: its 8 x 13 font is drawn
// from the program's copy of it, pixel for pixel, advancing 8 pixels a
// character.
void* glutBitmap8By13 = nullptr;

void glWindowPos2i(GLint x, GLint y)
{
    raster.x = x;
    raster.y = y;
    for (int k = 0; k < 4; ++k)
        raster.colour[k] = current.colour[k];
}

void glutBitmapCharacter(void*, int c)
{
    drawGlyph(c);
    raster.x += 8;
}

}
