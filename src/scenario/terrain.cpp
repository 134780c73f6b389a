#include "scenario/terrain.h"

#include "scenario/input_file.h"

static void warnIfBeyondGrid(const SimState& s)
{
    const long long rows = declaredSamplesX(s), columns = declaredSamplesY(s);
    if (rows > GRID_SIZE || columns > GRID_SIZE)
        warn("terreno de %lld x %lld amostras excede a grade de %d x %d; usadas as primeiras %d x %d",
             rows, columns, GRID_SIZE, GRID_SIZE, keptSamplesX(s), keptSamplesY(s));
}

void readTerrainFrom(FILE* in, const char* fileName, SimState& s)
{
    warnIfBeyondGrid(s);
    const long long rows = declaredSamplesX(s), columns = declaredSamplesY(s);
    if (!in || rows <= 0 || columns <= 0)
        return;
    for (long long i = 0; i < rows; ++i) {
        for (long long j = 0; j < columns; ++j) {
            int discarded;
            int* target = (i < GRID_SIZE && j < GRID_SIZE) ? &s.heights[i][j] : &discarded;
            if (std::fscanf(in, "%d ", target) != 1) {
                warn("%s: alturas ausentes ou invalidas a partir da linha %lld, valor %lld, de %lld x "
                     "%lld; as alturas restantes ficam 0",
                     fileName, i + 1, j + 1, rows, columns);
                return;
            }
        }
        std::fscanf(in, "\n");
    }
}

void readTerrain(SimState& s)
{
    FILE* in = openInputFile(s.arquivoTerreno, "o arquivo do terreno");
    readTerrainFrom(in, s.arquivoTerreno, s);
    if (in)
        std::fclose(in);
}
