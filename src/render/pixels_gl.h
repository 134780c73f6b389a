#pragma once

#include <vector>

// The frame drawn so far in the back buffer, before the swap: `width` x
// `height` pixels from the lower left corner, three bytes each, rows from the
// bottom up.
void readBackBuffer(int width, int height, std::vector<unsigned char>& rgb);
