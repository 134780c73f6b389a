// Converts a heightmap (PGM, grayscale PNG or ESRI ASCII grid) into a terrain
// height file, and on request into a scenario folder ready to fly.
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "messages/files.h"
#include "messages/messages.h"
#include "tools/heightmap.h"
#include "tools/text_tokens.h"

namespace {

constexpr double IMAGE_SCALE = 60;
constexpr double IMAGE_OFFSET = -10;
const char* const TERRAIN_NAME = "terreno.txt";
const char* const SCENARIO_NAME = "input.txt";

enum class Action { Convert, Help, Version };

struct Request {
    Action action = Action::Convert;
    std::string image, terrain, folder;  // folder: --scenario
    double scale = 0, offset = 0;
    bool scaleGiven = false, offsetGiven = false;
    SizeLimit limit;
    bool force = false;
};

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
        "\n"
        "Numa grade ESRI as alturas ja sao metros, arredondados; onde ela nao tem\n"
        "dados (NODATA_value) o terreno fica a %d m, sob o oceano. Cada amostra fica\n"
        "a um metro da vizinha: cellsize nao e usado.\n"
        "No cenario, Xtemax - Xtemin e a largura do mapa e Ytemax - Ytemin a altura.\n"
        "Manual: man pgm2terrain\n",
        IMAGE_SCALE, IMAGE_OFFSET, GRID_SIZE, GRID_SIZE, GRID_SIZE, TERRAIN_NAME, SCENARIO_NAME, NO_DATA_HEIGHT);
}

std::string quotedArgument(const std::string& text) { return "\"" + text + "\""; }

std::string sizeProblem(const std::string& text, SizeLimit& limit)
{
    double side;
    if (!parseNumber(text, NumberKind::Whole, side))
        return "--size " + quotedArgument(text) + " nao e um numero inteiro";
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
        if (!parseNumber(word, NumberKind::Real, value))
            return std::string(name) + " " + quotedArgument(word) + " nao e um numero" +
                   (folderMode && slot == 2 ? " (com --scenario o terreno e PASTA/" + std::string(TERRAIN_NAME) + ")"
                                            : "");
        (slot == 2 ? request.scaleGiven : request.offsetGiven) = true;
    } else
        return "argumento a mais " + quotedArgument(word);
    return "";
}

bool isNumber(const std::string& word)
{
    double ignored;
    return parseNumber(word, NumberKind::Real, ignored);
}

// The positional words are taken after the options, as --scenario changes
// what the second one means.
std::string parseArguments(int argc, char** argv, Request& request)
{
    std::vector<std::string> positional;
    for (int k = 1; k < argc; ++k) {
        const std::string word = argv[k];
        const bool hasValue = k + 1 < argc;
        std::string problem;
        if (word == "-h" || word == "--help")
            request.action = Action::Help;
        else if (word == "--version")
            request.action = Action::Version;
        else if (word == "--force")
            request.force = true;
        else if (word == "--size" || word.rfind("--size=", 0) == 0)
            problem = word == "--size" ? (hasValue ? sizeProblem(argv[++k], request.limit) : "--size sem o N")
                                       : sizeProblem(word.substr(7), request.limit);
        else if (word == "--scenario") {
            if (!hasValue || !*argv[k + 1])
                return "--scenario sem a PASTA";
            request.folder = argv[++k];
            // "voo/" names the same folder as "voo", and its files read better without "//".
            while (request.folder.size() > 1 && request.folder.back() == '/')
                request.folder.pop_back();
        } else if (word.size() > 1 && word[0] == '-' && !isNumber(word))
            return "opcao desconhecida " + quotedArgument(word);
        else
            positional.push_back(word);
        if (!problem.empty())
            return problem;
        if (request.action != Action::Convert)
            return "";
    }
    int position = 0;
    for (const std::string& word : positional) {
        const std::string problem = takePositional(word, request, position);
        if (!problem.empty())
            return problem;
    }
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
    for (double end : {offset, offset + scale}) {
        const double metres = std::round(end);
        if (!(metres >= INT_MIN && metres <= INT_MAX))
            return false;
    }
    return true;
}

int failure(const std::string& problem)
{
    std::fprintf(stderr, "pgm2terrain: %s\n", problem.c_str());
    return 1;
}

