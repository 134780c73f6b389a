/*
 * Builds a terrain of 2 x 2 samples, the maxima being exclusive: one cell.
 */
#include "support/sloped_cell.h"

std::unique_ptr<SimState> slopedCell()
{
    auto s = std::make_unique<SimState>();
    s->Xtemin = 10, s->Xtemax = 12, s->Ytemin = 20, s->Ytemax = 22;
    s->heights[0][0] = 0, s->heights[1][0] = 10, s->heights[0][1] = 4, s->heights[1][1] = 20;
    return s;
}
