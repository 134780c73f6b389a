/*
 * Fills the height grid from a text file, row by row, and collects what a checker needs to report.
 * readTerrain opens the file and hands it to readTerrainFrom, which passes each read through
 * noteRead and stops at the first value that was not delivered.
 */
#include "scenario/terrain.h"

#include "scenario/input_file.h"
#include "scenario/number_scan.h"

namespace {

bool overflowKept(const TerrainReading& reading)
{
    for (const HeightRead& height : reading.notable)
        if (height.read.delivered && !height.read.partial)
            return true;
    return false;
}

// Keeps a read the checker has something to say about: one that ends the
// reading, and the first height that does not fit an int (the others are
// counted).
void noteRead(TextCursor& cursor, long long i, long long j, ValueRead& read, TerrainReading& reading)
{
    const bool ends = !read.delivered || read.partial;
    if (!ends && read.taken < LONGEST_SURE_INT)
        return;
    keepWord(cursor, read);
    if (!ends && !intOverflows(read))
        return;
    if (!ends && overflowKept(reading))
        ++reading.overflowsNotKept;
    else
        reading.notable.push_back({i, j, read});
}

}  // namespace

TerrainReading readTerrainFrom(FILE* in, const char* fileName, SimState& s)
{
    TerrainReading reading;
    reading.fileName = fileName;
    reading.opened = in != nullptr;
    const long long rows = declaredSamplesX(s), columns = declaredSamplesY(s);
    // With no file or an empty extent nothing is read, and `rest` stays as constructed.
    if (!in || rows <= 0 || columns <= 0)
        return reading;
    reading.byteOrderMark = skipByteOrderMark(in);
    TextCursor cursor(in);
    for (long long i = 0; i < rows; ++i) {
        for (long long j = 0; j < columns; ++j) {
            int discarded = 0;
            // Samples outside the grid are still scanned, into a throwaway, so that the next value
            // belongs to the next sample: with 150 columns, row 1 starts at value 150, counted
            // from 0.
            int* target = (i < GRID_SIZE && j < GRID_SIZE) ? &s.heights[i][j] : &discarded;
            ValueRead read = readValue(cursor, [&](int& taken) { return scanInt(in, target, &taken); });
            // Copies what the target holds after the scan, whether or not a value was delivered.
            read.value = *target;
            noteRead(cursor, i, j, read, reading);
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