int wrongUse(const std::string& problem)
{
    std::fprintf(stderr, "pgm2terrain: %s; veja pgm2terrain --help\n", problem.c_str());
    return 2;
}

bool exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Before anything is read: the folder is one or can be made, and holds
// neither file unless they may be replaced.
std::string scenarioFolderProblem(const Request& request)
{
    struct stat info;
    if (stat(request.folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
        return quotedArgument(request.folder) + " nao e uma pasta";
    for (const char* name : {SCENARIO_NAME, TERRAIN_NAME}) {
        const std::string path = request.folder + "/" + name;
        if (!request.force && exists(path))
            return path + " ja existe; use --force para substituir";
    }
    return "";
}

// Reads the heightmap named by the request; the problem is said in full.
std::string readRequestedHeightmap(const Request& request, Heightmap& map)
{
    std::string problem;
    FILE* in = openRegularFile(request.image.c_str(), problem);
    if (!in)
        return request.image + ": " + problem;
    problem = readHeightmap(in, request.limit, map);
    std::fclose(in);
    return problem.empty() ? "" : request.image + ": " + problem;
}

std::string writeFile(const std::string& path, const std::function<void(FILE*)>& write)
{
    FILE* out = std::fopen(path.c_str(), "w");
    if (!out)
        return path + ": nao foi possivel criar o arquivo: " + whyNotCreated(path, errno);
    write(out);
    if (std::ferror(out) | std::fclose(out))
        return path + ": erro ao gravar";
    return "";
}

std::string writeScenarioFolder(const Request& request, const TerrainHeights& terrain)
{
    if (!exists(request.folder) && mkdir(request.folder.c_str(), 0777) != 0)
        return request.folder + ": nao foi possivel criar a pasta: " + whyNotCreated(request.folder, errno);
    const std::string problem = writeFile(request.folder + "/" + TERRAIN_NAME,
                                          [&](FILE* out) { writeTerrain(terrain, out); });
    if (!problem.empty())
        return problem;
    return writeFile(request.folder + "/" + SCENARIO_NAME,
                     [&](FILE* out) { writeScenario(terrain, TERRAIN_NAME, out); });
}

void printDone(const Request& request, const Heightmap& map)
{
    const std::string terrain = request.folder.empty() ? request.terrain : request.folder + "/" + TERRAIN_NAME;
    std::string reduced;
    if (map.width != map.sourceWidth || map.height != map.sourceHeight)
        reduced = ", pela media de " + std::to_string(map.sourceWidth) + " x " + std::to_string(map.sourceHeight);
    std::printf("%s: %d x %d amostras%s (no cenario: Xtemax - Xtemin = %d, Ytemax - Ytemin = %d)\n",
                terrain.c_str(), map.width, map.height, reduced.c_str(), map.width, map.height);
    if (!request.folder.empty())
        std::printf("%s/%s: cenario pronto; voe com: flightsim %s\n", request.folder.c_str(), SCENARIO_NAME,
                    request.folder.c_str());
}

int convert(Request& request)
{
    if (!request.folder.empty()) {
        const std::string problem = scenarioFolderProblem(request);
        if (!problem.empty())
            return failure(problem);
    }
    Heightmap map;
    std::string problem = readRequestedHeightmap(request, map);
    if (!problem.empty())
        return failure(problem);
    if (!request.scaleGiven)
        request.scale = map.inMetres ? 1 : IMAGE_SCALE;
    if (!request.offsetGiven)
        request.offset = map.inMetres ? 0 : IMAGE_OFFSET;
    if (!map.inMetres && !imageHeightsFitAnInt(request.scale, request.offset)) {
        std::fprintf(stderr,
                     "pgm2terrain: com ESCALA %g e DESLOCAMENTO %g as alturas vao de %g a %g metros, "
                     "fora do que o terreno guarda (%d a %d)\n",
                     request.scale, request.offset, request.offset, request.offset + request.scale, INT_MIN,
                     INT_MAX);
        return 2;
    }
    TerrainHeights terrain;
    problem = terrainHeights(map, request.scale, request.offset, terrain);
    if (problem.empty())
        problem = request.folder.empty()
                      ? writeFile(request.terrain, [&](FILE* out) { writeTerrain(terrain, out); })
                      : writeScenarioFolder(request, terrain);
    if (!problem.empty())
        return failure(problem);
    printDone(request, map);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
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
