#pragma once

#include "render/geometry.h"

// The colours of the scene as fixed-function lighting takes them, for both
// faces: diffuse, specular and shininess (the ambient is GL's default, 0.2,
// under a global ambient of 0.4). The renderer sets them (lists_gl.cpp); the
// window tests light a surface by them to check the lighting, and the
// reference frames (tests/golden) pin the colours themselves.
struct Material {
    float diffuse[4];
    float specular[4];
    float shininess;
};

// By height band, lowest first (geometry.h: grey, yellow, bright green, pale
// green, white).
inline constexpr Material TERRAIN_MATERIALS[BAND_COUNT] = {
    {{0.7f, 0.7f, 0.7f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, 60},
    {{0.8f, 0.8f, 0.3f, 1.0f}, {0.8f, 0.8f, 0.3f, 1.0f}, 50},
    {{0.4f, 1.0f, 0.3f, 1.0f}, {0.4f, 0.9f, 0.3f, 1.0f}, 40},
    {{0.5f, 0.9f, 0.5f, 1.0f}, {0.5f, 0.9f, 0.5f, 1.0f}, 70},
    {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 95},
};
inline constexpr Material OCEAN_MATERIAL = {{0.2f, 0.4f, 1.0f, 1.0f}, {0.3f, 0.5f, 0.9f, 1.0f}, 60};
// What shows where nothing is drawn: beyond the ocean's rectangle and the
// terrain, from any view (the window's clear colour).
inline constexpr float BACKGROUND_COLOUR[4] = {0.0f, 0.1f, 0.1f, 0.0f};
inline constexpr Material NAVE_MATERIAL = {{0.95f, 0.2f, 0.1f, 1.0f}, {0.95f, 0.2f, 0.1f, 1.0f}, 80};
