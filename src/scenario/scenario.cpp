/*
 * Fills a SimState from the scenario file and records how every value was read. The order of the
 * calls is the file format: two groups of four whole numbers, the terrain name, the count, then
 * seven reals for each nave. Each value passes through readValue and keep, which adds one entry to
 * reading.reads even when the read failed, so an entry's index tells which value it is: two naves
 * give 10 + 2 * 7 = 24 entries. Direction and up vectors are computed once all reading is done.
 */
#include "scenario/scenario.h"

#include "scenario/extended.h"
#include "scenario/input_file.h"
#include "scenario/number_scan.h"

namespace {

struct ScenarioInput {
    TextCursor cursor;
    ScenarioReading& reading;
    // A failed read leaves it unchanged, so the target gets the previous real of the file, even
    // one from the nave before, or 0 if there was none.
    float lastReal;  // every real of the file goes through this one temporary
};

FILE* file(ScenarioInput& input) { return input.cursor.in; }

// value is what the target holds after the read, which for a failed read is what was there before
// it.
void keep(ScenarioInput& input, ValueRead read, double value)
{
    read.value = value;
    keepWord(input.cursor, read);
    input.reading.reads.push_back(read);
}

void readInt(ScenarioInput& input, int& target)
{
    const ValueRead read = readValue(input.cursor, [&](int& taken) { return scanInt(file(input), &target, &taken); });
    keep(input, read, target);
}

// Four whole numbers that the file gives with one directive: once one fails,
// formatted input reads none of the others (a sign it took stays taken).
void readIntGroup(ScenarioInput& input, int* const (&targets)[4])
{
    bool failed = false;
    for (int* target : targets) {
        if (failed) {
            // Takes nothing but still records an entry, so the later values keep their index in
            // reads.
            keep(input, readValue(input.cursor, [](int&) { return 0; }), *target);
            continue;
        }
        readInt(input, *target);
        failed = !input.reading.reads.back().delivered;
    }
}

// The name takes at most 31 bytes of its word; the rest of a longer word is
// skipped.
void readName(ScenarioInput& input, char (&name)[NAME_SIZE])
{
    ValueRead read = readValue(input.cursor, [&](int& taken) { return std::fscanf(file(input), "%31s%n", name, &taken); });
    input.reading.nameLength = read.taken;
    if (read.partial) {
        // A 40-byte name gives 31 bytes here and 9 to the skip, so nameLength is 40. The
        // suppressed %*s makes fscanf return 0 on success, which is turned into 1 so that endRead
        // uses the count from %n.
        ValueRead rest =
            readValue(input.cursor, [&](int& taken) { return std::fscanf(file(input), "%*s%n", &taken) == 0 ? 1 : 0; });
        keepWord(input.cursor, rest);  // for its columns
        input.reading.nameLength += rest.taken;
        // The skip has used up the rest of the word, so nothing of it reaches the next read.
        read.partial = false;
    }
    // keepWord rereads the name from its own start but returns to the cursor, which is already
    // past the skipped part.
    keep(input, read, 0);
}

void readCount(ScenarioInput& input, int& naves)
{
    // The entry is recorded before the cap, so it keeps the count the file gave. Only the upper
    // end is limited: a negative count stays, and the loops over naves then do nothing.
    readInt(input, naves);
    if (naves > MAX_NAVES)
        naves = MAX_NAVES;
}

double readReal(ScenarioInput& input)
{
    const ValueRead read =
        readValue(input.cursor, [&](int& taken) { return scanFloat(file(input), &input.lastReal, &taken); });
    keep(input, read, input.lastReal);
    // Values are single precision before they widen: 0.1 arrives as about 0.10000000149.
    return input.lastReal;
}

void readNave(ScenarioInput& input, Nave& nave)
{
    double* targets[NAVE_VALUES] = {&nave.posicao[0],    &nave.posicao[1],    &nave.posicao[2],
                                    &nave.orientacao[0], &nave.orientacao[1], &nave.orientacao[2],
                                    &nave.vel};
    for (double* target : targets)
        *target = readReal(input);
}

}  // namespace

ScenarioReading readScenarioFrom(FILE* in, const char* fileName, SimState& s)
{
    ScenarioReading reading;
    reading.fileName = fileName;
    reading.opened = in != nullptr;
    // A mark some editors write first: no part of the first value.
    reading.byteOrderMark = skipByteOrderMark(in);
    // Built after the mark is skipped, because the cursor takes its first offset from the stream's
    // position and calls that column 1.
    ScenarioInput input{TextCursor(in), reading, 0.0f};
    readIntGroup(input, {&s.Xocmin, &s.Xocmax, &s.Yocmin, &s.Yocmax});
    readIntGroup(input, {&s.Xtemin, &s.Xtemax, &s.Ytemin, &s.Ytemax});
    readName(input, s.arquivoTerreno);
    readCount(input, s.naves);
    for (int k = 0; k < s.naves; ++k)
        readNave(input, s.fleet[k]);
    reading.rest = restOfFile(input.cursor);
    for (int k = 0; k < s.naves; ++k)
        setUpFrame(s.fleet[k]);
    return reading;
}

// Turns the three angles, in degrees, into the direction and up vectors. All zero gives direction
// (0, 0, -1) and up (0, 1, 0); 90 in the first angle alone gives (0, 1, 0) and (0, 0, 1).
void setUpFrame(Nave& nave)
{
    const double* angles = nave.orientacao;
    const float sA = sinOfDegrees(angles[0]), sB = sinOfDegrees(angles[1]), sC = sinOfDegrees(angles[2]);
    const float cA = cosOfDegrees(angles[0]), cB = cosOfDegrees(angles[1]), cC = cosOfDegrees(angles[2]);
    using X = Extended;
    // Wrapping the first factor of each product puts the whole expression in Extended, so it is
    // cut to double only once, at the end; plain float products could differ in the last bits.
    nave.direcao[0] = static_cast<double>(-X(cA) * sB * cC - X(sC) * sA);
    nave.direcao[1] = static_cast<double>(-X(sC) * sB * cA + X(cC) * sA);
    nave.direcao[2] = static_cast<double>(-X(cA) * cB);
    nave.up[0] = static_cast<double>(X(cC) * sB * sA - X(sC) * cA);
    nave.up[1] = static_cast<double>(X(sA) * sB * sC + X(cC) * cA);
    nave.up[2] = static_cast<double>(X(sA) * cB);
}

// Needs setUpFrame to have run for the direction. Roll, yaw and pitch are not in the file and
// print as s holds them.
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

ScenarioReading readScenarioFile(SimState& s)
{
    std::string problem;
    FILE* in = openQuietly(SCENARIO_FILE, problem);
    // Runs with a null stream too: every read then fails, the whole numbers and the name keep what
    // s already had, and reading.opened is false.
    ScenarioReading reading = readScenarioFrom(in, SCENARIO_FILE, s);
    reading.openProblem = problem;
    if (in)
        std::fclose(in);
    return reading;
}

ScenarioReading readScenario(SimState& s, const char* adviceWhenMissing, FILE* echo)
{
    ScenarioReading reading = readScenarioFile(s);
    if (!reading.opened)
        warnUnopened(SCENARIO_FILE, "o cenario", reading.openProblem, adviceWhenMissing);
    printLoadEcho(s, echo);
    // Pushes the echo out now, so it does not wait in the buffer behind later output to other
    // streams.
    std::fflush(echo);
    return reading;
}
