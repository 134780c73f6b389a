/*
 * Draws the picture through fixed-function GL and advances the simulation one step per frame.
 * initView and the end of drawFrame each leave a camera on the model-view matrix, and the next
 * drawFrame draws through it, so a picture shows the state as it was before that frame's own step.
 * Only reshape loads the projection, so it has to run before the first picture.
 */
#include "render/view.h"

#include <GL/glut.h>

#include "flight/camera.h"
#include "flight/step.h"

namespace {

const float lightSpecular[4] = {1, 1, 1, 1};
const float lightDiffuse[4] = {1, 1, 1, 1};
const float lightPosition[4] = {0, 0, 1, 0};  // directional, from overhead
const float ambientLight[4] = {0.4f, 0.4f, 0.4f, 1};
const float infiniteViewer = 0.0f;

constexpr double FIELD_OF_VIEW = 50.0;
constexpr double ASPECT = 1.3333333333333333;  // fixed: the picture stretches with the window
constexpr double NEAR_PLANE = 10.0;
constexpr double FAR_PLANE = 2000.0;

}  // namespace

void computeCamera(SimState& s)
{
    const CameraView view = computeCameraView(s);
    // gluLookAt multiplies onto the current matrix, so the caller must have loaded the identity.
    gluLookAt(view.eye[0], view.eye[1], view.eye[2], view.center[0], view.center[1],
              view.center[2], view.up[0], view.up[1], view.up[2]);
}

void initView(SimState& s)
{
    s.windowWidth = 400;
    s.windowHeight = 300;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    computeCamera(s);
    glClearColor(0.0f, 0.1f, 0.1f, 0.0f);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glLightfv(GL_LIGHT0, GL_SPECULAR, lightSpecular);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, lightDiffuse);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambientLight);
    glLightModelfv(GL_LIGHT_MODEL_LOCAL_VIEWER, &infiniteViewer);
    glEnable(GL_LIGHTING);
    glEnable(GL_NORMALIZE);
    glViewport(0, 0, 400, 300);
}

void reshape(int width, int height)
{
    sim.windowWidth = width;
    sim.windowHeight = height;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(FIELD_OF_VIEW, ASPECT, NEAR_PLANE, FAR_PLANE);
    glViewport(0, 0, width, height);
}

void drawFrame(SimState& s)
{
    glMatrixMode(GL_MODELVIEW);
    // GL transforms the position by the model-view matrix current at this call, so the camera must
    // already be there for the light to stay overhead.
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    glEnable(GL_LIGHT0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glCallList(LIST_OCEAN);
    glCallList(LIST_TERRAIN);
    glCallList(LIST_NAVES);
    glLoadIdentity();
    stepNave(s, s.naveCorrente);
    computeCamera(s);
}

void display()
{
    drawFrame(sim);
    glutSwapBuffers();
}
