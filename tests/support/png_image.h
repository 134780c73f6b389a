#pragma once

#include <string>
#include <vector>

// An 8-bit RGB picture, row 0 at the top, as a window capture or a PNG file
// holds it.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // width * height * 3 bytes, row by row
};

// Reads a PNG file as 8-bit RGB (grey, palette and alpha are converted);
// false if it cannot be read.
bool readPng(const std::string& path, RgbImage& image);

bool writePng(const std::string& path, const RgbImage& image);
