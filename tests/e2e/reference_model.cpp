/*
 * Predicts the printed text of a flight by holding each aircraft's position, vectors and rates and
 * appending lines to one string. The constructor parses the scenario, derives the vectors from the
 * angles and writes the load echo. After that the event methods change the state; a key press or a
 * paused left release ends in a step, which moves the current aircraft and then turns it. The
 * order of calls matters, since a step starts from the rounded values the one before it left.
 */
#include "e2e/reference_model.h"

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

using X = long double;

// Degrees to radians with the program's value of pi, both products extended.
double radians(double degrees) { return double(X(degrees) * 3.141592654 * (1.0L / 180.0L)); }
float sinF(double degrees) { return float(std::sin(radians(degrees))); }
float cosF(double degrees) { return float(std::cos(radians(degrees))); }

// Angles (90, 0, 0) give sA = cB = cC = 1 with cA, sB and sC at or near 0, so direcao comes out as
// (0, 1, 0) and up as (0, 0, 1).
void setUp(ReferenceRun::Nave& n)
{
    const float sA = sinF(n.orientacao[0]), sB = sinF(n.orientacao[1]), sC = sinF(n.orientacao[2]);
    const float cA = cosF(n.orientacao[0]), cB = cosF(n.orientacao[1]), cC = cosF(n.orientacao[2]);
    n.direcao[0] = double(-X(cA) * sB * cC - X(sC) * sA);
    n.direcao[1] = double(-X(sC) * sB * cA + X(cC) * sA);
    n.direcao[2] = double(-X(cA) * cB);
    n.up[0] = double(X(cC) * sB * sA - X(sC) * cA);
    n.up[1] = double(X(sA) * sB * sC + X(cC) * cA);
    n.up[2] = double(X(sA) * cB);
}

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The program keeps the frame unit and perpendicular: once a length or the
// dot product is off by more than 2e-6, direcao is normalised and up made
// perpendicular to it and normalised.
void keepOrthonormal(double* d, double* u)
{
    // dd and uu are squared lengths, so a tolerance of 2e-6 on them lets a length itself drift by
    // about 1e-6.
    const double dd = dot(d, d), uu = dot(u, u), du = dot(d, u);
    if (std::fabs(dd - 1) <= 2e-6 && std::fabs(uu - 1) <= 2e-6 && std::fabs(du) <= 2e-6)
        return;
    // The negated form also returns on NaN. A zero vector, as in the placeholder aircraft, stays
    // zero instead of being divided by its length.
    if (!(dd > 0 && uu > 0 && std::isfinite(dd) && std::isfinite(uu)))
        return;
    const double dl = std::sqrt(dd);
    for (int c = 0; c < 3; ++c)
        d[c] /= dl;
    // The projection is right only for a direcao of unit length, so it has to follow the division
    // above.
    const double along = dot(u, d);
    for (int c = 0; c < 3; ++c)
        u[c] -= along * d[c];
    const double ul = std::sqrt(dot(u, u));
    if (ul > 0)
        for (int c = 0; c < 3; ++c)
            u[c] /= ul;
}

// The rates are degrees per step. With yaw and roll 0, m4 = -sP and m6 = cP, so direcao becomes cP
// * direcao + sP * up: a positive pitch lifts the nose.
void turn(ReferenceRun::Nave& n)
{
    const float sP = sinF(n.pitch), sY = sinF(n.yaw), sR = sinF(n.roll);
    const float cP = cosF(n.pitch), cY = cosF(n.yaw), cR = cosF(n.roll);
    const float m1 = float(-X(sR) * cP + X(cR) * sP * sY);
    const float m2 = float(X(sR) * sP + X(cR) * sY * cP);
    const float m3 = float(X(cR) * cP + X(sR) * sY * sP);
    const float m4 = float(-X(cR) * sP + X(sR) * sY * cP);
    const float m5 = float(X(cY) * sP);
    const float m6 = float(X(cY) * cP);
    const double* D = n.direcao;
    const double* U = n.up;
    // L is the cross product of up and direcao, the aircraft's left. D and U point into n, which
    // the loop overwrites, so the loop reads these float copies. Even with all rates 0, a step
    // therefore rounds both vectors to single precision.
    const float L[3] = {float(X(U[1]) * D[2] - X(U[2]) * D[1]), float(X(U[2]) * D[0] - X(U[0]) * D[2]),
                        float(X(U[0]) * D[1] - X(U[1]) * D[0])};
    const float Uf[3] = {float(U[0]), float(U[1]), float(U[2])};
    const float Df[3] = {float(D[0]), float(D[1]), float(D[2])};
    for (int c = 0; c < 3; ++c) {
        n.direcao[c] = double(-X(L[c]) * m2 - X(Uf[c]) * m4 + X(Df[c]) * m6);
        n.up[c] = double(X(L[c]) * m1 + X(Uf[c]) * m3 - X(Df[c]) * m5);
    }
    keepOrthonormal(n.direcao, n.up);
}

}  // namespace

