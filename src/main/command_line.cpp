#include "main/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "controls/controls.h"
#include "main/program.h"
#include "messages/messages.h"

namespace {

bool isGlutOption(const char* argument, bool& takesValue)
{
    takesValue = !std::strcmp(argument, "-display") || !std::strcmp(argument, "-geometry");
    if (takesValue)
        return true;
    for (const char* flag : {"-iconic", "-direct", "-indirect", "-gldebug", "-sync"})
        if (!std::strcmp(argument, flag))
            return true;
    return false;
}

std::string folderProblem(const std::string& folder)
{
    struct stat info;
    if (stat(folder.c_str(), &info) != 0)
        return "a pasta do cenario \"" + folder + "\" nao existe (" +
               (errno == ENOENT ? "nao encontrada" : reasonFor(errno)) + ")";
    if (!S_ISDIR(info.st_mode))
        return "\"" + folder + "\" nao e uma pasta; passe a pasta do cenario, que contem input.txt";
    return "";
}

StartRequest failure(const std::string& problem)
{
    return {StartAction::Fail, "", problem + "; veja flightsim --help"};
}

std::string programFolder()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return "";
    path[length] = '\0';
    char* slash = std::strrchr(path, '/');
    return slash ? std::string(path, slash) : "";
}

// The first of the paths relative to the program's folder whose `probe`
// exists, resolved; empty if none does.
std::string besideTheProgram(std::initializer_list<const char*> relatives, const char* probe)
{
    const std::string here = programFolder();
    if (here.empty())
        return "";
    for (const char* relative : relatives) {
        struct stat info;
        char resolved[4096];
        if (stat((here + relative + probe).c_str(), &info) == 0 && realpath((here + relative).c_str(), resolved))
            return resolved;
    }
    return "";
}

// How to read the manual page that goes with this program: man finds an
// installed one by itself; in a build tree or under another prefix it is
// named with its path.
std::string manualCommand()
{
    const std::string page = besideTheProgram({"/../share/man/man6/flightsim.6.gz", "/../docs/flightsim.6"}, "");
    if (page.empty())
        return "";
    // Where man looks without being told (Debian's manpath).
    for (const char* searched : {"/usr/share/man/", "/usr/local/share/man/"})
        if (page.rfind(searched, 0) == 0)
            return "man flightsim";
    return "man -l " + page;
}


// What is wrong with the tape options together, or "".
std::string tapeProblem(const StartRequest& request, bool noWindow, bool speedGiven)
{
    if (request.action == StartAction::Check && (!request.recordTape.empty() || !request.replayTape.empty()))
        return "--check nao se usa com --record nem --replay";
    if ((noWindow || request.verify) && request.replayTape.empty())
        return "--no-window e --verify valem so com --replay FITA";
    const bool inWindow = !request.replayTape.empty() && !noWindow && !request.verify;
    if (!request.recordTape.empty() && !request.replayTape.empty() && !inWindow)
        return "--record com --replay vale so na janela (sem --no-window nem --verify)";
    if ((speedGiven || !request.framesFolder.empty()) && !inWindow)
        return "--speed e --frames valem so com --replay FITA na janela (sem --no-window nem --verify)";
    return "";
}

// --speed's value: a number from MIN_SPEED to MAX_SPEED.
bool readSpeed(const char* text, double& speed)
{
    char* end = nullptr;
    speed = std::strtod(text, &end);
    return end != text && *end == '\0' && speed >= MIN_SPEED && speed <= MAX_SPEED;
}

}  // namespace

StartRequest parseStartArguments(int& argc, char** argv)
{
    StartRequest request;
    bool noWindow = false, speedGiven = false;
    int kept = 1;
    for (int k = 1; k < argc; ++k) {
        const std::string argument = argv[k];
        bool takesValue = false;
        if (isGlutOption(argv[k], takesValue)) {
            argv[kept++] = argv[k];
            if (takesValue && k + 1 < argc)
                argv[kept++] = argv[++k];
        } else if (argument == "-h" || argument == "--help") {
            return {StartAction::Help, "", ""};
        } else if (argument == "--version") {
            return {StartAction::Version, "", ""};
        } else if (argument == "--check") {
            request.action = StartAction::Check;
        } else if (argument == "--record" || argument == "--replay") {
            if (k + 1 >= argc)
                return failure(argument + " precisa do nome da fita");
            (argument == "--record" ? request.recordTape : request.replayTape) = argv[++k];
        } else if (argument == "--frames") {
            if (k + 1 >= argc)
                return failure("--frames precisa de uma pasta");
            request.framesFolder = argv[++k];
        } else if (argument == "--speed") {
            if (k + 1 >= argc || !readSpeed(argv[k + 1], request.speed))
                return failure(std::string("--speed precisa de um numero de 0.25 a 8") +
                               (k + 1 < argc ? ", nao \"" + std::string(argv[k + 1]) + "\"" : ""));
            speedGiven = true;
            ++k;
        } else if (argument == "--force" || argument == "--verify" || argument == "--no-window") {
            (argument == "--force" ? request.force : argument == "--verify" ? request.verify : noWindow) = true;
        } else if (!request.folder.empty()) {
            return failure("mais de uma pasta de cenario: \"" + request.folder + "\" e \"" + argument + "\"");
        } else if (argument.size() > 1 && argument[0] == '-') {
            return failure("opcao desconhecida \"" + argument + "\"");
        } else {
            const std::string problem = folderProblem(argument);
            if (!problem.empty())
                return failure(problem);
            request.folder = argument;
        }
    }
    const std::string problem = tapeProblem(request, noWindow, speedGiven);
    if (!problem.empty())
        return failure(problem);
    if (!request.replayTape.empty())
        request.action = noWindow || request.verify ? StartAction::Replay : StartAction::Watch;
    argc = kept;
    argv[argc] = nullptr;
    return request;
}

