// OpenGL 1.x's fixed-function calls over WebGL: the matrices, the lighting,
// the client arrays and the switches WebGL lacks are kept (fixed_function.h)
// and a draw is made with the shader program of what is on, its uniforms
// set from them. The program draws three ways: lit (one directional light,
// an infinite viewer), unlit in the vertices' colours, and unlit textured
// (GL_REPLACE, the one texture mode it uses), with or without the alpha
// test (GL_GREATER, the one it uses).
#include <cstring>
#include <map>
#include <string>

#include "browser_gl/capabilities_gl.h"
#include "browser_gl/fixed_function.h"
#include "browser_gl/immediate_gl.h"
#include "browser_gl/stand_ins_gl.h"

namespace web {

namespace {

// The attributes' locations, as the page's head binds them in the program it
// makes ahead of the first frame (src/web/page/early.js).
enum Location : GLuint { POSITION = 0, NORMAL = 1, COLOUR = 2, TEX_COORD = 3 };

// The lit program's shaders, byte for byte those the page's head compiles
// ahead of the first frame, which draws with it alone.
const char LIT_VERTEX_SHADER[] =
    "attribute vec4 a_position;\n"
    "attribute vec4 a_color;\n"
    "varying vec4 v_color;\n"
    "uniform mat4 u_modelView;\n"
    "uniform mat4 u_projection;\n"
    "attribute vec3 a_normal;uniform mat3 u_normalMatrix;uniform vec4 u_lightModelAmbient;"
    "uniform vec4 u_materialAmbient;uniform vec4 u_materialDiffuse;uniform vec4 u_materialSpecular;"
    "uniform float u_materialShininess;uniform vec4 u_materialEmission;uniform vec4 u_lightAmbient0;"
    "uniform vec4 u_lightDiffuse0;uniform vec4 u_lightSpecular0;uniform vec4 u_lightPosition0;\n"
    "void main()\n"
    "{\n"
    "  vec4 ecPosition = u_modelView * a_position;\n"
    "  gl_Position = u_projection * ecPosition;\n"
    "  v_color = a_color;\n"
    "  vec3 ecNormal = normalize(u_normalMatrix * a_normal);  v_color.w = u_materialDiffuse.w;"
    "  v_color.xyz = u_materialEmission.xyz;"
    "  v_color.xyz += u_lightModelAmbient.xyz * u_materialAmbient.xyz;  {  "
    "  vec3 lightDirection = normalize(u_lightPosition0).xyz;  "
    "  vec3 halfVector = normalize(lightDirection + vec3(0,0,1));  "
    "  vec3 ambient = u_lightAmbient0.xyz * u_materialAmbient.xyz;  "
    "  float diffuseI = max(dot(ecNormal, lightDirection), 0.0);  "
    "  float specularI = max(dot(ecNormal, halfVector), 0.0);  "
    "  vec3 diffuse = diffuseI * u_lightDiffuse0.xyz * u_materialDiffuse.xyz;  "
    "  specularI = (diffuseI > 0.0 && specularI > 0.0) ? exp(u_materialShininess * log(specularI)) : "
    "0.0;    vec3 specular = specularI * u_lightSpecular0.xyz * u_materialSpecular.xyz;  "
    "  v_color.xyz += ambient + diffuse + specular;  }  v_color = clamp(v_color, 0.0, 1.0);\n"
    "}\n";
const char COLOUR_FRAGMENT_SHADER[] =
    "precision mediump float;\n"
    "varying vec4 v_color;\n"
    "void main()\n"
    "{\n"
    "  gl_FragColor = v_color;\n"
    "}\n";

const char UNLIT_VERTEX_SHADER[] =
    "attribute vec4 a_position;\n"
    "attribute vec4 a_color;\n"
    "attribute vec2 a_texCoord0;\n"
    "varying vec4 v_color;\n"
    "varying vec2 v_texCoord;\n"
    "uniform mat4 u_modelView;\n"
    "uniform mat4 u_projection;\n"
    "void main()\n"
    "{\n"
    "  gl_Position = u_projection * (u_modelView * a_position);\n"
    "  v_color = a_color;\n"
    "  v_texCoord = a_texCoord0;\n"
    "}\n";
const char TEXTURE_FRAGMENT_SHADER[] =
    "precision mediump float;\n"
    "varying vec2 v_texCoord;\n"
    "uniform sampler2D u_texture;\n"
    "void main()\n"
    "{\n"
    "  gl_FragColor = texture2D(u_texture, v_texCoord);\n"
    "}\n";
const char ALPHA_TESTED_FRAGMENT_SHADER[] =
    "precision mediump float;\n"
    "varying vec2 v_texCoord;\n"
    "uniform sampler2D u_texture;\n"
    "uniform float u_alphaReference;\n"
    "void main()\n"
    "{\n"
    "  gl_FragColor = texture2D(u_texture, v_texCoord);\n"
    "  if (!(gl_FragColor.a > u_alphaReference)) discard;\n"
    "}\n";

enum Way { LIT, COLOURED, TEXTURED, ALPHA_TESTED };

// The uniforms the programs have, each with its count of floats: a draw sets
// those of its program.
enum UniformName {
    MODEL_VIEW,
    PROJECTION,
    NORMAL_MATRIX,
    LIGHT_MODEL_AMBIENT,
    MATERIAL_AMBIENT,
    MATERIAL_DIFFUSE,
    MATERIAL_SPECULAR,
    MATERIAL_SHININESS,
    MATERIAL_EMISSION,
    LIGHT_AMBIENT,
    LIGHT_DIFFUSE,
    LIGHT_SPECULAR,
    LIGHT_POSITION,
    ALPHA_REFERENCE,
    UNIFORM_COUNT
};
const struct {
    const char* name;
    int floats;
} UNIFORMS[UNIFORM_COUNT] = {
    {"u_modelView", 16},         {"u_projection", 16},      {"u_normalMatrix", 9},     {"u_lightModelAmbient", 4},
    {"u_materialAmbient", 4},    {"u_materialDiffuse", 4},  {"u_materialSpecular", 4}, {"u_materialShininess", 1},
    {"u_materialEmission", 4},   {"u_lightAmbient0", 4},    {"u_lightDiffuse0", 4},    {"u_lightSpecular0", 4},
    {"u_lightPosition0", 4},     {"u_alphaReference", 1},
};

// A uniform of a program as last set: a program keeps its uniforms' values
// from one use to the next, so a draw sends only those that changed (each
// call costs the page's main thread some microseconds, and a frame draws the
// terrain in some hundreds of pieces).
struct Uniform {
    GLint location = -1;
    bool located = false, set = false;
    float values[16];
};

struct Program {
    GLuint program = 0;
    Uniform uniforms[UNIFORM_COUNT];
};
std::map<Way, Program> programs;
GLuint programInUse = 0;

void setUniform(Program& program, UniformName name, const float* values)
{
    Uniform& uniform = program.uniforms[name];
    const int floats = UNIFORMS[name].floats;
    if (!uniform.located) {
        uniform.location = glGetUniformLocation(program.program, UNIFORMS[name].name);
        uniform.located = true;
    }
    if (uniform.set && std::memcmp(uniform.values, values, floats * sizeof(float)) == 0)
        return;
    std::memcpy(uniform.values, values, floats * sizeof(float));
    uniform.set = true;
    switch (floats) {
    case 1: glUniform1f(uniform.location, values[0]); break;
    case 4: glUniform4fv(uniform.location, 1, values); break;
    case 9: glUniformMatrix3fv(uniform.location, 1, GL_FALSE, values); break;
    default: glUniformMatrix4fv(uniform.location, 1, GL_FALSE, values); break;
    }
}

void useProgram(const Program& program)
{
    if (programInUse != program.program)
        glUseProgram(program.program);
    programInUse = program.program;
}

GLuint compiledShader(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// Made at its first draw, in the order the page's head expects of the lit
// one: both sources given, then the program created, the shaders attached,
// the attributes bound (a texture unit's coordinates at each location left)
// and the program linked.
Program madeProgram(const char* vertexSource, const char* fragmentSource)
{
    const GLuint vertexShader = compiledShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragmentShader = compiledShader(GL_FRAGMENT_SHADER, fragmentSource);
    Program made;
    made.program = glCreateProgram();
    glAttachShader(made.program, vertexShader);
    glAttachShader(made.program, fragmentShader);
    glBindAttribLocation(made.program, POSITION, "a_position");
    glBindAttribLocation(made.program, COLOUR, "a_color");
    glBindAttribLocation(made.program, NORMAL, "a_normal");
    GLint attributes = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributes);
    for (GLint unit = 0; TEX_COORD + unit < GLuint(attributes); ++unit)
        glBindAttribLocation(made.program, TEX_COORD + unit, ("a_texCoord" + std::to_string(unit)).c_str());
    glLinkProgram(made.program);
    return made;
}

Program& programFor(Way way)
{
    Program& program = programs[way];
    if (program.program == 0) {
        static const char* const sources[][2] = {{LIT_VERTEX_SHADER, COLOUR_FRAGMENT_SHADER},
                                                 {UNLIT_VERTEX_SHADER, COLOUR_FRAGMENT_SHADER},
                                                 {UNLIT_VERTEX_SHADER, TEXTURE_FRAGMENT_SHADER},
                                                 {UNLIT_VERTEX_SHADER, ALPHA_TESTED_FRAGMENT_SHADER}};
        program = madeProgram(sources[way][0], sources[way][1]);
    }
    return program;
}

Way presentWay()
{
    if (fixed.lit)
        return LIT;
    if (!fixed.textured)
        return COLOURED;
    return fixed.alphaTested ? ALPHA_TESTED : TEXTURED;
}

void setLighting(Program& program)
{
    const Lighting& l = fixed.lighting;
    float normals[9];
    normalMatrix(fixed.modelView.back(), normals);
    setUniform(program, NORMAL_MATRIX, normals);
    setUniform(program, LIGHT_MODEL_AMBIENT, l.modelAmbient);
    setUniform(program, MATERIAL_AMBIENT, l.materialAmbient);
    setUniform(program, MATERIAL_DIFFUSE, l.materialDiffuse);
    setUniform(program, MATERIAL_SPECULAR, l.materialSpecular);
    setUniform(program, MATERIAL_SHININESS, &l.materialShininess);
    setUniform(program, MATERIAL_EMISSION, l.materialEmission);
    setUniform(program, LIGHT_AMBIENT, l.lightAmbient);
    setUniform(program, LIGHT_DIFFUSE, l.lightDiffuse);
    setUniform(program, LIGHT_SPECULAR, l.lightSpecular);
    setUniform(program, LIGHT_POSITION, l.lightPosition);
}

bool colourArray = false;  // whether the colours come from an array, not the current colour

void copy(const GLfloat* from, int count, float* to)
{
    for (int k = 0; k < count; ++k)
        to[k] = from[k];
}

}  // namespace

void DrawArrays(GLenum mode, GLint first, GLsizei count)
{
    const Way way = presentWay();
    Program& program = programFor(way);
    useProgram(program);
    setUniform(program, MODEL_VIEW, fixed.modelView.back().m);
    setUniform(program, PROJECTION, fixed.projection.back().m);
    if (way == LIT)
        setLighting(program);
    if (way == ALPHA_TESTED)
        setUniform(program, ALPHA_REFERENCE, &fixed.alphaReference);
    if (!colourArray)
        glVertexAttrib4fv(COLOUR, current.colour);
    glDrawArrays(mode, first, count);
}

GLenum matrixMode() { return fixed.projectionMode ? GL_PROJECTION : GL_MODELVIEW; }

}  // namespace web

