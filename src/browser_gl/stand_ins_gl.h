#pragma once

// The web build's own versions of what WebGL lacks or has otherwise, under
// names of their own; redirect_gl.h hands the GL layer's calls to them. Each
// keeps OpenGL's rules and draws through vertex arrays.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glu.h>

namespace web {
void NewList(GLuint list, GLenum mode);
void EndList();
void CallList(GLuint list);
void Begin(GLenum mode);
void End();
void Vertex3fv(const GLfloat* v);
void Vertex2f(GLfloat x, GLfloat y);
void Vertex2i(GLint x, GLint y);
void Normal3fv(const GLfloat* v);
void Color3f(GLfloat r, GLfloat g, GLfloat b);
void Color3ubv(const GLubyte* v);
void Color4ubv(const GLubyte* v);
void TexCoord2f(GLfloat s, GLfloat t);
void Materialfv(GLenum face, GLenum name, const GLfloat* values);
void ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels);
void ReadBuffer(GLenum buffer);
void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                GLenum format, GLenum type, const void* pixels);
void Enable(GLenum capability);
void Disable(GLenum capability);
void Rectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2);
// glDrawArrays with the fixed-function state of the moment.
void DrawArrays(GLenum mode, GLint first, GLsizei count);
void LookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY, GLdouble centerZ,
            GLdouble upX, GLdouble upY, GLdouble upZ);
}  // namespace web
