#pragma once

#include <vector>

#include "browser_gl/triangles_gl.h"

namespace web {

// While a display list is being recorded, keeps `triangles` as its next step
// and says so; outside one, says that they are to be drawn now.
bool keepInList(const std::vector<Vertex>& triangles);

}  // namespace web
