#pragma once

#include "render/geometry.h"
#include "scenario/state.h"

// Display list numbers.
constexpr int LIST_OCEAN = 1;
constexpr int LIST_TERRAIN = 2;
constexpr int LIST_NAVES = 3;

struct Material {
    float diffuse[4];
    float specular[4];
    float shininess;
};

extern const Material terrainMaterials[BAND_COUNT];
extern const Material oceanMaterial;
extern const Material naveMaterial;

// Sets a material for both faces: diffuse, specular, shininess.
void applyMaterial(const Material& material);

// The three vertices, inside a glBegin(GL_TRIANGLES) pair.
void emitVertices(const Triangle& triangle);

// Compiles the terrain, then the ocean; once, at start-up.
void buildSceneLists(const SimState& s);

// Recompiles the aircraft list from the fleet as it is now.
void buildNaveList(const SimState& s);
