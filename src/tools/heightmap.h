#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "scenario/state.h"

// How large a heightmap may be: at most maxSide samples a side, and a larger
// one is refused unless `reduce` asks to average it down to that size.
struct SizeLimit {
    int maxSide = GRID_SIZE;
    bool reduce = false;
};

// The samples of a heightmap, averaged over a grid of cells as they are read
// so that a large image never has to be held whole. The source's samples run
// west to east along a row and its rows from north to south; so do the cells.
// When no reduction is needed each cell is exactly one sample.
struct Heightmap {
    bool inMetres = false;   // an elevation grid; else an image
    double fullScale = 1;    // the sample value of full white; 1 for metres
    int sourceWidth = 0, sourceHeight = 0;
    int width = 0, height = 0;   // cells
    std::vector<double> sums;     // per cell, row by row: sum of weight * sample
    std::vector<double> weights;  // per cell; 0 where no sample had data
};

// Sizes the grid of cells for a source of the given size. A source within
// the limit keeps its size; a larger one is reduced keeping its aspect, or,
// when the limit does not allow that, refused with the reason ("imagem de
// 1025 x 1025 pixels; ..."), `noun` and `unit` naming the source's kind.
std::string startHeightmap(int sourceWidth, int sourceHeight, const SizeLimit& limit, const char* noun,
                           const char* unit, Heightmap& map);

// Adds the sample at (column, row) of the source to the cells it overlaps,
// weighted by the area it shares with each. A sample that has no data is
// simply not added.
void addSample(Heightmap& map, int column, int row, double value);

// What a reader says when the file ends after `read` of the source's samples.
std::string incompleteData(long long read, const Heightmap& map, const char* unit);

// Reads a heightmap, telling its format from its first bytes: PGM (P2 or P5,
// 8 or 16 bits), grayscale PNG or an ESRI ASCII grid. Returns an empty string
// on success, else where the file is wrong and why.
std::string readHeightmap(FILE* in, const SizeLimit& limit, Heightmap& map);
std::string readPgm(FILE* in, const SizeLimit& limit, Heightmap& map);
std::string readPng(FILE* in, const SizeLimit& limit, Heightmap& map);
std::string readEsriGrid(FILE* in, const SizeLimit& limit, Heightmap& map);

// Where an elevation grid has no data, the terrain lies this far under the
// ocean's surface.
constexpr int NO_DATA_HEIGHT = -10;

// A terrain height file's grid: x runs along the source's columns and y along
// its rows from the south up, `metres` x-major as the file holds it.
struct TerrainHeights {
    int xCount = 0, yCount = 0;
    std::vector<int> metres;
};

// Each cell's height: `offset + scale * sample / fullScale` to the nearest
// metre (halves away from zero), NO_DATA_HEIGHT where the cell has no data.
// Fails, saying which height, when one would not fit the file's integers.
std::string terrainHeights(const Heightmap& map, double scale, double offset, TerrainHeights& terrain);

// The terrain height file: one line per x, the y values separated by spaces.
void writeTerrain(const TerrainHeights& terrain, FILE* out);

// A scenario that flies the terrain at once: the terrain at the origin, an
// ocean well around it and one aircraft south of it, heading north towards
// it in level flight above its highest point.
void writeScenario(const TerrainHeights& terrain, const char* terrainFileName, FILE* out);
