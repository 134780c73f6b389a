#pragma once

#include <cstdio>
#include <string>
#include <vector>

// A grayscale image as read from a PGM file, row 0 at the top.
struct GrayImage {
    int width = 0;
    int height = 0;
    int maxValue = 0;
    std::vector<int> pixels;  // row by row
};

// Reads a PGM file, plain (P2) or raw (P5, one or two bytes a sample), of at
// most maxSide x maxSide pixels. Returns an empty string on success, else what
// is wrong with the file.
std::string readPgm(FILE* in, int maxSide, GrayImage& image);

// Writes the image as a terrain height file: black is `offset` metres and
// full white `offset + scale`, rounded to whole metres. The image's columns
// run along x and its rows along y with north at the top, so that the file's
// first row is the image's left column read from the bottom up.
void writeTerrain(const GrayImage& image, double scale, double offset, FILE* out);
