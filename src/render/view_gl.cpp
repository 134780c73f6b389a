#include "render/view_gl.h"

#include <GL/glu.h>

#include "flight/camera.h"
#include "flight/step.h"
#include "main/program.h"
#include "render/lists_gl.h"
#include "render/overlay_gl.h"
#include "render/projection.h"

namespace {

const float lightSpecular[4] = {1, 1, 1, 1};
const float lightDiffuse[4] = {1, 1, 1, 1};
const float lightPosition[4] = {0, 0, 1, 0};  // directional, from overhead
const float ambientLight[4] = {0.4f, 0.4f, 0.4f, 1};
const float infiniteViewer = 0.0f;

// The view that the model-view matrix holds, for the next frame's terrain.
CameraView loadedView;

// The perspective that the projection matrix holds, for the terrain's culling.
Projection loadedProjection = PROJECTION;

}  // namespace

void computeCamera(SimState& s)
{
    const CameraView view = computeCameraView(s);
    gluLookAt(view.eye[0], view.eye[1], view.eye[2], view.center[0], view.center[1],
              view.center[2], view.up[0], view.up[1], view.up[2]);
    loadedView = view;
}

void initView(SimState& s)
{
    s.windowWidth = WINDOW_WIDTH;
    s.windowHeight = WINDOW_HEIGHT;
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
    glViewport(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT);
}

void resizeView(SimState& s, int width, int height)
{
    s.windowWidth = width;
    s.windowHeight = height;
    loadProjection(PROJECTION);
    glViewport(0, 0, width, height);
}

void loadProjection(const Projection& projection)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(projection.fieldOfView, projection.aspect, projection.nearPlane, projection.farPlane);
    loadedProjection = projection;
}

void drawFrame(SimState& s)
{
    if (s.overlayShown)
        prepareOverlay(s);
    glMatrixMode(GL_MODELVIEW);
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    glEnable(GL_LIGHT0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glCallList(LIST_OCEAN);
    drawTerrain(s, loadedView, loadedProjection);
    glCallList(LIST_NAVES);
    if (s.overlayShown)
        drawOverlay(s);
    glLoadIdentity();
    stepNave(s, s.naveCorrente);
    computeCamera(s);
}
