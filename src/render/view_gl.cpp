/*
 * Sets the fixed lighting and depth state once, then turns each frame description into GL calls. A
 * frame loads its camera, places the light, clears, and draws the ocean, the terrain, the naves
 * and last the overlay. The projection matrix is left alone by drawScene, so loadProjection must
 * have run before it.
 */
#include "render/view_gl.h"

#include <GL/glu.h>

#include "flight/camera.h"
#include "flight/projection.h"
#include "render/lists_gl.h"
#include "render/materials.h"
#include "render/overlay_gl.h"

namespace {

const float lightSpecular[4] = {1, 1, 1, 1};
const float lightDiffuse[4] = {1, 1, 1, 1};
const float lightPosition[4] = {0, 0, 1, 0};  // directional, from overhead
const float ambientLight[4] = {0.4f, 0.4f, 0.4f, 1};
const float infiniteViewer = 0.0f;

}  // namespace

void loadView(const CameraView& view)
{
    // gluLookAt multiplies the current matrix, so without the identity the views of successive
    // frames would pile up.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(view.eye[0], view.eye[1], view.eye[2], view.center[0], view.center[1], view.center[2],
              view.up[0], view.up[1], view.up[2]);
}

void initView(int width, int height)
{
    glClearColor(BACKGROUND_COLOUR[0], BACKGROUND_COLOUR[1], BACKGROUND_COLOUR[2], BACKGROUND_COLOUR[3]);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glLightfv(GL_LIGHT0, GL_SPECULAR, lightSpecular);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, lightDiffuse);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambientLight);
    glLightModelfv(GL_LIGHT_MODEL_LOCAL_VIEWER, &infiniteViewer);
    glEnable(GL_LIGHTING);
    glEnable(GL_NORMALIZE);
    glViewport(0, 0, width, height);
}

void resizeView(int width, int height)
{
    // The aspect comes from PROJECTION, not from the new size, so a window of another shape
    // stretches the picture.
    loadProjection(PROJECTION);
    glViewport(0, 0, width, height);
}

void loadProjection(const Projection& projection)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(projection.fieldOfView, projection.aspect, projection.nearPlane, projection.farPlane);
}

void drawScene(const FrameDescription& frame)
{
    if (frame.overlayShown)
        prepareOverlay(frame.windowWidth, frame.windowHeight);
    loadView(frame.view);
    // GL transforms a light's position by the model-view matrix of the moment, so this follows
    // loadView; set earlier, the light would use the previous frame's camera.
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    glEnable(GL_LIGHT0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glCallList(LIST_OCEAN);
    drawTerrain(frame);
    glCallList(LIST_NAVES);
    if (frame.overlayShown)
        drawOverlay(frame);
}
