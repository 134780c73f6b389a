#include "tools/heightmap.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// A side of `cells` cells over `samples` samples, in units of 1/cells of a
// sample: sample k covers [k * cells, (k + 1) * cells) and cell c covers
// [c * samples, (c + 1) * samples). As a cell is at least one sample wide, a
// sample overlaps one cell or two neighbours.
struct Share {
    int cell[2];
    long long part[2];
};

Share shareOf(int sample, int samples, int cells)
{
    const long long begin = (long long)sample * cells, end = begin + cells;
    const int first = int(begin / samples);
    const long long firstEnd = (long long)(first + 1) * samples;
    if (end <= firstEnd)
        return {{first, first}, {cells, 0}};
    return {{first, first + 1}, {firstEnd - begin, end - firstEnd}};
}

// The reduced side keeping the aspect, rounded half up, at least one cell.
int reducedSide(int side, int longest, int maxSide)
{
    const long long cells = (2LL * side * maxSide + longest) / (2LL * longest);
    return int(std::max(1LL, cells));
}

const char* SCENARIO_LAYOUT =
    "%lld %lld\n"
    "%lld %lld\n"
    "0 %d\n"
    "0 %d\n"
    "%s\n"
    "1\n"
    "%g %lld %lld 90 0 0 0.25\n";

}  // namespace

std::string startHeightmap(int sourceWidth, int sourceHeight, const SizeLimit& limit, const char* noun,
                           const char* unit, Heightmap& map)
{
    const int longest = std::max(sourceWidth, sourceHeight);
    if (longest > limit.maxSide && !limit.reduce) {
        const std::string side = std::to_string(limit.maxSide);
        return std::string(noun) + " de " + std::to_string(sourceWidth) + " x " + std::to_string(sourceHeight) +
               " " + unit + "; cabem no maximo " + side + " x " + side + ": reduza com --size " + side;
    }
    map.sourceWidth = sourceWidth;
    map.sourceHeight = sourceHeight;
    map.width = longest > limit.maxSide ? reducedSide(sourceWidth, longest, limit.maxSide) : sourceWidth;
    map.height = longest > limit.maxSide ? reducedSide(sourceHeight, longest, limit.maxSide) : sourceHeight;
    map.sums.assign(size_t(map.width) * map.height, 0.0);
    map.weights.assign(size_t(map.width) * map.height, 0.0);
    return "";
}

void addSample(Heightmap& map, int column, int row, double value)
{
    const Share across = shareOf(column, map.sourceWidth, map.width);
    const Share down = shareOf(row, map.sourceHeight, map.height);
    for (int a = 0; a < 2; ++a)
        for (int d = 0; d < 2; ++d) {
            const double weight = double(across.part[a] * down.part[d]);
            if (weight == 0)
                continue;
            const size_t cell = size_t(down.cell[d]) * map.width + across.cell[a];
            map.sums[cell] += weight * value;
            map.weights[cell] += weight;
        }
}

std::string incompleteData(long long read, const Heightmap& map, const char* unit)
{
    return "dados incompletos: o arquivo acaba depois de " + std::to_string(read) + " de " +
           std::to_string((long long)map.sourceWidth * map.sourceHeight) + " " + unit + " (" +
           std::to_string(map.sourceWidth) + " x " + std::to_string(map.sourceHeight) + ")";
}

std::string terrainHeights(const Heightmap& map, double scale, double offset, TerrainHeights& terrain)
{
    terrain.xCount = map.width;
    terrain.yCount = map.height;
    terrain.metres.assign(size_t(map.width) * map.height, 0);
    for (int column = 0; column < map.width; ++column)
        for (int row = 0; row < map.height; ++row) {
            const size_t cell = size_t(row) * map.width + column;
            int& metres = terrain.metres[size_t(column) * map.height + (map.height - 1 - row)];
            if (map.weights[cell] == 0) {
                metres = NO_DATA_HEIGHT;
                continue;
            }
            const double sample = map.sums[cell] / map.weights[cell];
            const double rounded = std::round(offset + scale * sample / map.fullScale);
            if (!(rounded >= INT_MIN && rounded <= INT_MAX)) {
                char problem[160];
                std::snprintf(problem, sizeof problem,
                              "a altura %g m (coluna %d, linha %d) fica fora do que o terreno guarda (%d a %d)",
                              rounded, column + 1, row + 1, INT_MIN, INT_MAX);
                return problem;
            }
            metres = int(rounded);
        }
    return "";
}

void writeTerrain(const TerrainHeights& terrain, FILE* out)
{
    for (int x = 0; x < terrain.xCount; ++x) {
        for (int y = 0; y < terrain.yCount; ++y)
            std::fprintf(out, "%d ", terrain.metres[size_t(x) * terrain.yCount + y]);
        std::fputc('\n', out);
    }
}

void writeScenario(const TerrainHeights& terrain, const char* terrainFileName, FILE* out)
{
    // From twice the terrain's side plus 40 m away and 15 m above its top,
    // the top lies at most 20 degrees below the level line of sight, within
    // the view's 25, and the terrain spans a good part of the window's
    // width. The ocean reaches twice as far, so the aircraft starts over it.
    const long long side = std::max(terrain.xCount, terrain.yCount);
    const long long distance = 2 * side + 40, margin = 2 * distance;
    long long top = 0;
    for (int metres : terrain.metres)
        top = std::max<long long>(top, metres);
    std::fprintf(out, SCENARIO_LAYOUT, -margin, terrain.xCount + margin, -margin, terrain.yCount + margin,
                 terrain.xCount, terrain.yCount, terrainFileName, (terrain.xCount - 1) / 2.0, -distance,
                 top + 15);
}
