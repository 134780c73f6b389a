#include "scenario/terrain.h"

#include "scenario/input_file.h"
#include "scenario/number_scan.h"

namespace {

// A read the checker may have something to say about; a long number is kept
// for it to compare with the int delivered.
bool notable(const ValueRead& read)
{
    return !read.delivered || read.partial || read.taken >= LONGEST_SURE_INT;
}

}  // namespace

TerrainReading readTerrainFrom(FILE* in, const char* fileName, SimState& s)
{
    TerrainReading reading;
    reading.fileName = fileName;
    reading.opened = in != nullptr;
    const long long rows = declaredSamplesX(s), columns = declaredSamplesY(s);
    if (!in || rows <= 0 || columns <= 0)
        return reading;
    TextCursor cursor(in);
    for (long long i = 0; i < rows; ++i) {
        for (long long j = 0; j < columns; ++j) {
            int discarded = 0;
            int* target = (i < GRID_SIZE && j < GRID_SIZE) ? &s.heights[i][j] : &discarded;
            ValueRead read = readValue(cursor, [&](int& taken) { return scanInt(in, target, &taken); });
            read.value = *target;
            if (notable(read)) {
                keepWord(cursor, read);
                reading.notable.push_back({i, j, read});
            }
            if (!read.delivered)
                return reading;
            ++reading.delivered;
        }
    }
    reading.rest = restOfFile(cursor);
    return reading;
}

TerrainReading readTerrain(SimState& s)
{
    std::string problem;
    FILE* in = openQuietly(s.arquivoTerreno, problem);
    TerrainReading reading = readTerrainFrom(in, s.arquivoTerreno, s);
    reading.openProblem = problem;
    if (in)
        std::fclose(in);
    return reading;
}