ReferenceRun::ReferenceRun(const std::string& scenario)
{
    std::istringstream in(scenario);
    int xo0, xo1, yo0, yo1, xt0, xt1, yt0, yt1, count;
    std::string name;
    in >> xo0 >> xo1 >> yo0 >> yo1 >> xt0 >> xt1 >> yt0 >> yt1 >> name >> count;
    for (int k = 0; k < count; ++k) {
        Nave n{};
        double* fields[7] = {&n.posicao[0],    &n.posicao[1],    &n.posicao[2], &n.orientacao[0],
                             &n.orientacao[1], &n.orientacao[2], &n.vel};
        // Each value passes through single precision before it is widened, so 0.1 is held as about
        // 0.1000000015.
        for (double* field : fields) {
            std::string word;
            in >> word;
            *field = double(std::strtof(word.c_str(), nullptr));
        }
        setUp(n);
        fleet_.push_back(n);
    }
    // A count of 0 still leaves one zero-filled aircraft, so current() has an element to return
    // and the echo reports 1.
    if (fleet_.empty())
        fleet_.push_back(Nave{});
    printEcho(xo0, xo1, yo0, yo1, xt0, xt1, yt0, yt1, name);
}

void ReferenceRun::print(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    text_ += line;
}

void ReferenceRun::printEcho(int xo0, int xo1, int yo0, int yo1, int xt0, int xt1, int yt0, int yt1,
                             const std::string& name)
{
    print("Oceano \n Xocmin = %d Xocmax = %d \n Yocmin = %d Yocmax = %d \n \n", xo0, xo1, yo0, yo1);
    print("Terreno \n Xtemin = %d Xtemax = %d \n Ytemin = %d Ytemax = %d \n \n", xt0, xt1, yt0, yt1);
    print("Arquivo de Entrada do Terreno: %s \n \n", name.c_str());
    print("Quantidade de naves = %d \n", int(fleet_.size()));
    for (size_t k = 0; k < fleet_.size(); ++k) {
        const Nave& n = fleet_[k];
        print("\n Nave %d:\n\t", int(k + 1));
        print("Posicao:\t(%f, %f, %f)\n\t", n.posicao[0], n.posicao[1], n.posicao[2]);
        print("Orientacao:\t(%f, %f, %f)\n\t", n.orientacao[0], n.orientacao[1], n.orientacao[2]);
        print("Direcao:\t(%f, %f, %f)\n\t", n.direcao[0], n.direcao[1], n.direcao[2]);
        print("Velocidade:\tv = %f r = %f y = %f p = %f  \n", n.vel, 0.0, 0.0, 0.0);
    }
}

void ReferenceRun::printReport()
{
    const Nave& n = current();
    print("\t Nave corrente: %d", naveCorrente_ + 1);
    print("\t Posicao da camera corrente: %d metros\n", cameraCorrente_);
    print("Posicao:\t(%f, %f, %f)\n", n.posicao[0], n.posicao[1], n.posicao[2]);
    print("Direcao:\t(%f, %f, %f)\n", n.direcao[0], n.direcao[1], n.direcao[2]);
    print("vel = %f\t pitch = %f\t yaw = %f\t roll = %f  \n\n", n.vel, n.pitch, n.yaw, n.roll);
}

// The move uses the direction from before the turn, so a new rate bends the path one step later.
void ReferenceRun::frame()
{
    Nave& n = fleet_[naveCorrente_];
    for (int c = 0; c < 3; ++c)
        n.posicao[c] = double(X(n.posicao[c]) + X(n.vel) * n.direcao[c]);
    turn(n);
}

// The step is taken for unlisted keys too, and while paused. After v it goes to the newly chosen
// aircraft, because frame() looks up naveCorrente_ again.
void ReferenceRun::key(unsigned char key)
{
    Nave& n = fleet_[naveCorrente_];
    const int count = int(fleet_.size());
    switch (std::tolower(key)) {
    case 'a': n.vel += 5; break;
    case 'd': n.vel -= 5; break;
    case 's': n.vel = 0; break;
    case 'c': n.roll += 2; break;
    case 'z': n.roll -= 2; break;
    case 'x': n.roll = 0; break;
    case 'v': naveCorrente_ = naveCorrente_ + 1 < count ? naveCorrente_ + 1 : 0; break;
    case 'b': cameraCorrente_ = cameraCorrente_ == 100 ? 0 : cameraCorrente_ + 50; break;
    default: break;
    }
    frame();
}

// Sets rates without a step, for the current aircraft only. At width 400, x = 0 gives a yaw of
// -2.5 and x = 399 gives 2.4875; x = 200 gives -0.0, whose sign is printed.
void ReferenceRun::pointer(int x, int y)
{
    Nave& n = fleet_[naveCorrente_];
    n.yaw = -(double(width_ - 2 * x) * 5.0) / width_ * 0.5;
    n.pitch = -(double(height_ - 2 * y) * 5.0) / height_ * 0.5;
}

void ReferenceRun::rightRelease() { running_ = !running_; }

// The report comes before the step, so it shows the state the step starts from.
void ReferenceRun::leftRelease()
{
    if (running_)
        return;
    print("\n\nUse o botao esquerdo do mouse para passo-a-passo, \n");
    print("ou o botao direito do mouse para continuar.\n");
    printReport();
    frame();
}
