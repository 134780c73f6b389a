#pragma once

// Conventions, for the whole program:
// - The world is measured in metres with z up; one terrain sample is one metre.
// - Angles and angular rates are degrees (rates in degrees per step); they become
//   radians only through toRadians().
// - Stored state is double, as are the scenario's reals once read. The values
//   handed to OpenGL (vertices, normals, materials, lights) and the camera
//   offsets are float, and so are the sines, cosines and rotation coefficients
//   of the flight step: the printed echo and step report depend on exactly those
//   roundings. Products that the numbers demand in extended precision use
//   Extended (scenario/extended.h): long double on x86, the same format done
//   in integer arithmetic elsewhere.
// - Heights and extents are int as read; anything derived from them that could
//   overflow an int (an extent, a coordinate, a normal) is computed as long long.

constexpr int MAX_NAVES = 20;
constexpr int GRID_SIZE = 100;
constexpr int NAME_SIZE = 32;  // terrain file name: 31 characters and a zero
constexpr double PI = 3.141592654;

struct Nave {
    double posicao[3];
    double orientacao[3];  // set-up angles A, B, C as read; never changed
    double direcao[3];
    double up[3];
    double roll;
    double pitch;
    double yaw;
    double vel;
};

struct SimState {
    // Written by the scenario reader (everything it reads, and direcao and up
    // from the angles), then by the flight step (posicao, direcao, up of the
    // current aircraft) and the controls (vel and the three rates).
    Nave fleet[MAX_NAVES];

    // Written by the scenario reader only.
    int naves;
    int Xocmin, Xocmax, Yocmin, Yocmax;
    int Xtemin, Xtemax, Ytemin, Ytemax;
    char arquivoTerreno[NAME_SIZE];

    // Written by the terrain reader only; heights[i][j] lies at
    // (Xtemin + i, Ytemin + j).
    int heights[GRID_SIZE][GRID_SIZE];

    // Written by the keys only (v, b and h).
    int naveCorrente;
    int cameraCorrente;  // chase distance in metres: 0, 50 or 100
    bool overlayShown;   // the instrument overlay over the scene

    // Written by the mouse buttons and the timer tick.
    int running = 1;
    int reportPending;

    // Written by the view set-up and every resize of the window.
    int windowWidth, windowHeight;

    // Written by the camera only, from the current aircraft: eye and look-at
    // point relative to it (left as they are while no aircraft is loaded).
    float eyeOffset[3];
    float centerOffset[3];
};

// Degrees to radians as every sine and cosine in the program takes them: both
// products in extended precision, then rounded to double.
double toRadians(double degrees);

// Sine and cosine of an angle in degrees, rounded to single precision as the
// set-up and the flight step use them.
float sinOfDegrees(double degrees);
float cosOfDegrees(double degrees);

// Number of samples along x and y that the grid actually holds: the declared
// extent, negative counted as none, limited to GRID_SIZE.
int keptSamplesX(const SimState& s);
int keptSamplesY(const SimState& s);

// Cells along x and y: one fewer than the kept samples, none for fewer than 2.
int terrainCellsX(const SimState& s);
int terrainCellsY(const SimState& s);

// Declared extent Xtemax - Xtemin (or the y one), without int overflow.
long long declaredSamplesX(const SimState& s);
long long declaredSamplesY(const SimState& s);
