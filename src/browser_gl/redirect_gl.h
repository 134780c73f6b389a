#pragma once

// Included first into every file of the GL layer in the web build. WebGL
// lacks display lists, immediate mode, glRectf and gluLookAt, the switches of
// the fixed-function pipeline, reads pixels only as RGBA and takes unsized
// texture formats only; a draw takes the fixed-function state: these names
// are redirected to this folder's own versions (stand_ins_gl.h). What WebGL
// lacks altogether (the matrices, the lighting, the client arrays,
// glPushAttrib, glWindowPos2i, GLUT's bitmap font) is defined under its own
// name.
#define GL_GLEXT_PROTOTYPES
#include <GL/glut.h>

#include "browser_gl/stand_ins_gl.h"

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
#define glDrawArrays web::DrawArrays
#define glEnable web::Enable
#define glDisable web::Disable
#define glReadPixels web::ReadPixels
#define glReadBuffer web::ReadBuffer
#define glTexImage2D web::TexImage2D
#define gluLookAt web::LookAt
