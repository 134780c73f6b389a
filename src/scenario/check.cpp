/*
 * Turns the record of how a scenario file and its terrain file were read into findings: a file, a
 * spot, error or note, and a text in Portuguese. checkScenario walks the values in reading order
 * for as long as each came from its own word, and checks related values together once the last of
 * them is passed. The first value out of place ends that walk with one finding, which lists what
 * the later values hold instead. The heights come last, and only when the extent and the name
 * before them can be relied on. The state and the readings are never changed here.
 */
#include "scenario/check.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "messages/messages.h"

namespace {

constexpr int LISTED_VALUES = 6;  // values named in one finding before "e mais N"

std::string realText(double value)
{
    // The largest float takes 46 characters in this format (39 digits, the point, six decimals),
    // 47 with a sign; snprintf would cut anything longer than 63.
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

// "1 nave", "2 naves"
std::string counted(long long n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string spotText(const SourceSpot& spot)
{
    return std::to_string(spot.line) + ":" + std::to_string(spot.column);
}

std::string quoted(const std::string& text) { return "\"" + shownToken(text) + "\""; }

// The name of value k, where k is its index in the scenario's reads: the bounds, the terrain's
// name, the count, then NAVE_VALUES values for each nave. So k = FIRST_NAVE_VALUE + NAVE_VALUES +
// 2 gives n / NAVE_VALUES = 1 and remainder 2: "nave 2, posicao z". k must not be negative.
std::string valueName(long k)
{
    static const char* const bounds[SCENARIO_BOUNDS] = {"Xocmin", "Xocmax", "Yocmin", "Yocmax",
                                                        "Xtemin", "Xtemax", "Ytemin", "Ytemax"};
    static const char* const naveFields[NAVE_VALUES] = {"posicao x",    "posicao y",    "posicao z",
                                                        "orientacao A", "orientacao B", "orientacao C",
                                                        "velocidade"};
    if (k < SCENARIO_BOUNDS)
        return bounds[k];
    if (k == NAME_VALUE)
        return "nome do arquivo do terreno";
    if (k == COUNT_VALUE)
        return "quantidade de naves";
    const long n = k - FIRST_NAVE_VALUE;
    return "nave " + std::to_string(n / NAVE_VALUES + 1) + ", " + naveFields[n % NAVE_VALUES];
}

// Only the naves' values are reals. The terrain's name also answers false, so code that formats or
// checks a value has to set the name apart first.
bool isReal(long k) { return k >= FIRST_NAVE_VALUE; }

// The value as the echo shows it.
std::string heldValue(const SimState& s, long k, const ValueRead& read)
{
    if (k == NAME_VALUE)
        return s.arquivoTerreno[0] ? quoted(s.arquivoTerreno) : "vazio";
    // Taken from the state, not from the read: the read holds the number announced, which may be
    // more than the naves kept.
    if (k == COUNT_VALUE)
        return std::to_string(s.naves);
    return isReal(k) ? realText(read.value) : std::to_string(long(read.value));
}

// The scenario has one word per value, so value k is in place only when it took the whole of word
// k. If a whole number meets "12.5", it takes 12 and is partial; a read that goes on from ".5" is
// midWord. Neither is in place.
bool inPlace(const ValueRead& read, long k)
{
    return read.delivered && !read.midWord && !read.partial && read.word == k;
}

// What a value read out of place holds, for a list: grouped with the values
// next to it that were not read and hold the same.
std::string outcome(const SimState& s, long k, const ValueRead& read, bool several)
{
    if (read.delivered)
        return "recebe " + heldValue(s, k, read) + " (" + spotText(read.spot) + ")";
    // A real that was not read repeats the last real that was, while a whole number or the name
    // shows what it already held.
    if (isReal(k))
        return std::string(several ? "recebem " : "recebe ") + realText(read.value) + " (o ultimo real lido)";
    return std::string(several ? "ficam " : "fica ") + heldValue(s, k, read);
}

// Lists what the values from `from` on hold, then any unread rest of the file. `from` may be one
// past the last value, which leaves only the rest to tell.
std::string outOfPlaceValues(const SimState& s, const ScenarioReading& scenario, long from)
{
    const std::vector<ValueRead>& reads = scenario.reads;
    std::string list;
    int listed = 0;
    long k = from;
    // The limit counts groups, not values: a long run of unread values that hold the same takes
    // one of the LISTED_VALUES places.
    for (; k < long(reads.size()) && listed < LISTED_VALUES; ++listed) {
        long last = k;
        // Both sides are worded in the plural, so that only what they hold can make them differ. A
        // delivered value never joins a group, since its text names its own spot.
        while (!reads[k].delivered && last + 1 < long(reads.size()) && !reads[last + 1].delivered &&
               outcome(s, last + 1, reads[last + 1], true) == outcome(s, k, reads[k], true))
            ++last;
        const bool several = last > k;
        // A group reads like "nave 1, posicao y a nave 1, velocidade recebem 2.000000 (o ultimo
        // real lido)"; a value alone gets the singular verb.
        list += (listed ? ", " : "") + valueName(k) + (several ? " a " + valueName(last) : "") + " " +
                outcome(s, k, reads[k], several);
        k = last + 1;
    }
    // k stopped short of the end, so the limit was reached; what is counted here is single values,
    // not groups.
    if (k < long(reads.size()))
        list += " e mais " + counted(long(reads.size()) - k, "valor", "valores");
    // A negative word index means that nothing is left over. The semicolon is needed only when
    // values were listed before it.
    if (scenario.rest.word >= 0)
        list += (list.empty() ? "" : "; ") + std::string("o resto do arquivo, de ") + spotText(scenario.rest.spot) +
                " em diante, nao e lido";
    return list;
}

Finding at(const std::string& file, const ValueRead& read, bool error, const std::string& text)
{
    return {file, read.spot, error, text};
}

// A note: the file starts with UTF-8's byte order mark, which the program
// skips (read as a number it would spoil the first value).
void checkByteOrderMark(const std::string& file, bool present, std::vector<Finding>& findings)
{
    if (present)
        findings.push_back({file, SourceSpot{}, false,
                            "o arquivo comeca com a marca de ordem de bytes do UTF-8 (BOM, os bytes EF BB BF), "
                            "que alguns editores gravam; o programa a ignora"});
}

std::string expectedNumber(long k) { return isReal(k) ? "um numero real" : "um numero inteiro"; }

// A number that took only the start of its word: a fraction in a whole
// number, or letters after the digits.
std::string badWord(const ValueRead& read, long k)
{
    // Text left over from "12.5" starts with the point, so it is called a fraction; "12abc" leaves
    // "abc" and is called no whole number. For a real the point belongs to the number, so a
    // leftover point is no fraction.
    const bool fraction = !isReal(k) && leftText(read)[0] == '.';
    return quoted(read.text) + (fraction ? " e uma fracao onde se espera " : " nao e ") + expectedNumber(k);
}

// The first value not read from its own place, and every value after it.
Finding displacement(const SimState& s, const ScenarioReading& scenario, long root)
{
    const ValueRead& read = scenario.reads[root];
    const std::string& file = scenario.fileName;
    // Tested first because a partial value did get a number: it is reported with what it holds,
    // and the list starts at the value after it.
    if (read.partial)
        return at(file, read, true,
                  valueName(root) + ": " + badWord(read, root) + "; " + valueName(root) + " fica " +
                      heldValue(s, root, read) + " e " + quoted(leftText(read)) + " fica para " +
                      (root + 1 < long(scenario.reads.size()) ? "os valores seguintes: " : "depois: ") +
                      outOfPlaceValues(s, scenario, root + 1));
    // The file ended among the naves' values. The finding points at the count, which promises more
    // naves than the file has, and not at the end of the file. COUNT_VALUE comes before root, so
    // that read was in place.
    if (read.word < 0 && root >= FIRST_NAVE_VALUE)
        return at(file, scenario.reads[COUNT_VALUE], true,
                  "quantidade de naves: anuncia mais naves do que o arquivo traz, que acaba em " +
                      valueName(root) + "; " + outOfPlaceValues(s, scenario, root));
    // The end came before the naves, so no count can be blamed and the finding stays at the
    // missing value itself.
    if (read.word < 0)
        return at(file, read, true,
                  valueName(root) + ": ausente, o arquivo acaba aqui; " + outOfPlaceValues(s, scenario, root));
    // What remains is a word that is not the number expected here. The value took nothing from it,
    // so the list starts at root itself.
    return at(file, read, true,
              valueName(root) + ": " + quoted(read.text) + " onde se espera " + expectedNumber(root) + "; " +
                  outOfPlaceValues(s, scenario, root));
}

void checkInt(const ScenarioReading& scenario, long k, std::vector<Finding>& findings)
{
    const ValueRead& read = scenario.reads[k];
    if (intOverflows(read))
        findings.push_back(at(scenario.fileName, read, true,
                              valueName(k) + ": " + shownToken(takenText(read)) +
                                  " nao cabe num inteiro; o programa usa " + std::to_string(long(read.value))));
}

// Tells why a real became infinite, not a number, or zero, by reading its text again in double
// precision. "1e50" is finite as a double but not as a float, and "1e-60" is not zero as a double
// but is as a float: both get "nao cabe num float". "inf" and "nan" are not finite either way.
void checkReal(const ScenarioReading& scenario, long k, std::vector<Finding>& findings)
{
    const ValueRead& read = scenario.reads[k];
    const std::string number = takenText(read);
    const double said = std::strtod(number.c_str(), nullptr);
    const bool tooLarge = !std::isfinite(read.value) && std::isfinite(said);
    const bool tooSmall = read.value == 0 && said != 0;
    // A zero written as zero passes, since `said` is zero too; only a zero that came from another
    // number goes on.
    if (std::isfinite(read.value) && !tooSmall)
        return;
    findings.push_back(at(scenario.fileName, read, true,
                          valueName(k) + ": " + shownToken(number) +
                              (tooLarge || tooSmall ? " nao cabe num float" : " nao e um numero finito") +
                              "; o programa usa " + realText(read.value)));
}

void checkName(const SimState& s, const ScenarioReading& scenario, std::vector<Finding>& findings)
{
    // The array keeps one place for the terminating null, so NAME_SIZE - 1 characters still fit
    // and NAME_SIZE is the first length that is cut.
    if (scenario.nameLength < NAME_SIZE)
        return;
    const ValueRead& read = scenario.reads[NAME_VALUE];
    findings.push_back(at(scenario.fileName, read, true,
                          "nome do arquivo do terreno: nome com mais de " + std::to_string(NAME_SIZE - 1) +
                              " caracteres (" + std::to_string(scenario.nameLength) + "); usados os " +
                              std::to_string(NAME_SIZE - 1) + " primeiros, " +
                              quoted(s.arquivoTerreno)));
}

// Judges the count as announced, while s.naves is the number really kept. A count below zero or
// above MAX_NAVES is an error, zero is only a note, and anything from 1 to MAX_NAVES adds nothing.
void checkCount(const SimState& s, const ScenarioReading& scenario, std::vector<Finding>& findings)
{
    const ValueRead& read = scenario.reads[COUNT_VALUE];
    const long announced = long(read.value);
    const std::string naves = "quantidade de naves: " + std::to_string(announced);
    if (announced < 0)
        findings.push_back(at(scenario.fileName, read, true, naves + " naves anunciadas; nenhuma nave e lida"));
    else if (announced > MAX_NAVES)
        findings.push_back(at(scenario.fileName, read, true,
                              naves + " naves anunciadas, mas cabem no maximo " + std::to_string(MAX_NAVES) +
                                  "; lidas as " + std::to_string(s.naves) + " primeiras" +
                                  (scenario.rest.word >= 0 ? ", e o resto do arquivo nao e lido" : "")));
    else if (announced == 0)
        findings.push_back(at(scenario.fileName, read, false, naves + "; sem naves, a vista fica de cima do cenario"));
}

// Notes, not errors: reversed or equal ocean bounds still give a picture. With Xocmin = 100 and
// Xocmax = -100 the text says that the ocean is drawn from x = -100 to 100.
void checkOcean(const SimState& s, const ScenarioReading& scenario, std::vector<Finding>& findings)
{
    struct Axis {
        const char* name;
        int min, max;
        long k;
    };
    // The last member is the index of the axis's lower bound, with the upper bound right after it;
    // the ocean's four bounds are the first values of the file.
    for (const Axis& axis : {Axis{"x", s.Xocmin, s.Xocmax, 0}, Axis{"y", s.Yocmin, s.Yocmax, 2}}) {
        const std::string bounds = valueName(axis.k) + " e " + valueName(axis.k + 1) + ": ";
        const ValueRead& read = scenario.reads[axis.k];
        if (axis.min > axis.max)
            findings.push_back(at(scenario.fileName, read, false,
                                  bounds + "invertidos (" + std::to_string(axis.min) + " > " +
                                      std::to_string(axis.max) + "); o oceano e desenhado de " + axis.name +
                                      " = " + std::to_string(axis.max) + " a " + std::to_string(axis.min)));
        else if (axis.min == axis.max)
            findings.push_back(at(scenario.fileName, read, false,
                                  bounds + "iguais (" + std::to_string(axis.min) +
                                      "); o oceano nao tem largura em " + axis.name + " e nao aparece"));
    }
}

// The samples of one axis that the grid has no room for, if any.
std::string droppedSamples(const char* axis, int min, long long declared)
{
    // Also covers a declared number of zero or less, which the caller has told already.
    if (declared <= GRID_SIZE)
        return "";
    // The grid keeps the first GRID_SIZE samples, so min + GRID_SIZE is the first one lost and min
    // + declared - 1 the last. With min = -10 and five samples too many, they run from GRID_SIZE -
    // 10 to GRID_SIZE - 6. The sums are made in long long because they may pass the range of int.
    return std::string(axis) + " = " + std::to_string(min + static_cast<long long>(GRID_SIZE)) + " a " +
           std::to_string(min + declared - 1);
}

// Notes a terrain without cells for each axis apart, then reports samples beyond the grid in one
// error for both axes. A declared number below zero stands for reversed bounds, and zero for equal
// ones.
void checkTerrainExtent(const SimState& s, const ScenarioReading& scenario, std::vector<Finding>& findings)
{
    struct Axis {
        const char* name;
        int min, max;
        long long declared;
        long k;
    };
    const Axis axes[2] = {{"x", s.Xtemin, s.Xtemax, declaredSamplesX(s), FIRST_TERRAIN_VALUE},
                          {"y", s.Ytemin, s.Ytemax, declaredSamplesY(s), FIRST_TERRAIN_VALUE + 2}};
    for (const Axis& axis : axes) {
        const std::string bounds = valueName(axis.k) + " e " + valueName(axis.k + 1) + ": ";
        const ValueRead& read = scenario.reads[axis.k];
        if (axis.declared < 0)
            findings.push_back(at(scenario.fileName, read, false,
                                  bounds + "invertidos (" + std::to_string(axis.min) + " > " +
                                      std::to_string(axis.max) +
                                      "); nenhum terreno e desenhado e o arquivo do terreno nao e lido"));
        else if (axis.declared == 0)
            findings.push_back(at(scenario.fileName, read, false,
                                  bounds + "iguais (" + std::to_string(axis.min) +
                                      "); nenhum terreno e desenhado e o arquivo do terreno nao e lido"));
        else if (axis.declared == 1)
            findings.push_back(at(scenario.fileName, read, false,
                                  bounds + "uma amostra so em " + axis.name +
                                      "; o terreno nao tem celulas e nao aparece"));
    }
    const std::string droppedX = droppedSamples("x", s.Xtemin, axes[0].declared);
    const std::string droppedY = droppedSamples("y", s.Ytemin, axes[1].declared);
    if (droppedX.empty() && droppedY.empty())
        return;
    // Placed at the first terrain bound, since either axis or both may be too long; " e de " joins
    // the two ranges only when both exist.
    findings.push_back(at(scenario.fileName, scenario.reads[FIRST_TERRAIN_VALUE], true,
                          "Xtemin a Ytemax: terreno de " + std::to_string(axes[0].declared) + " x " +
                              std::to_string(axes[1].declared) + " amostras excede a grade de " +
                              std::to_string(GRID_SIZE) + " x " + std::to_string(GRID_SIZE) +
                              "; descartadas as amostras de " + droppedX +
                              (droppedX.empty() || droppedY.empty() ? "" : " e de ") + droppedY));
}

// Turns grid indices into scenario coordinates, one unit per sample: with Xtemin = -50, i = 3 is x
// = -47.
std::string sampleName(const SimState& s, long long i, long long j)
{
    return "(" + std::to_string(s.Xtemin + i) + ", " + std::to_string(s.Ytemin + j) + ")";
}

// Where the terrain stays flat when the file gives nothing from sample (i, j) on.
std::string flatFrom(const SimState& s, long long i, long long j)
{
    // Heights run along y first, so an index past the end of a row means the start of the next.
    // With 20 samples in y, (2, 20) becomes (3, 0).
    if (j >= declaredSamplesY(s))
        ++i, j = 0;
    // Past the last row: the read that stopped was the very last height.
    if (i >= declaredSamplesX(s))
        return "nada mais falta";
    // Missing heights matter only if the grid keeps them. In an earlier row, a j beyond the kept
    // samples still leaves whole rows missing, so that test holds for the last kept row alone.
    if (i >= keptSamplesX(s) || (i == keptSamplesX(s) - 1 && j >= keptSamplesY(s)))
        return "o que falta fica fora da grade, e o terreno desenhado esta completo";
    return "de " + sampleName(s, i, j) + " em diante, linha a linha, o terreno fica plano, na altura 0";
}

std::string heightsText(const SimState& s)
{
    return std::to_string(declaredSamplesX(s)) + " x " + std::to_string(declaredSamplesY(s));
}

std::string heightName(const SimState& s, const HeightRead& height)
{
    return "altura em " + sampleName(s, height.i, height.j) + ": ";
}

// What a read that ends the reading of the heights says: a number with more
// in its word, a word, the end of the file; "" for any other.
std::string stopText(const SimState& s, const TerrainReading& terrain, const HeightRead& height)
{
    const ValueRead& read = height.read;
    // Comes before the test for delivered, which would otherwise dismiss a number that took only
    // part of its word. That height keeps its number, so the flat part starts one sample later,
    // hence j + 1; badWord gets 0 because heights are whole numbers, like the first bound.
    if (read.partial)
        return heightName(s, height) + badWord(read, 0) + "; fica " + std::to_string(long(read.value)) +
               " e a leitura para em " + quoted(leftText(read)) + ": " + flatFrom(s, height.i, height.j + 1);
    if (read.delivered || read.midWord)  // a number, or the rest of the word of the one before
        return "";
    // No word at all means the end of the file, so this height is itself the first one missing.
    if (read.word < 0)
        return "alturas: o arquivo acaba depois de " + std::to_string(terrain.delivered) + " das " +
               heightsText(s) + " alturas da extensao; " + flatFrom(s, height.i, height.j);
    return heightName(s, height) + quoted(read.text) + " onde se espera um numero inteiro; " +
           flatFrom(s, height.i, height.j);
}

// Heights that do not fit an int are said once, at the first, with how many
// more there are.
void checkHeights(const SimState& s, const TerrainReading& terrain, std::vector<Finding>& findings)
{
    const std::string& file = terrain.fileName;
    checkByteOrderMark(file, terrain.byteOrderMark, findings);
    for (const HeightRead& height : terrain.notable) {
        const ValueRead& read = height.read;
        const std::string stop = stopText(s, terrain, height);
        // Stopping outweighs overflow, so a height gives one finding at most. A read with no stop
        // text that also fits an int adds nothing.
        if (!stop.empty()) {
            findings.push_back(at(file, read, true, stop));
        } else if (read.delivered && intOverflows(read)) {
            const long long more = terrain.overflowsNotKept;
            findings.push_back(at(file, read, true,
                                  heightName(s, height) + shownToken(takenText(read)) +
                                      " nao cabe num inteiro; o programa usa " + std::to_string(long(read.value)) +
                                      (more > 0 ? " (e mais " +
                                                      counted(more, "altura que nao cabe", "alturas que nao cabem") +
                                                      ")"
                                                : "")));
        }
    }
    // A note, since every height of the extent was found before this extra text.
    if (terrain.rest.word >= 0 && !terrain.rest.midWord)  // the rest of a word: said with its number
        findings.push_back(at(file, terrain.rest, false,
                              "alturas: o arquivo continua depois das " + heightsText(s) + " alturas da extensao (" +
                                  quoted(terrain.rest.text) + "); o resto nao e lido"));
}

// With no samples on either axis the terrain's file is not read, so a file that cannot be opened
// is no fault then. One sample on each axis is enough to need it.
bool terrainNeeded(const SimState& s) { return declaredSamplesX(s) > 0 && declaredSamplesY(s) > 0; }

void checkTerrainOpened(const SimState& s, const ScenarioReading& scenario, const TerrainReading& terrain,
                        std::vector<Finding>& findings)
{
    // Points at the name in the scenario file, because the terrain's file has no spot to show when
    // it did not open.
    if (terrainNeeded(s) && !terrain.opened)
        findings.push_back(at(scenario.fileName, scenario.reads[NAME_VALUE], true,
                              "nome do arquivo do terreno: nao foi possivel abrir " + quoted(terrain.fileName) +
                                  ": " + terrain.openProblem +
                                  "; o terreno fica plano, na altura 0"));
}

// Notes text after the last announced nave. Called only when every value was in place; otherwise
// displacement tells of the rest through its list. The reads must reach COUNT_VALUE.
void checkRest(const SimState& s, const ScenarioReading& scenario, std::vector<Finding>& findings)
{
    const long announced = long(scenario.reads[COUNT_VALUE].value);
    // A count out of range already has its own finding from checkCount, and there the rest is no
    // plain leftover.
    if (scenario.rest.word < 0 || announced < 0 || announced > MAX_NAVES)
        return;
    findings.push_back(at(scenario.fileName, scenario.rest, false,
                          "fim da leitura: " + quoted(scenario.rest.text) +
                              " e o que segue nao sao lidos; o programa le so " +
                              counted(s.naves, "nave anunciada", "naves anunciadas")));
}

}  // namespace

// Needs the state as these two readings left it, since many texts quote what the state holds.
std::vector<Finding> checkScenario(const SimState& s, const ScenarioReading& scenario, const TerrainReading& terrain)
{
    std::vector<Finding> findings;
    // An empty list here does not mean a good scenario: the caller must look at `opened` itself.
    if (!scenario.opened)
        return findings;
    checkByteOrderMark(scenario.fileName, scenario.byteOrderMark, findings);
    const long count = long(scenario.reads.size());
    // Index of the first value not read from its own place, or `count` when there is none.
    // Everything below it can be judged by its meaning; from there on values may hold words meant
    // for others.
    long root = 0;
    while (root < count && inPlace(scenario.reads[root], root))
        ++root;
    for (long k = 0; k < root; ++k) {
        if (isReal(k))
            checkReal(scenario, k, findings);
        else if (k != NAME_VALUE)
            checkInt(scenario, k, findings);
        // The last ocean bound has just been passed, so all four are known to be in place. The
        // checks below wait for the last value they need in the same way, which also keeps the
        // findings near the order of the file.
        if (k == FIRST_TERRAIN_VALUE - 1)
            checkOcean(s, scenario, findings);
        if (k == NAME_VALUE - 1)
            checkTerrainExtent(s, scenario, findings);
        // The name is not a number, so it skips both number checks above and is judged by its
        // length and by whether its file opened.
        if (k == NAME_VALUE) {
            checkName(s, scenario, findings);
            checkTerrainOpened(s, scenario, terrain, findings);
        }
        if (k == COUNT_VALUE)
            checkCount(s, scenario, findings);
    }
    // One finding for the first displaced value, not one for each value after it, since a single
    // missing or extra word shifts them all.
    if (root < count)
        findings.push_back(displacement(s, scenario, root));
    else
        checkRest(s, scenario, findings);
    // The extent and the name must have been read in place, or the heights would be measured
    // against wrong bounds or come from the wrong file. A fault in the count or the naves does not
    // matter here.
    if (root > NAME_VALUE && terrainNeeded(s) && terrain.opened)
        checkHeights(s, terrain, findings);
    return findings;
}

// The heights' findings alone, with none of the conditions checkScenario puts before them: the
// caller must pass a terrain that was opened and a state whose extent is the one it was read with.
std::vector<Finding> checkTerrainHeights(const SimState& s, const TerrainReading& terrain)
{
    std::vector<Finding> findings;
    checkHeights(s, terrain, findings);
    return findings;
}

// Gives "file:line:column: text", one finding to a line.
std::string findingLine(const Finding& finding)
{
    return finding.file + ":" + spotText(finding.spot) + ": " + finding.text;
}

// Notes do not count, so a list of notes alone, or an empty one, gives false.
bool hasErrors(const std::vector<Finding>& findings)
{
    for (const Finding& finding : findings)
        if (finding.error)
            return true;
    return false;
}

std::string summaryLine(const std::vector<Finding>& findings)
{
    long errors = 0;
    // `error` adds 1 or 0, and whatever is not an error is a note.
    for (const Finding& finding : findings)
        errors += finding.error;
    const long notes = long(findings.size()) - errors;
    // One error and two notes give "resumo: 1 erro, 2 notas"; zero takes the plural, as in "0
    // erros, 0 notas".
    return "resumo: " + std::to_string(errors) + (errors == 1 ? " erro, " : " erros, ") + std::to_string(notes) +
           (notes == 1 ? " nota" : " notas");
}