std::string shippedExamplesFolder()
{
    const std::string found = besideTheProgram({"/../share/games/flightsim/examples", "/../examples"}, "/island");
    return found.empty() ? "examples" : found;
}

std::string scenarioAdvice(const std::string& folderGiven)
{
    char here[4096];
    const std::string searched = escapedText(getcwd(here, sizeof here) ? here : folderGiven);
    const std::string example = "flightsim " + shippedExamplesFolder() + "/island";
    if (!folderGiven.empty())
        return "procurado na pasta dada, " + searched + "; passe a pasta de um cenario, por exemplo " + example;
    return "procurado na pasta atual, " + searched +
           "; para voar um cenario, rode o programa na pasta dele ou passe a pasta: flightsim PASTA (por exemplo " +
           example + ")";
}

std::string glutFailure(const std::string& glutMessage)
{
    const std::string noDisplay = "failed to open display '";
    if (glutMessage.rfind(noDisplay, 0) != 0)
        return "o GLUT parou: " + glutMessage;
    const size_t end = glutMessage.find('\'', noDisplay.size());
    const std::string name = glutMessage.substr(noDisplay.size(), end - noDisplay.size());
    const std::string what = name.empty() ? "nenhum display X (DISPLAY nao definido): defina DISPLAY"
                                          : "nao foi possivel abrir o display X \"" + name + "\": confira DISPLAY";
    return what + ", ou rode sob um servidor X virtual (por exemplo xvfb-run flightsim PASTA)";
}

void printVersion(FILE* out) { std::fprintf(out, "flightsim %s\n", FLIGHTSIM_VERSION); }

void printUsage(FILE* out)
{
    const std::string examples = shippedExamplesFolder();
    std::fprintf(out,
                 "uso: flightsim [PASTA] [opcoes do GLUT]\n"
                 "     flightsim --check [PASTA]\n"
                 "     flightsim --record FITA [--force] [PASTA]\n"
                 "     flightsim --replay FITA [--record NOVA] [--speed X] [--frames PASTA] [PASTA]\n"
                 "     flightsim --replay FITA --no-window | --verify [PASTA]\n"
                 "\n"
                 "Simulador de voo. Le o cenario input.txt e o arquivo do terreno que ele nomeia\n"
                 "da PASTA (ou da pasta atual), mostra o que leu e abre uma janela de %d x %d.\n"
                 "\n"
                 "  PASTA         pasta do cenario, com input.txt e o arquivo do terreno\n"
                 "  --check       confere input.txt e o arquivo do terreno sem abrir janela: uma\n"
                 "                linha por problema, com linha e coluna, e o que o programa faz\n"
                 "                com ele; status 1 se o programa usaria um valor diferente do\n"
                 "                escrito, 0 se ha so notas ou nada\n"
                 "  -h, --help    mostra esta ajuda\n"
                 "  --version     mostra a versao\n"
                 "  --record FITA grava o voo na FITA (--force substitui a que existir)\n"
                 "  --replay FITA reproduz a FITA na janela, quadro a quadro como foi voada; so q\n"
                 "                (sai) e t (assume os controles: o voo segue ao vivo) agem\n"
                 "    --record NOVA   grava a parte reproduzida, a tomada e o voo ao vivo\n"
                 "    --speed X       de 0.25 a 8 vezes mais rapido\n"
                 "    --frames PASTA  grava cada quadro desenhado como PNG numerado na PASTA,\n"
                 "                    nova ou vazia (--force grava assim mesmo)\n"
                 "  --replay FITA --no-window\n"
                 "                reproduz a FITA sem janela e mostra o que o voo mostrou\n"
                 "  --replay FITA --verify\n"
                 "                confere a FITA: diz reproduz, ou onde o voo difere\n"
                 "  -display X, ...   opcoes do GLUT, passadas a ele; o tamanho e a posicao da\n"
                 "                    janela sao sempre os do programa\n"
                 "\n"
                 "Teclas: a / d   velocidade +%g / -%g m por passo    s   para\n"
                 "        c / z   rolagem +%g / -%g graus por passo   x   rolagem 0\n"
                 "        v       proxima nave                      b   camera: cabine, %d m, %d m\n"
                 "        h       painel de instrumentos            q   sai\n"
                 "Cada tecla, menos q, desenha um quadro e avanca a nave um passo, mesmo em pausa.\n"
                 "Ponteiro: na janela, define a guinada (direita e esquerda) e a arfagem (acima e abaixo).\n"
                 "Mouse:    botao direito pausa ou continua; botao esquerdo, em pausa, avanca um\n"
                 "          passo e mostra o relatorio da nave corrente.\n"
                 "\n"
                 "Exemplos: %s (island, valley)\n"
                 "Fita de exemplo: flightsim --replay %s/island/voo.fita %s/island\n",
                 WINDOW_WIDTH, WINDOW_HEIGHT, VEL_STEP, VEL_STEP, ROLL_STEP, ROLL_STEP, CAMERA_STEP,
                 2 * CAMERA_STEP, examples.c_str(), examples.c_str(), examples.c_str());
    const std::string manual = manualCommand();
    if (!manual.empty())
        std::fprintf(out, "Manual: %s\n", manual.c_str());
}
