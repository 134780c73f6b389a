// Converts a heightmap (PGM, grayscale PNG or ESRI ASCII grid) into a terrain
// height file, and on request into a scenario folder ready to fly.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "arguments/arguments.h"
#include "arguments/program_files.h"
#include "files/file_guard.h"
#include "files/whole_file.h"
#include "messages/files.h"
#include "messages/messages.h"
#include "messages/standard_output.h"
#include "tools/heightmap.h"
#include "tools/text_tokens.h"

namespace {

// Turns the command line into one Request, reads the heightmap it names, computes whole-metre
// heights and writes them out, alone or as a scenario folder. main hands parseArguments' Request
// to convert, which takes each later step in turn and stops at the first that fails. Steps report
// trouble as a string, empty meaning success, and failure or wrongUse turns it into a message and
// an exit status. An empty folder in the Request means plain mode, and several functions branch on
// that. Output goes through WholeFile in two stages, written first and committed after, so a
// failed write leaves the old files in place.
constexpr double IMAGE_SCALE = 60;
// Left to both defaults, an image runs from -10 m at black to 50 m at white; an 8-bit sample of
// 128 gives -10 + 60 * 128 / 255 = 20.1, stored as 20.
constexpr double IMAGE_OFFSET = -10;
const char* const TERRAIN_NAME = "terreno.txt";
const char* const SCENARIO_NAME = "input.txt";

enum class Action { Convert, Help, Version };

// What the command line asked for. The scale and offset cannot get their defaults during parsing,
// since these depend on whether the map is an image or an elevation grid; the two "given" flags
// tell convert which ones are still to be filled in after the read.
struct Request {
    Action action = Action::Convert;
    // At most one of terrain and folder is filled: with a folder set, takePositional skips the
    // terrain's slot.
    std::string image, terrain, folder;  // folder: --scenario
    double scale = 0, offset = 0;
    bool scaleGiven = false, offsetGiven = false;
    SizeLimit limit;
    bool force = false;
};

// The values after the text fill its conversions strictly in order: scale, offset, GRID_SIZE three
// times, the two file names, then the no-data height. A change to the text that adds, drops or
// moves a conversion must change that list too.
void printUsage()
{
    std::printf(
        "uso: pgm2terrain IMAGEM TERRENO.txt [ESCALA [DESLOCAMENTO]] [--size N]\n"
        "     pgm2terrain IMAGEM --scenario PASTA [ESCALA [DESLOCAMENTO]] [--size N] [--force]\n"
        "     pgm2terrain --help | --version\n"
        "\n"
        "Converte um mapa de alturas num arquivo de alturas do terreno do flightsim, em\n"
        "metros inteiros. Le imagens PGM (P2 ou P5, 8 ou 16 bits), PNG em tons de cinza\n"
        "(8 ou 16 bits) e grades ESRI ASCII (.asc), reconhecidas pelo conteudo.\n"
        "\n"
        "  IMAGEM            o mapa de alturas; as colunas correm ao longo de x, as linhas\n"
        "                    ao longo de y, com o norte no alto\n"
        "  TERRENO.txt       o arquivo de alturas a gravar (substituido se existir)\n"
        "  ESCALA            imagem: metros do preto ao branco (padrao %g);\n"
        "                    grade: fator das alturas (padrao 1)\n"
        "  DESLOCAMENTO      imagem: altura do preto, em metros (padrao %g); o branco\n"
        "                    fica em DESLOCAMENTO + ESCALA; grade: somado as alturas\n"
        "                    (padrao 0)\n"
        "  --size N          reduz pela media um mapa maior que N x N a no maximo N x N\n"
        "                    amostras, mantendo a proporcao (N de 1 a %d); sem --size\n"
        "                    um mapa maior que %d x %d e recusado\n"
        "  --scenario PASTA  grava PASTA/%s e PASTA/%s, criando a PASTA\n"
        "                    se preciso: o terreno na origem, o oceano em volta e uma\n"
        "                    nave ao sul dele, em voo nivelado rumo ao norte, 15 m\n"
        "                    acima do ponto mais alto; voe com flightsim PASTA\n"
        "  --force           com --scenario, substitui os dois arquivos se existirem\n"
        "  -h, --help        mostra esta ajuda\n"
        "  --version         mostra a versao\n"
        "  --                fim das opcoes: o que vem depois sao nomes, mesmo com -\n"
        "Uma opcao com valor vem como --size N ou --size=N.\n"
        "\n"
        "Os arquivos sao gravados inteiros: primeiro num arquivo temporario na mesma\n"
        "pasta, que so substitui o antigo quando esta completo (com --scenario, os dois\n"
        "ou nenhum). Status: 0 feito; 1 a conversao ou a gravacao falhou, e nada foi\n"
        "mudado; 2 uso errado ou uma IMAGEM que nao se pode abrir.\n"
        "\n"
        "Numa grade ESRI as alturas ja sao metros, arredondados; onde ela nao tem\n"
        "dados (NODATA_value) o terreno fica a %d m, sob o oceano. Cada amostra fica\n"
        "a um metro da vizinha: cellsize nao e usado.\n"
        "No cenario, Xtemax - Xtemin e a largura do mapa e Ytemax - Ytemin a altura.\n",
        IMAGE_SCALE, IMAGE_OFFSET, GRID_SIZE, GRID_SIZE, GRID_SIZE, TERRAIN_NAME, SCENARIO_NAME, NO_DATA_HEIGHT);
    const std::string manual = manualCommand("pgm2terrain", 1);
    if (!manual.empty())
        std::printf("Manual: %s\n", manual.c_str());
}

std::string quotedArgument(const std::string& text) { return "\"" + escapedText(text) + "\""; }

// Checks the N of --size and, when it is good, both lowers the limit and turns reduction on;
// without the option, reduce stays false and a larger map is refused. On a problem the limit is
// left as it was.
std::string sizeProblem(const std::string& text, SizeLimit& limit)
{
    double side;
    if (!parseNumber(text, NumberKind::Whole, side))
        return "--size " + quotedArgument(text) + " nao e um numero inteiro";
    // The range is tested on the double, before the cast below, because converting a double that
    // does not fit an int is undefined. The text goes unquoted here since it has already passed as
    // a sign and digits.
    if (side < 1 || side > GRID_SIZE)
        return "--size " + text + " fica fora de 1 a " + std::to_string(GRID_SIZE);
    limit.maxSide = int(side);
    limit.reduce = true;
    return "";
}

// The words that are not options, in order: IMAGEM, then TERRENO.txt unless
// --scenario names the folder, then ESCALA and DESLOCAMENTO.
std::string takePositional(const std::string& word, Request& request, int& position)
{
    // Relies on all options having been taken already. With a folder the terrain's slot 1 is
    // skipped: "mapa.png 80 -5" falls in slots 0, 2 and 3, while "mapa.png t.txt 80" without one
    // falls in 0, 1 and 2.
    const bool folderMode = !request.folder.empty();
    int slot = position++;
    if (folderMode && slot >= 1)
        ++slot;
    if (slot == 0)
        request.image = word;
    else if (slot == 1)
        request.terrain = word;
    else if (slot == 2 || slot == 3) {
        const char* name = slot == 2 ? "ESCALA" : "DESLOCAMENTO";
        double& value = slot == 2 ? request.scale : request.offset;
        // A terrain file name given along with --scenario lands in the scale's slot and fails
        // here, which is why the message then adds where the terrain goes.
        if (!parseNumber(word, NumberKind::Real, value))
            return std::string(name) + " " + quotedArgument(word) + " nao e um numero" +
                   (folderMode && slot == 2 ? " (com --scenario o terreno e PASTA/" + std::string(TERRAIN_NAME) + ")"
                                            : "");
        (slot == 2 ? request.scaleGiven : request.offsetGiven) = true;
    } else
        return "argumento a mais " + quotedArgument(word);
    return "";
}

// Lets parseArguments tell "-5", a negative scale or offset, from an option.
bool isNumber(const std::string& word)
{
    double ignored;
    return parseNumber(word, NumberKind::Real, ignored);
}

// "voo/" names the same folder as "voo", and its files read better without "//".
std::string withoutTrailingSlashes(std::string folder)
{
    // The size test keeps the root folder "/" from becoming an empty name, which would read as no
    // scenario at all.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// One option. Returns what is wrong with it, or "".
std::string takeOption(ArgumentWalk& walk, Argument& argument, Request& request)
{
    std::string value;
    if (argument.name == "--size")
        return optionValue(walk, argument, value) ? sizeProblem(value, request.limit) : "--size sem o N";
    if (argument.name == "--scenario") {
        // An empty value is refused because an empty folder stands for plain mode everywhere else.
        if (!optionValue(walk, argument, value) || value.empty())
            return "--scenario sem a PASTA";
        request.folder = withoutTrailingSlashes(value);
        return "";
    }
    const std::string& name = argument.name;
    if (name != "-h" && name != "--help" && name != "--version" && name != "--force")
        return "opcao desconhecida " + quotedArgument(argument.word);
    // Tested before the request is touched, so "--help=x" is an error and does not show the help.
    if (argument.attached)
        return "a opcao " + name + " nao leva valor";
    if (name == "--force")
        request.force = true;
    else
        request.action = name == "--version" ? Action::Version : Action::Help;
    return "";
}

// The positional words are taken after the options, as --scenario changes
// what the second one means. A negative number is a word, not an option.
std::string parseArguments(int argc, char** argv, Request& request)
{
    std::vector<std::string> positional;
    ArgumentWalk walk{argc, argv};
    for (Argument argument; nextArgument(walk, argument);) {
        // The number test comes into play for words that look like options: "-10" is kept as a
        // positional word and takeOption does not see it.
        if (!argument.isOption || isNumber(argument.word)) {
            positional.push_back(argument.word);
            continue;
        }
        const std::string problem = takeOption(walk, argument, request);
        if (!problem.empty())
            return problem;
        // Help or version ends the parsing at once, so the words after it are not examined and a
        // missing IMAGEM is no error. A wrong option before it has already returned its problem.
        if (request.action != Action::Convert)
            return "";
    }
    int position = 0;
    for (const std::string& word : positional) {
        const std::string problem = takePositional(word, request, position);
        if (!problem.empty())
            return problem;
    }
    // Emptiness is the test, so an IMAGEM given as an empty word counts as missing too.
    if (request.image.empty())
        return "falta a IMAGEM, o mapa de alturas a converter";
    if (request.terrain.empty() && request.folder.empty())
        return "falta o arquivo TERRENO.txt a gravar (ou --scenario PASTA)";
    return "";
}

// Heights run from the offset (black) to offset + scale (white), each rounded
// to a whole metre; both ends must fit the int the terrain reader takes.
bool imageHeightsFitAnInt(double scale, double offset)
{
    // Heights change linearly from black to white, so the two ends bound every one between them,
    // also when a negative scale makes white the lower end. A sum that overflows to infinity fails
    // the comparison, and the negated form would refuse a NaN as well.
    for (double end : {offset, offset + scale}) {
        const double metres = std::round(end);
        if (!(metres >= INT_MIN && metres <= INT_MAX))
            return false;
    }
    return true;
}

// Exit statuses: a wrong command line or an input that cannot be opened is
// the user's to mend, as in flightsim; a conversion that fails is 1.
constexpr int CONVERSION_FAILED = 1;
constexpr int WRONG_USE = 2;

// Prints the problem and hands the status back, so that a caller can report and leave in one
// return statement.
int failure(const std::string& problem, int status = CONVERSION_FAILED)
{
    // The problem goes in as an argument, not as the format: it may quote a file name that holds a
    // "%".
    printError("%s", problem.c_str());
    return status;
}

int wrongUse(const std::string& problem) { return failure(problem + "; veja pgm2terrain --help", WRONG_USE); }

// lstat does not follow a symbolic link, so a link whose target is gone still counts as a file in
// the way and needs --force.
bool exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

std::string scenarioPath(const Request& request, const char* name) { return request.folder + "/" + name; }

// Before anything is read: the folder is one or can be made, and holds
// neither file unless they may be replaced.
std::string scenarioFolderProblem(const Request& request)
{
    struct stat info;
    // stat follows links, so a link to a folder is accepted. A path that stat cannot find is no
    // problem yet: makeFolders creates it once the heights are ready.
    if (stat(request.folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
        return quotedArgument(request.folder) + " nao e uma pasta";
    for (const char* name : {SCENARIO_NAME, TERRAIN_NAME}) {
        const std::string path = scenarioPath(request, name);
        if (!request.force && exists(path))
            return escapedText(path) + " ja existe; use --force para substituir";
    }
    return "";
}

// Reads the heightmap named by the request; the problem is said in full.
// `status` tells a file that cannot be opened from one that cannot be read.
std::string readRequestedHeightmap(const Request& request, Heightmap& map, int& status)
{
    std::string problem;
    FILE* in = openRegularFile(request.image.c_str(), problem);
    // Set before the first return, so the caller may leave its own variable uninitialised. On
    // success it still holds a failure's number, and only a non-empty problem gives it meaning.
    status = in ? CONVERSION_FAILED : WRONG_USE;
    if (!in)
        return escapedText(request.image) + ": " + problem;
    problem = readHeightmap(in, request.limit, map);
    std::fclose(in);
    return problem.empty() ? "" : escapedText(request.image) + ": " + problem;
}

// Makes `folder` and the folders on its way that are missing, as mkdir -p
// does; `made` gets the ones made, outermost first.
std::string makeFolders(const std::string& folder, std::vector<std::string>& made)
{
    // Each turn takes the path up to the next slash: "a/b/c" gives "a", "a/b" and "a/b/c", the
    // last when find returns npos and substr takes the whole. Searching from index 1 keeps the
    // slash of an absolute path from yielding an empty step.
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string step = folder.substr(0, end);
        struct stat info;
        if (stat(step.c_str(), &info) != 0) {
            if (mkdir(step.c_str(), 0777) != 0)
                return escapedText(step) + ": nao foi possivel criar a pasta: " + whyNotCreated(step, errno);
            // Recorded as soon as it exists, so that when a deeper step fails the caller can still
            // remove the ones made before it.
            made.push_back(step);
        } else if (!S_ISDIR(info.st_mode)) {
            return quotedArgument(step) + " nao e uma pasta";
        }
        if (end == std::string::npos)
            return "";
    }
}

// Goes from the innermost folder outwards because rmdir removes only empty folders. Its result is
// ignored: a folder that has meanwhile received something else simply stays.
void removeFolders(const std::vector<std::string>& made)
{
    for (auto folder = made.rbegin(); folder != made.rend(); ++folder)
        rmdir(folder->c_str());
}

// Writes one file whole beside its target; it is put in place by the caller.
std::string writeWhole(const std::string& target, const std::function<void(FILE*)>& write, WholeFile& file)
{
    std::string problem = beginWholeFile(file, target);
    if (!problem.empty())
        return problem;
    write(file.out);
    // The write callback returns nothing, so this result is what tells the caller whether the file
    // may be committed.
    return finishWholeFile(file);
}

// The target is replaced only by the commit, which is reached when the whole text has been written
// without a problem.
std::string writeTerrainFile(const Request& request, const TerrainHeights& terrain)
{
    WholeFile file;
    const std::string problem =
        writeWhole(request.terrain, [&](FILE* out) { writeTerrain(terrain, out); }, file);
    return problem.empty() ? commitWholeFile(file) : problem;
}

// Both files of the scenario, or neither: each is written whole first, then
// both are put in place together.
std::string writeScenarioFolder(const Request& request, const TerrainHeights& terrain)
{
    std::vector<std::string> made;
    std::string problem = makeFolders(request.folder, made);
    WholeFile terrainFile, scenarioFile;
    if (problem.empty())
        problem = writeWhole(scenarioPath(request, TERRAIN_NAME), [&](FILE* out) { writeTerrain(terrain, out); },
                             terrainFile);
    if (problem.empty()) {
        // The scenario names the terrain by its bare file name, not by its path, as the two lie in
        // the same folder.
        problem = writeWhole(scenarioPath(request, SCENARIO_NAME),
                             [&](FILE* out) { writeScenario(terrain, TERRAIN_NAME, out); }, scenarioFile);
        // The terrain is already whole but not in place; with its partner failed it must be given
        // up, or one file of the pair would be left behind.
        if (!problem.empty())
            abandonWholeFile(terrainFile);
    }
    if (problem.empty())
        problem = commitWholeFiles(terrainFile, scenarioFile);
    // Comes after the files are given up, since the folders must be empty to be removed. Only
    // those made by this run are in the list; one that existed before is kept.
    if (!problem.empty())
        removeFolders(made);
    return problem;
}

void printDone(const Request& request, const Heightmap& map)
{
    const std::string terrain = request.folder.empty() ? request.terrain : request.folder + "/" + TERRAIN_NAME;
    std::string reduced;
    // The sizes differ only after a reduction: a 400 x 200 map brought down to 100 x 50 is
    // reported as "100 x 50 amostras, pela media de 400 x 200".
    if (map.width != map.sourceWidth || map.height != map.sourceHeight)
        reduced = ", pela media de " + std::to_string(map.sourceWidth) + " x " + std::to_string(map.sourceHeight);
    std::printf("%s: %d x %d amostras%s (no cenario: Xtemax - Xtemin = %d, Ytemax - Ytemin = %d)\n",
                terrain.c_str(), map.width, map.height, reduced.c_str(), map.width, map.height);
    if (!request.folder.empty())
        std::printf("%s/%s: cenario pronto; voe com: flightsim %s\n", request.folder.c_str(), SCENARIO_NAME,
                    request.folder.c_str());
}

// Runs the conversion in an order that matters: the folder is checked before a possibly long read,
// the defaults wait for the map's kind, and nothing is written until every height is known to fit.
// It fills the missing scale and offset into the request itself, hence the non-const reference.
int convert(Request& request)
{
    removeTemporaryFilesOnSignals();
    if (!request.folder.empty()) {
        const std::string problem = scenarioFolderProblem(request);
        if (!problem.empty())
            return failure(problem);
    }
    Heightmap map;
    int status;
    std::string problem = readRequestedHeightmap(request, map, status);
    if (!problem.empty())
        return failure(problem, status);
    if (!request.scaleGiven)
        request.scale = map.inMetres ? 1 : IMAGE_SCALE;
    if (!request.offsetGiven)
        request.offset = map.inMetres ? 0 : IMAGE_OFFSET;
    // An image's range follows from the two numbers alone, so a bad one is a wrong command line,
    // status 2: a scale of 3000000000 puts white near 3e9 m, above the 2147483647 of a 32-bit int.
    // A grid's samples have no such known ends, so terrainHeights checks its heights instead and a
    // misfit there gives status 1.
    if (!map.inMetres && !imageHeightsFitAnInt(request.scale, request.offset)) {
        char range[256];
        std::snprintf(range, sizeof range,
                      "com ESCALA %g e DESLOCAMENTO %g as alturas vao de %g a %g metros, fora do que o terreno "
                      "guarda (%d a %d)",
                      request.scale, request.offset, request.offset, request.offset + request.scale, INT_MIN, INT_MAX);
        return wrongUse(range);
    }
    TerrainHeights terrain;
    problem = terrainHeights(map, request.scale, request.offset, terrain);
    if (problem.empty())
        problem = request.folder.empty() ? writeTerrainFile(request, terrain) : writeScenarioFolder(request, terrain);
    if (!problem.empty())
        return failure(problem);
    // The files are in place, whole: a standard output that cannot take the
    // line saying so is said, and does not make the status a failure's.
    printDone(request, map);
    return statusAfterStandardOutput(0, 0);
}

}  // namespace

// The action is looked at before the problem, which hides no error: it leaves Convert only through
// an option that was accepted, and parsing then stops with no problem.
int main(int argc, char** argv)
{
    guardFilesAtStart();
    checkStandardOutputAtExit(1);
    Request request;
    const std::string problem = parseArguments(argc, argv, request);
    if (request.action == Action::Help) {
        printUsage();
        return 0;
    }
    if (request.action == Action::Version) {
        std::printf("pgm2terrain %s\n", FLIGHTSIM_VERSION);
        return 0;
    }
    if (!problem.empty())
        return wrongUse(problem);
    return convert(request);
}
