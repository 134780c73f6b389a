#include "render/lists_gl.h"

#include <GL/gl.h>

#include <cstddef>
#include <vector>

#include "render/geometry.h"
#include "render/terrain_pieces.h"

namespace {

struct Material {
    float diffuse[4];
    float specular[4];
    float shininess;
};

const Material terrainMaterials[BAND_COUNT] = {
    {{0.7f, 0.7f, 0.7f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, 60},
    {{0.8f, 0.8f, 0.3f, 1.0f}, {0.8f, 0.8f, 0.3f, 1.0f}, 50},
    {{0.4f, 1.0f, 0.3f, 1.0f}, {0.4f, 0.9f, 0.3f, 1.0f}, 40},
    {{0.5f, 0.9f, 0.5f, 1.0f}, {0.5f, 0.9f, 0.5f, 1.0f}, 70},
    {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 95},
};
const Material oceanMaterial = {{0.2f, 0.4f, 1.0f, 1.0f}, {0.3f, 0.5f, 0.9f, 1.0f}, 60};
const Material naveMaterial = {{0.95f, 0.2f, 0.1f, 1.0f}, {0.95f, 0.2f, 0.1f, 1.0f}, 80};

// For both faces: diffuse, specular, shininess.
void applyMaterial(const Material& material)
{
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material.diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, material.specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, &material.shininess);
}

// The three vertices, inside a glBegin(GL_TRIANGLES) pair.
void emitVertices(const Triangle& triangle)
{
    for (const float* vertex : triangle.vertex)
        glVertex3fv(vertex);
}

// The pieces of the terrain, each in a list of its own, and whether a frame
// may leave some of them out.
struct TerrainLists {
    std::vector<TerrainPiece> pieces;
    GLuint firstList = 0;
    bool culling = true;
};
TerrainLists terrainLists;

// Cells go in row order, as one triangle batch per run of cells of the same
// band, with the material set only where the band changes. Setting it again
// for every triangle changes nothing on screen, but on a software renderer
// those repeated changes cost most of the frame.
void compilePiece(const SimState& s, const TerrainPiece& piece, GLuint list)
{
    glNewList(list, GL_COMPILE);
    int batchBand = -1;
    const int cellsY = terrainCellsY(s);
    for (int cell = piece.firstCell; cell < piece.firstCell + piece.cellCount; ++cell) {
        const TerrainCell c = terrainCell(s, cell / cellsY, cell % cellsY);
        if (c.band != batchBand) {
            if (batchBand >= 0)
                glEnd();
            applyMaterial(terrainMaterials[c.band]);
            glBegin(GL_TRIANGLES);
            batchBand = c.band;
        }
        for (const Triangle& triangle : c.triangle) {
            glNormal3fv(triangle.normal);
            emitVertices(triangle);
        }
    }
    if (batchBand >= 0)
        glEnd();
    glEndList();
}

// LIST_TERRAIN draws every piece in order: the whole terrain.
void compileTerrain(const SimState& s)
{
    terrainLists.pieces = terrainPieces(s);
    const GLsizei count = GLsizei(terrainLists.pieces.size());
    terrainLists.firstList = FIRST_PIECE_LIST;
    for (GLsizei k = 0; k < count; ++k)
        compilePiece(s, terrainLists.pieces[k], terrainLists.firstList + k);
    glNewList(LIST_TERRAIN, GL_COMPILE);
    for (GLsizei k = 0; k < count; ++k)
        glCallList(terrainLists.firstList + k);
    glEndList();
}

void compileOcean(const SimState& s)
{
    static const float upward[3] = {0.0f, 0.0f, 1.0f};
    glNewList(LIST_OCEAN, GL_COMPILE);
    applyMaterial(oceanMaterial);
    glNormal3fv(upward);
    glRectf(float(s.Xocmin), float(s.Yocmin), float(s.Xocmax), float(s.Yocmax));
    glEndList();
}

}  // namespace

void drawTerrain(const SimState& s, const CameraView& view)
{
    if (!terrainLists.culling) {
        glCallList(LIST_TERRAIN);
        return;
    }
    const Frustum frustum = viewFrustum(view);
    const bool hideDrowned = oceanHidesDrownedCells(s, view);
    for (size_t k = 0; k < terrainLists.pieces.size(); ++k) {
        const TerrainPiece& piece = terrainLists.pieces[k];
        if (!(piece.drowned && hideDrowned) && !outsideView(frustum, piece))
            glCallList(terrainLists.firstList + GLuint(k));
    }
}

void setTerrainCulling(bool enabled) { terrainLists.culling = enabled; }

void buildSceneLists(const SimState& s)
{
    compileTerrain(s);
    compileOcean(s);
}

void buildNaveList(const SimState& s)
{
    glNewList(LIST_NAVES, GL_COMPILE);
    applyMaterial(naveMaterial);
    for (int k = 0; k < s.naves; ++k) {
        const Triangle triangle = naveTriangle(s.fleet[k]);
        glNormal3fv(triangle.normal);
        glBegin(GL_TRIANGLES);
        emitVertices(triangle);
        glEnd();
    }
    glEndList();
}
