#include "scenario/scenario.h"

#include <cctype>

#include "scenario/input_file.h"

namespace {

// Remembers whether the file already ran short, so that only its first
// missing value is warned about.
struct ScenarioInput {
    FILE* in;
    const char* fileName;
    bool warned;
    float lastReal;  // every real of the file goes through this one temporary
};

void warnMissing(ScenarioInput& input, const char* expected)
{
    if (input.warned || !input.in)
        return;
    input.warned = true;
    warn("%s: dados ausentes ou invalidos a partir de %s; inteiros ausentes ficam 0, reais "
         "ausentes recebem o ultimo real lido",
         input.fileName, expected);
}

// Reads four integers with the scenario's directive and names the first one
// that was not delivered.
void readIntGroup(ScenarioInput& input, int* values[4], const char* const names[4])
{
    int delivered = input.in ? std::fscanf(input.in, "%d %d \n %d %d \n", values[0], values[1],
                                           values[2], values[3])
                             : EOF;
    if (delivered < 4)
        warnMissing(input, names[delivered < 0 ? 0 : delivered]);
}

void readName(ScenarioInput& input, char (&name)[NAME_SIZE])
{
    if (!input.in || std::fscanf(input.in, "%31s", name) != 1) {
        warnMissing(input, "o nome do arquivo do terreno");
        return;
    }
    int next = std::fgetc(input.in);
    if (next != EOF && !std::isspace(next)) {
        std::fscanf(input.in, "%*s");
        warn("%s: nome do arquivo do terreno com mais de %d caracteres; usados os %d primeiros (%s)",
             input.fileName, NAME_SIZE - 1, NAME_SIZE - 1, name);
    } else if (next != EOF) {
        std::ungetc(next, input.in);
    }
    std::fscanf(input.in, " \n");
}

void readCount(ScenarioInput& input, int& naves)
{
    if (!input.in || std::fscanf(input.in, "%d \n", &naves) != 1)
        warnMissing(input, "a quantidade de naves");
    if (naves > MAX_NAVES) {
        warn("%s: %d naves declaradas, mas cabem no maximo %d; lidas as %d primeiras",
             input.fileName, naves, MAX_NAVES, MAX_NAVES);
        naves = MAX_NAVES;
    }
}

double readReal(ScenarioInput& input, const char* directive, int naveNumber, const char* field)
{
    if (!input.in || std::fscanf(input.in, directive, &input.lastReal) != 1) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "nave %d, %s", naveNumber, field);
        warnMissing(input, expected);
    }
    return input.lastReal;
}

void readNave(ScenarioInput& input, int number, Nave& nave)
{
    static const char* const fields[7] = {"posicao x",    "posicao y",    "posicao z",
                                          "orientacao A", "orientacao B", "orientacao C",
                                          "velocidade"};
    double* targets[7] = {&nave.posicao[0],    &nave.posicao[1],    &nave.posicao[2],
                          &nave.orientacao[0], &nave.orientacao[1], &nave.orientacao[2],
                          &nave.vel};
    for (int f = 0; f < 7; ++f)
        *targets[f] = readReal(input, f < 6 ? "%f" : "%f \n", number, fields[f]);
}

}  // namespace

void readScenarioFrom(FILE* in, const char* fileName, SimState& s)
{
    ScenarioInput input{in, fileName, false, 0.0f};
    int* ocean[4] = {&s.Xocmin, &s.Xocmax, &s.Yocmin, &s.Yocmax};
    static const char* const oceanNames[4] = {"Xocmin", "Xocmax", "Yocmin", "Yocmax"};
    int* terrain[4] = {&s.Xtemin, &s.Xtemax, &s.Ytemin, &s.Ytemax};
    static const char* const terrainNames[4] = {"Xtemin", "Xtemax", "Ytemin", "Ytemax"};
    readIntGroup(input, ocean, oceanNames);
    readIntGroup(input, terrain, terrainNames);
    readName(input, s.arquivoTerreno);
    readCount(input, s.naves);
    for (int k = 0; k < s.naves; ++k)
        readNave(input, k + 1, s.fleet[k]);
    for (int k = 0; k < s.naves; ++k)
        setUpFrame(s.fleet[k]);
}

void setUpFrame(Nave& nave)
{
    const double* angles = nave.orientacao;
    const float sA = sinOfDegrees(angles[0]), sB = sinOfDegrees(angles[1]), sC = sinOfDegrees(angles[2]);
    const float cA = cosOfDegrees(angles[0]), cB = cosOfDegrees(angles[1]), cC = cosOfDegrees(angles[2]);
    using X = long double;
    nave.direcao[0] = static_cast<double>(-X(cA) * sB * cC - X(sC) * sA);
    nave.direcao[1] = static_cast<double>(-X(sC) * sB * cA + X(cC) * sA);
    nave.direcao[2] = static_cast<double>(-X(cA) * cB);
    nave.up[0] = static_cast<double>(X(cC) * sB * sA - X(sC) * cA);
    nave.up[1] = static_cast<double>(X(sA) * sB * sC + X(cC) * cA);
    nave.up[2] = static_cast<double>(X(sA) * cB);
}

void printLoadEcho(const SimState& s, FILE* out)
{
    std::fprintf(out, "Oceano \n Xocmin = %d Xocmax = %d \n Yocmin = %d Yocmax = %d \n \n", s.Xocmin,
                 s.Xocmax, s.Yocmin, s.Yocmax);
    std::fprintf(out, "Terreno \n Xtemin = %d Xtemax = %d \n Ytemin = %d Ytemax = %d \n \n",
                 s.Xtemin, s.Xtemax, s.Ytemin, s.Ytemax);
    std::fprintf(out, "Arquivo de Entrada do Terreno: %s \n \n", s.arquivoTerreno);
    std::fprintf(out, "Quantidade de naves = %d \n", s.naves);
    for (int k = 0; k < s.naves; ++k) {
        const Nave& n = s.fleet[k];
        std::fprintf(out, "\n Nave %d:\n\t", k + 1);
        std::fprintf(out, "Posicao:\t(%f, %f, %f)\n\t", n.posicao[0], n.posicao[1], n.posicao[2]);
        std::fprintf(out, "Orientacao:\t(%f, %f, %f)\n\t", n.orientacao[0], n.orientacao[1],
                     n.orientacao[2]);
        std::fprintf(out, "Direcao:\t(%f, %f, %f)\n\t", n.direcao[0], n.direcao[1], n.direcao[2]);
        std::fprintf(out, "Velocidade:\tv = %f r = %f y = %f p = %f  \n", n.vel, n.roll, n.yaw,
                     n.pitch);
    }
}

void readScenario(SimState& s, const char* adviceWhenMissing, FILE* echo)
{
    FILE* in = openInputFile(SCENARIO_FILE, "o cenario", adviceWhenMissing);
    readScenarioFrom(in, SCENARIO_FILE, s);
    printLoadEcho(s, echo);
    std::fflush(echo);
    if (in)
        std::fclose(in);
}
