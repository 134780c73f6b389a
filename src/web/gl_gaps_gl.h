#pragma once

// Included first into every file of the GL layer in the web build. The
// browser's fixed-function emulation lacks display lists, glRectf and
// gluLookAt, takes no local viewer, reads pixels only as RGBA, takes unsized texture formats only, and draws an immediate-mode primitive only when every vertex
// carries every attribute; these names are redirected to the web build's own
// versions (gl_gaps_gl.cpp), which keep OpenGL's rules and draw through
// vertex arrays.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glut.h>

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
void LightModelfv(GLenum name, const GLfloat* values);
void Rectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2);
void LookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY, GLdouble centerZ,
            GLdouble upX, GLdouble upY, GLdouble upZ);
}  // namespace web

#define glNewList web::NewList
#define glEndList web::EndList
#define glCallList web::CallList
#define glBegin web::Begin
#define glEnd web::End
#define glVertex3fv web::Vertex3fv
#define glVertex2f web::Vertex2f
#define glVertex2i web::Vertex2i
#define glNormal3fv web::Normal3fv
#define glColor3f web::Color3f
#define glColor3ubv web::Color3ubv
#define glColor4ubv web::Color4ubv
#define glTexCoord2f web::TexCoord2f
#define glMaterialfv web::Materialfv
#define glRectf web::Rectf
#define glLightModelfv web::LightModelfv
#define glEnable web::Enable
#define glDisable web::Disable
#define glReadPixels web::ReadPixels
#define glReadBuffer web::ReadBuffer
#define glTexImage2D web::TexImage2D
#define gluLookAt web::LookAt
