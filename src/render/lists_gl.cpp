#include "render/lists_gl.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <vector>

#include "render/geometry.h"
#include "render/materials.h"
#include "render/terrain_pieces.h"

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

namespace {

// The terrain for the frames: every cell's six vertices in one buffer, in
// the cells' numbering, the pieces it is cut into, and the depth buffer's
// bits, which decide whether a frame may leave pieces out.
struct TerrainArrays {
    std::vector<TerrainPiece> pieces;
    TerrainRelief relief;
    GLuint buffer = 0;
    int depthBits = 0;
};
TerrainArrays terrainArrays;

constexpr int VERTICES_PER_CELL = 6;
constexpr int FLOATS_PER_VERTEX = 6;  // position, then normal
constexpr GLsizei VERTEX_STRIDE = FLOATS_PER_VERTEX * sizeof(float);

// Cells go in row order, as one triangle batch per run of cells of the same
// band, with the material set only where the band changes. Setting it again
// for every triangle changes nothing on screen, but on a software renderer
// those repeated changes cost most of the frame.
void compileTerrainList(const SimState& s)
{
    glNewList(LIST_TERRAIN, GL_COMPILE);
    int batchBand = -1;
    for (int i = 0; i < terrainCellsX(s); ++i)
        for (int j = 0; j < terrainCellsY(s); ++j) {
            const TerrainCell c = terrainCell(s, i, j);
            if (c.band != batchBand) {
                if (batchBand >= 0)
                    glEnd();
                applyMaterial(TERRAIN_MATERIALS[c.band]);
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

void fillTerrainBuffer(const SimState& s)
{
    std::vector<float> vertices;
    vertices.reserve(size_t(terrainCellsX(s)) * terrainCellsY(s) * VERTICES_PER_CELL * FLOATS_PER_VERTEX);
    for (int cell = 0; cell < terrainCellsX(s) * terrainCellsY(s); ++cell) {
        const CellPosition at = cellPosition(s, cell);
        for (const Triangle& triangle : terrainCell(s, at.i, at.j).triangle)
            for (const float* vertex : triangle.vertex) {
                vertices.insert(vertices.end(), vertex, vertex + 3);
                vertices.insert(vertices.end(), triangle.normal, triangle.normal + 3);
            }
    }
    if (terrainArrays.buffer == 0)
        glGenBuffers(1, &terrainArrays.buffer);
    glBindBuffer(GL_ARRAY_BUFFER, terrainArrays.buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// LIST_TERRAIN holds the whole terrain; the frames draw from the buffer
// where the culling holds.
void compileTerrain(const SimState& s, int depthBits)
{
    terrainArrays.depthBits = depthBits;
    terrainArrays.pieces = terrainPieces(s);
    terrainArrays.relief = terrainRelief(s);
    compileTerrainList(s);
    fillTerrainBuffer(s);
}

void drawBatches(const std::vector<TerrainBatch>& batches)
{
    glBindBuffer(GL_ARRAY_BUFFER, terrainArrays.buffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, VERTEX_STRIDE, nullptr);
    glNormalPointer(GL_FLOAT, VERTEX_STRIDE, reinterpret_cast<const void*>(3 * sizeof(float)));
    int appliedBand = -1;
    for (const TerrainBatch& batch : batches) {
        if (batch.band != appliedBand)
            applyMaterial(TERRAIN_MATERIALS[batch.band]);
        appliedBand = batch.band;
        glDrawArrays(GL_TRIANGLES, batch.firstCell * VERTICES_PER_CELL, batch.cellCount * VERTICES_PER_CELL);
    }
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void compileOcean(const SimState& s)
{
    static const float upward[3] = {0.0f, 0.0f, 1.0f};
    glNewList(LIST_OCEAN, GL_COMPILE);
    applyMaterial(OCEAN_MATERIAL);
    glNormal3fv(upward);
    glRectf(float(s.Xocmin), float(s.Yocmin), float(s.Xocmax), float(s.Yocmax));
    glEndList();
}

}  // namespace

float terrainBandColour(int band, int channel)
{
    const Material& material = band >= 0 && band < BAND_COUNT ? TERRAIN_MATERIALS[band] : OCEAN_MATERIAL;
    return channel >= 0 && channel < 3 ? material.diffuse[channel] : 0.0f;
}

int depthBufferBits()
{
    GLint bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    return bits;
}

void drawTerrain(const FrameDescription& frame)
{
    if (cullingHolds(frame.projection, terrainArrays.depthBits))
        drawBatches(terrainBatches(*frame.world, terrainArrays.relief, terrainArrays.pieces, frame.view,
                                   frame.projection, frame.windowWidth, frame.windowHeight));
    else
        glCallList(LIST_TERRAIN);
}

void buildSceneLists(const SimState& s, int depthBits)
{
    compileTerrain(s, depthBits);
    compileOcean(s);
}

void buildNaveList(const SimState& s)
{
    glNewList(LIST_NAVES, GL_COMPILE);
    applyMaterial(NAVE_MATERIAL);
    for (int k = 0; k < s.naves; ++k) {
        const Triangle triangle = naveTriangle(s.fleet[k]);
        glNormal3fv(triangle.normal);
        glBegin(GL_TRIANGLES);
        emitVertices(triangle);
        glEnd();
    }
    glEndList();
}