using web::fixed;

extern "C" {

void glMatrixMode(GLenum mode) { fixed.projectionMode = mode == GL_PROJECTION; }
void glLoadIdentity() { web::currentStack().back() = web::identity(); }
void glPushMatrix() { web::currentStack().push_back(web::currentStack().back()); }

void glPopMatrix()
{
    if (web::currentStack().size() > 1)
        web::currentStack().pop_back();
}

void glMultMatrixf(const GLfloat* m)
{
    web::Matrix factor;
    web::copy(m, 16, factor.m);
    web::currentStack().back() = web::product(web::currentStack().back(), factor);
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) { glMultMatrixf(web::translation(x, y, z).m); }
void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) { glMultMatrixf(web::ortho(l, r, b, t, n, f).m); }
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble n, GLdouble f) { glMultMatrixf(web::perspective(fovy, aspect, n, f).m); }

// Light 0's settings; its position is kept in eye coordinates, carried by the
// model-view matrix of the moment, as GL does.
void glLightfv(GLenum, GLenum name, const GLfloat* values)
{
    web::Lighting& l = fixed.lighting;
    if (name == GL_AMBIENT)
        web::copy(values, 4, l.lightAmbient);
    else if (name == GL_DIFFUSE)
        web::copy(values, 4, l.lightDiffuse);
    else if (name == GL_SPECULAR)
        web::copy(values, 4, l.lightSpecular);
    else if (name == GL_POSITION)
        web::transform(fixed.modelView.back(), values, l.lightPosition);
}

