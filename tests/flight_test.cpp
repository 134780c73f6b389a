/*
 * Checks the flight step and the camera against values worked out separately. The step tests build
 * a state, call stepNave and compare the aircraft's position, direction and up vector with
 * hand-made rows or with rotation matrices multiplied here in long double. The camera tests do the
 * same for computeCamera, which stores its offsets in the state, and placeCamera, which only
 * returns them. Where the result is a known float or an exact sum the comparison is exact;
 * elsewhere a tolerance covers single-precision rounding.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "flight/camera.h"
#include "flight/step.h"

namespace {

using Vec = std::array<long double, 3>;
using Mat = std::array<Vec, 3>;  // rows

Mat multiply(const Mat& a, const Mat& b)
{
    Mat r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r[i][j] += a[i][k] * b[k][j];
    return r;
}

long double radians(double degrees) { return degrees * 3.14159265358979323846L / 180; }

Mat rx(double d)
{
    const long double c = std::cos(radians(d)), s = std::sin(radians(d));
    return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}
Mat ry(double d)
{
    const long double c = std::cos(radians(d)), s = std::sin(radians(d));
    return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}
Mat rz(double d)
{
    const long double c = std::cos(radians(d)), s = std::sin(radians(d));
    return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

// The step described in body axes: forward = D, right = D x U, down = -U;
// `bodyRotation` is the turn expressed in those axes.
void turnInBodyAxes(const double* d, const double* u, const Mat& bodyRotation, Vec& newD, Vec& newU)
{
    const Vec forward = {d[0], d[1], d[2]};
    // For level flight north, D = (0, 1, 0) and U = (0, 0, 1) give right = (1, 0, 0), east.
    const Vec right = {d[1] * u[2] - d[2] * u[1], d[2] * u[0] - d[0] * u[2], d[0] * u[1] - d[1] * u[0]};
    const Vec down = {-u[0], -u[1], -u[2]};
    for (int c = 0; c < 3; ++c) {
        // Column 0 of the rotation is the new forward axis in the old body axes, and column 2 the
        // new down axis, hence the minus sign for up. With rz(90) column 0 is (0, 1, 0), so the
        // new direction is the old right.
        newD[c] = forward[c] * bodyRotation[0][0] + right[c] * bodyRotation[1][0] + down[c] * bodyRotation[2][0];
        newU[c] = -(forward[c] * bodyRotation[0][2] + right[c] * bodyRotation[1][2] + down[c] * bodyRotation[2][2]);
    }
}

// One aircraft facing +y with +z up, at the given rates in degrees per step. Speed, position and
// camera are left at their initial values for the test to set.
std::unique_ptr<SimState> levelNorth(double roll, double pitch, double yaw)
{
    auto s = std::make_unique<SimState>();
    s->naves = 1;
    Nave& n = s->fleet[0];
    n.direcao[1] = 1;
    n.up[2] = 1;
    n.roll = roll, n.pitch = pitch, n.yaw = yaw;
    return s;
}

// The rows fix the signs: positive yaw turns north towards east, positive pitch raises the nose,
// and positive roll tips the up vector towards east.
TEST(Step, WorkedCasesFromLevelFlightNorth)
{
    // The cosine of 90 degrees in radians is a tiny nonzero number, and the step keeps its frame
    // in float precision. Rounding the expected value the same way lets the yaw row demand
    // equality with tolerance 0.
    const double c90 = double(float(std::cos(toRadians(90))));
    const double s10 = std::sin(10 * M_PI / 180), c10 = std::cos(10 * M_PI / 180);
    struct Row {
        double direcao[3];
        double up[3];
        double roll, pitch, yaw;
        double tolerance;
    };
    const Row rows[] = {
        {{0, 1, 0}, {0, 0, 1}, 0, 0, 0, 0},
        {{1, c90, 0}, {0, 0, 1}, 0, 0, 90, 0},
        {{0, c10, s10}, {0, -s10, c10}, 0, 10, 0, 1e-7},
        {{0, 1, 0}, {s10, 0, c10}, 10, 0, 0, 1e-7},
        {{std::sin(0.2), std::cos(0.2), 0}, {0, 0, 1}, 0, 0, 0.2 * 180 / M_PI, 1e-7},
    };
    for (const Row& row : rows) {
        auto s = levelNorth(row.roll, row.pitch, row.yaw);
        stepNave(*s, 0);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(row.direcao[c], s->fleet[0].direcao[c], row.tolerance)
                << row.roll << " " << row.pitch << " " << row.yaw << " c" << c;
            EXPECT_NEAR(row.up[c], s->fleet[0].up[c], row.tolerance)
                << row.roll << " " << row.pitch << " " << row.yaw << " c" << c;
        }
    }
}

// The first step goes north, y from 20 to 25, although the yaw rate is 90; the turn only shows in
// the second step, which goes east, x from 10 to 15.
TEST(Step, MovesAlongTheDirectionBeforeTurning)
{
    auto s = levelNorth(0, 0, 90);
    Nave& n = s->fleet[0];
    n.vel = 5;
    n.posicao[0] = 10, n.posicao[1] = 20, n.posicao[2] = 30;
    stepNave(*s, 0);
    EXPECT_EQ(10.0, n.posicao[0]);
    EXPECT_EQ(25.0, n.posicao[1]);
    EXPECT_EQ(30.0, n.posicao[2]);
    stepNave(*s, 0);
    EXPECT_EQ(15.0, n.posicao[0]);
}

TEST(Step, NoRatesRoundTheFrameToSinglePrecisionOnce)
{
    // A unit, perpendicular frame none of whose components is a float.
    const double a = 0.1, b = std::sqrt(1 - 0.01);
    auto s = std::make_unique<SimState>();
    Nave& n = s->fleet[0];
    const double direcao[3] = {a * 0.6, b, a * 0.8};
    const double up[3] = {-b * 0.6, a, -b * 0.8};
    std::memcpy(n.direcao, direcao, sizeof direcao);
    std::memcpy(n.up, up, sizeof up);
    stepNave(*s, 0);
    for (int c = 0; c < 3; ++c) {
        // Shows that the input is not already a float value; otherwise the next check would pass
        // without any rounding having happened.
        EXPECT_NE(direcao[c], double(float(direcao[c])));
        EXPECT_EQ(double(float(direcao[c])), n.direcao[c]) << c;
        EXPECT_NE(up[c], double(float(up[c])));
        EXPECT_EQ(double(float(up[c])), n.up[c]) << c;
    }
    const Nave once = n;
    // Rounding a float value to float changes nothing, so a second step without rates must leave
    // the whole record byte for byte the same. A drift here would add up over a long flight.
    stepNave(*s, 0);
    EXPECT_EQ(0, std::memcmp(&once, &n, sizeof n));
}

// Rates and speed are set but the direction and up vectors are zero. Scaling such a frame to unit
// length must not divide by zero and leave NaN in the record.
TEST(Step, ZeroRecordStaysZero)
{
    SimState s{};
    s.fleet[0].roll = 3, s.fleet[0].pitch = 2, s.fleet[0].yaw = 1, s.fleet[0].vel = 9;
    stepNave(s, 0);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(0.0, s.fleet[0].posicao[c]);
        EXPECT_EQ(0.0, s.fleet[0].direcao[c]);
        EXPECT_EQ(0.0, s.fleet[0].up[c]);
    }
}

TEST(Step, OrderOfTheThreeTurnsIsRollOfYawOfPitchInBodyAxes)
{
    // Three different nonzero angles, so that the six orders give different directions. They
    // cannot shrink much: swapping just yaw and pitch moves the direction by only about 0.0012,
    // close above the 1e-3 the wrong orders must exceed.
    auto s = levelNorth(7, -4, 11);
    stepNave(*s, 0);
    const double d[3] = {0, 1, 0}, u[3] = {0, 0, 1};
    const Mat orders[] = {
        multiply(rx(7), multiply(rz(11), ry(-4))),  // the one the program flies
        multiply(rx(7), multiply(ry(-4), rz(11))),
        multiply(rz(11), multiply(rx(7), ry(-4))),
        multiply(rz(11), multiply(ry(-4), rx(7))),
        multiply(ry(-4), multiply(rx(7), rz(11))),
        multiply(ry(-4), multiply(rz(11), rx(7))),
    };
    for (size_t k = 0; k < std::size(orders); ++k) {
        Vec newD, newU;
        turnInBodyAxes(d, u, orders[k], newD, newU);
        double worst = 0;
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, double(std::fabs(newD[c] - s->fleet[0].direcao[c])));
        // Only the first order has to match, in both direction and up; the others are told apart
        // by direction alone.
        if (k == 0) {
            EXPECT_LT(worst, 1e-6);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(double(newU[c]), s->fleet[0].up[c], 1e-6);
        } else {
            EXPECT_GT(worst, 1e-3) << "order " << k;
        }
    }
}

TEST(Step, OnlyTheCurrentAircraftMoves)
{
    auto s = levelNorth(0, 0, 0);
    s->naves = 2;
    s->fleet[0].vel = 3;
    s->fleet[1] = s->fleet[0];
    s->naveCorrente = 1;
    stepNave(*s, 1);
    EXPECT_EQ(0.0, s->fleet[0].posicao[1]);
    EXPECT_EQ(3.0, s->fleet[1].posicao[1]);
}

// stepNave is given aircraft 0 while naveCorrente is 1. Aircraft 1 therefore flies its 7 north and
// keeps its heading despite its yaw rate, and aircraft 0 turns east without flying its 4.
TEST(Step, TranslationActsOnTheCurrentAircraftAndRotationOnTheOneGiven)
{
    auto s = levelNorth(0, 0, 90);
    s->naves = 2;
    s->fleet[1] = s->fleet[0];
    s->fleet[0].vel = 4;
    s->fleet[1].vel = 7;
    s->naveCorrente = 1;
    stepNave(*s, 0);
    const double c90 = double(float(std::cos(toRadians(90))));
    const double expected[][2][3] = {
        // posicao, direcao
        {{0, 0, 0}, {1, c90, 0}},
        {{0, 7, 0}, {0, 1, 0}},
    };
    for (int k = 0; k < 2; ++k)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(expected[k][0][c], s->fleet[k].posicao[c]) << k << " " << c;
            EXPECT_EQ(expected[k][1][c], s->fleet[k].direcao[c]) << k << " " << c;
        }
}

// Float rounding is up to about 3e-8 per component near 1, so errors that merely added up over a
// million steps could reach 0.03. The 1e-5 bound holds only if the step keeps correcting the
// frame.
TEST(Step, FrameStaysUnitAndPerpendicularOverAMillionSteps)
{
    for (double pitchAndYaw : {2.5, -2.5}) {
        auto s = levelNorth(3, pitchAndYaw, -pitchAndYaw);
        s->fleet[0].vel = 50;
        double worst = 0;
        for (int step = 0; step < 1000000; ++step) {
            stepNave(*s, 0);
            const double* d = s->fleet[0].direcao;
            const double* u = s->fleet[0].up;
            const double dd = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            const double uu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
            const double du = d[0] * u[0] + d[1] * u[1] + d[2] * u[2];
            worst = std::max({worst, std::fabs(dd - 1), std::fabs(uu - 1), std::fabs(du)});
            ASSERT_FALSE(std::isnan(worst)) << "step " << step;
        }
        EXPECT_LT(worst, 1e-5);
        EXPECT_TRUE(std::isfinite(s->fleet[0].posicao[0]));
    }
}

struct CameraRow {
    double eye[3];  // relative to the aircraft
    double center[3];
    int cameraCorrente;
};

// A positive cameraCorrente is a chase distance: 50 puts the eye 50 behind and 50 above, looking
// at a point halfway to the aircraft. Zero and negative values both give the cockpit, with the eye
// at the aircraft and the centre one direction vector ahead.
TEST(Camera, CockpitAndChaseInLevelFlightNorth)
{
    const CameraRow rows[] = {
        {{0, 0, 0}, {0, 1, 0}, 0},
        {{0, -50, 50}, {0, -25, 25}, 50},
        {{0, -100, 100}, {0, -50, 50}, 100},
        {{0, 0, 0}, {0, 1, 0}, -50},
    };
    for (const CameraRow& row : rows) {
        auto s = levelNorth(0, 0, 0);
        // These coordinates and the offsets are exact in binary, so the sums below can be compared
        // for equality.
        s->fleet[0].posicao[0] = 1000.25, s->fleet[0].posicao[1] = -20, s->fleet[0].posicao[2] = 300;
        s->cameraCorrente = row.cameraCorrente;
        const CameraView view = computeCamera(*s);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(s->fleet[0].posicao[c] + row.eye[c], view.eye[c]) << row.cameraCorrente;
            EXPECT_EQ(s->fleet[0].posicao[c] + row.center[c], view.center[c]) << row.cameraCorrente;
            EXPECT_EQ(s->fleet[0].up[c], view.up[c]);
            EXPECT_EQ(float(row.eye[c]), s->eyeOffset[c]);
        }
    }
}

TEST(Camera, PlacingTheCameraLeavesTheStateAlone)
{
    auto s = levelNorth(0, 0, 0);
    s->cameraCorrente = 50;
    // Marker values that differ from the chase offsets 0 and 25 in those places, so that a write
    // by placeCamera would show.
    s->eyeOffset[0] = 7, s->centerOffset[2] = -7;
    const CameraPlacement placement = placeCamera(*s);
    const float chaseEye[3] = {0, -50, 50}, chaseCenter[3] = {0, -25, 25};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(chaseEye[c], placement.eyeOffset[c]);
        EXPECT_EQ(chaseCenter[c], placement.centerOffset[c]);
    }
    EXPECT_EQ(7.0f, s->eyeOffset[0]);
    EXPECT_EQ(-7.0f, s->centerOffset[2]);
    // Without aircraft the offsets stay as they were, and storing them keeps them.
    s->naves = 0;
    computeCamera(*s);
    EXPECT_EQ(7.0f, s->eyeOffset[0]);
    EXPECT_EQ(-7.0f, s->centerOffset[2]);
}

TEST(Camera, OffsetsAreSinglePrecision)
{
    auto s = levelNorth(0, 0, 0);
    s->fleet[0].direcao[1] = 0.1;  // not a float value
    s->fleet[0].posicao[1] = 0.5;
    s->cameraCorrente = 0;
    const CameraView view = computeCamera(*s);
    // In the cockpit the centre offset is the direction itself. As a float, 0.1 is about 1.5e-9
    // too large, and the double sum keeps that difference.
    EXPECT_EQ(0.5 + double(0.1f), view.center[1]);
    EXPECT_NE(0.5 + 0.1, view.center[1]);
}

TEST(Camera, NoAircraftLooksDownOnTheScenery)
{
    SimState s{};
    s.Xocmin = -200, s.Xocmax = 200, s.Yocmin = -100, s.Yocmax = 100;
    s.Xtemin = 0, s.Xtemax = 100, s.Ytemin = 0, s.Ytemax = 100;
    const CameraView view = computeCamera(s);
    // The eye stands over the middle of the Xoc and Yoc ranges, which is 0; the Xte and Yte ranges
    // have their middle at 50.
    EXPECT_EQ(0.0, view.eye[0]);
    EXPECT_EQ(0.0, view.eye[1]);
    EXPECT_GT(view.eye[2], 100.0);
    EXPECT_LT(view.eye[2], 2000.0);
    EXPECT_EQ(0.0, view.center[2]);
    // Up is +y here because the view runs down the z axis, and an up vector parallel to the line
    // of sight defines no orientation.
    EXPECT_EQ(1.0, view.up[1]);
    for (double v : {view.eye[0], view.eye[1], view.eye[2], view.center[0], view.center[1]})
        EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