// The global ambient light; the lit program lights for an infinite viewer,
// one-sided, GL's defaults, which the program asks for.
void glLightModelfv(GLenum name, const GLfloat* values)
{
    if (name == GL_LIGHT_MODEL_AMBIENT)
        web::copy(values, 4, fixed.lighting.modelAmbient);
}

// The front faces' material, the only ones lit.
void glMaterialfv(GLenum, GLenum name, const GLfloat* values)
{
    web::Lighting& l = fixed.lighting;
    if (name == GL_AMBIENT || name == GL_AMBIENT_AND_DIFFUSE)
        web::copy(values, 4, l.materialAmbient);
    if (name == GL_DIFFUSE || name == GL_AMBIENT_AND_DIFFUSE)
        web::copy(values, 4, l.materialDiffuse);
    if (name == GL_SPECULAR)
        web::copy(values, 4, l.materialSpecular);
    if (name == GL_EMISSION)
        web::copy(values, 4, l.materialEmission);
    if (name == GL_SHININESS)
        l.materialShininess = values[0];
}

// The colours are interpolated across a primitive, as the program asks.
void glShadeModel(GLenum) {}
// A texture replaces the colour, as the program asks.
void glTexEnvi(GLenum, GLenum, GLint) {}
// A fragment passes when its alpha is greater than `reference`, as the program asks.
void glAlphaFunc(GLenum, GLclampf reference) { fixed.alphaReference = reference; }

void glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer)
{
    glVertexAttribPointer(web::POSITION, size, type, GL_FALSE, stride, pointer);
}
void glNormalPointer(GLenum type, GLsizei stride, const void* pointer)
{
    glVertexAttribPointer(web::NORMAL, 3, type, GL_FALSE, stride, pointer);
}
void glColorPointer(GLint size, GLenum type, GLsizei stride, const void* pointer)
{
    glVertexAttribPointer(web::COLOUR, size, type, type != GL_FLOAT, stride, pointer);
}
void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer)
{
    glVertexAttribPointer(web::TEX_COORD, size, type, GL_FALSE, stride, pointer);
}

}

namespace {
GLuint arrayLocation(GLenum array)
{
    return array == GL_NORMAL_ARRAY ? web::NORMAL : array == GL_COLOR_ARRAY ? web::COLOUR : array == GL_TEXTURE_COORD_ARRAY ? web::TEX_COORD : web::POSITION;
}
}  // namespace

extern "C" {

void glEnableClientState(GLenum array)
{
    web::colourArray = web::colourArray || array == GL_COLOR_ARRAY;
    glEnableVertexAttribArray(arrayLocation(array));
}

void glDisableClientState(GLenum array)
{
    web::colourArray = web::colourArray && array != GL_COLOR_ARRAY;
    glDisableVertexAttribArray(arrayLocation(array));
}

}
