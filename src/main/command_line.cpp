/*
 * Turns argv into a StartRequest in one pass and then judges the line as a whole. Options are
 * taken as they come, while plain names wait until it is known whether tapes are being reviewed;
 * after that the combinations are checked and the action is chosen. A step that finds a problem
 * ends the parse with a Fail request. GLUT's options are moved to the front of argv on the way,
 * but argc is shortened only when the parse reaches its end. The remaining functions print the
 * help and version and reword GLUT's failure.
 */
#include "main/command_line.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "arguments/arguments.h"
#include "arguments/program_files.h"
#include "controls/controls.h"
#include "controls/key_help.h"
#include "main/program.h"
#include "messages/messages.h"

namespace {

// The whole text has to match: "-sync" is GLUT's, "-sync=1" is not. takesValue is written on every
// call, so the caller need not reset it.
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

// Returns "" when the folder can be used. stat follows symbolic links, so a link to a folder
// passes too.
std::string folderProblem(const std::string& folder)
{
    struct stat info;
    // Built before stat, so that making this text does not come between stat and the first reading
    // of errno.
    const std::string shown = "\"" + escapedText(folder) + "\"";
    if (stat(folder.c_str(), &info) != 0)
        return errno == ENOENT ? "a pasta do cenario " + shown + " nao existe"
                               : "nao foi possivel abrir a pasta do cenario " + shown + ": " + reasonFor(errno);
    if (!S_ISDIR(info.st_mode))
        return shown + " nao e uma pasta; passe a pasta do cenario, que contem input.txt";
    return "";
}

// Makes a fresh request, so whatever the options had filled in so far is dropped. The pointer to
// --help is added here, which is why the problems are written without a final stop.
StartRequest failure(const std::string& problem)
{
    return {StartAction::Fail, "", problem + "; veja flightsim --help"};
}

// Whether the command line reviews many tapes: --verify or --telemetry
// without --replay.
bool reviews(const StartRequest& request)
{
    return !request.replayGiven && (request.verify || request.telemetryGiven);
}

// What is wrong with the tape options together, or "".
std::string tapeProblem(const StartRequest& request, bool noWindow, bool speedGiven)
{
    // The action is still Fly or Check here, as Replay, Watch and Review are chosen only after
    // these tests pass. The first broken rule is the one told: --check with both --verify and
    // --record is answered by this line.
    if (request.action == StartAction::Check && (request.recordGiven || request.replayGiven))
        return "--check nao se usa com --record nem --replay";
    if (request.action == StartAction::Check && reviews(request))
        return "--check nao se usa com --verify nem --telemetry";
    if (noWindow && !request.replayGiven)
        return "--no-window vale so com --replay FITA";
    if (request.telemetryGiven && (request.recordGiven || speedGiven || !request.framesFolder.empty()))
        return "--telemetry nao abre janela: nao se usa com --record, --speed nem --frames";
    if (reviews(request) && request.recordGiven)
        return "--verify e --telemetry sem --replay conferem fitas: nao se usam com --record";
    // takeNames has already run, and it takes a folder for the scenario. So "--verify island",
    // with island a folder, ends here for want of a tape.
    if (reviews(request) && request.tapes.empty())
        return "--verify e --telemetry sem --replay precisam de uma fita ou mais: --verify FITA... ou "
               "--telemetry PASTA FITA...";
    // Only a replay drawn in the window can be recorded anew, paced or filmed. With "--replay a
    // --verify --speed 2" inWindow is false, and the last test refuses it; the same test refuses
    // --speed without --replay.
    const bool inWindow = request.replayGiven && !noWindow && !request.verify && !request.telemetryGiven;
    if (request.recordGiven && request.replayGiven && !inWindow)
        return "--record com --replay vale so na janela (sem --no-window nem --verify)";
    if ((speedGiven || !request.framesFolder.empty()) && !inWindow)
        return "--speed e --frames valem so com --replay FITA na janela (sem --no-window nem --verify)";
    return "";
}

// --speed's value: a number from MIN_SPEED to MAX_SPEED.
bool readSpeed(const char* text, double& speed)
{
    // end stays at text when no number is read, and must otherwise reach the closing null, so ""
    // and "2x" both fail. NaN fails as well, since its comparisons are false. speed is overwritten
    // even by a refused value, which does no harm because the caller then gives up the request.
    char* end = nullptr;
    speed = std::strtod(text, &end);
    return end != text && *end == '\0' && speed >= MIN_SPEED && speed <= MAX_SPEED;
}

// One of the program's own options, with its value when it takes one.
// Returns what is wrong, or "".
std::string takeOption(const std::string& name, ArgumentWalk& walk, Argument& argument, StartRequest& request,
                       bool& noWindow, bool& speedGiven)
{
    std::string value;
    // An option given twice keeps its last value: "--record a --record b" leaves b.
    if (name == "--record" || name == "--replay") {
        if (!optionValue(walk, argument, value))
            return name + " precisa do nome da fita";
        (name == "--record" ? request.recordTape : request.replayTape) = value;
        (name == "--record" ? request.recordGiven : request.replayGiven) = true;
    } else if (name == "--telemetry") {
        if (!optionValue(walk, argument, value))
            return "--telemetry precisa de um arquivo (com --replay) ou de uma pasta";
        request.telemetry = value;
        request.telemetryGiven = true;
    } else if (name == "--frames") {
        if (!optionValue(walk, argument, value))
            return "--frames precisa de uma pasta";
        request.framesFolder = value;
    } else if (name == "--speed") {
        // Tells the two failures apart: without a value the message stops at the range, while
        // --speed=9 has the "9" quoted after it.
        const bool given = optionValue(walk, argument, value);
        if (!given || !readSpeed(value.c_str(), request.speed))
            return "--speed precisa de um numero de 0.25 a 8" +
                   (given ? ", nao \"" + escapedText(value) + "\"" : std::string());
        speedGiven = true;
    } else if (name != "--check" && name != "--force" && name != "--verify" && name != "--no-window") {
        // Tested before the attached value, so that --foo=1 is told as unknown and not as an
        // option that takes no value.
        return "opcao desconhecida \"" + escapedText(argument.word) + "\"";
    } else if (argument.attached) {
        // Of the known options only the four plain flags get this far, so --force=1 stops here.
        return "a opcao " + name + " nao leva valor";
    } else if (name == "--check") {
        request.action = StartAction::Check;
    } else {
        (name == "--force" ? request.force : name == "--verify" ? request.verify : noWindow) = true;
    }
    return "";
}

// A path that stat cannot read counts as no folder. When reviewing, such a name is therefore taken
// for a tape, without a message from here.
bool isFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The arguments that are not options: the scenario folder, one at most, and
// when reviewing, the tapes (every name that is not a folder). Returns what
// is wrong, or "".
std::string takeNames(const std::vector<std::string>& named, bool reviewing, StartRequest& request)
{
    for (const std::string& name : named) {
        // For "--verify a.fita b.fita island" this leaves a.fita and b.fita in tapes, and island
        // goes on to be the scenario folder. Without reviewing, every name must be that folder.
        if (reviewing && !isFolder(name)) {
            request.tapes.push_back(name);
            continue;
        }
        // Comes before folderProblem, so a second name is told as one folder too many even when it
        // does not exist. An empty folder does mean that none was taken yet, because the empty
        // name fails stat.
        if (!request.folder.empty())
            return "mais de uma pasta de cenario: \"" + escapedText(request.folder) + "\" e \"" + escapedText(name) +
                   "\"";
        const std::string problem = folderProblem(name);
        if (!problem.empty())
            return problem;
        request.folder = name;
    }
    return "";
}

// The options answered without a window: help and version.
bool isAnswerOption(const std::string& name) { return name == "-h" || name == "--help" || name == "--version"; }

}  // namespace

StartRequest parseStartArguments(int& argc, char** argv)
{
    StartRequest request;
    bool noWindow = false, speedGiven = false;
    // Held back because --verify or --telemetry may come after the names, and they decide whether
    // a name can be a tape.
    std::vector<std::string> named;  // the arguments that are not options
    // The next place in argv for an argument left to GLUT; argv[0] stays. It does not run ahead of
    // the walk, so no unread argument is overwritten. "flightsim -iconic --force -geometry 800x600
    // island" becomes "flightsim -iconic -geometry 800x600", with argc 4.
    int kept = 1;
    ArgumentWalk walk{argc, argv};
    for (Argument argument; nextArgument(walk, argument);) {
        bool takesValue = false;
        if (argument.isOption && isGlutOption(argument.word.c_str(), takesValue)) {
            argv[kept++] = argv[walk.next - 1];
            // The value goes along with its option and the walk steps over it; otherwise 800x600
            // would be taken for a folder. When the line ends at the option, it is passed on
            // alone.
            if (takesValue && walk.next < argc)
                argv[kept++] = argv[walk.next++];
        } else if (argument.isOption && argument.attached && isAnswerOption(argument.name)) {
            // Has to come before the next two cases, which look at the name alone and would accept
            // --help=x.
            return failure("a opcao " + argument.name + " nao leva valor");
        } else if (argument.isOption && (argument.name == "-h" || argument.name == "--help")) {
            // Answers at once, without reading the rest of the line, so a mistake further on does
            // not hide the help. An unknown option before it has already failed the parse.
            return {StartAction::Help, "", ""};
        } else if (argument.isOption && argument.name == "--version") {
            return {StartAction::Version, "", ""};
        } else if (argument.isOption) {
            const std::string problem = takeOption(argument.name, walk, argument, request, noWindow, speedGiven);
            if (!problem.empty())
                return failure(problem);
        } else {
            named.push_back(argument.word);
        }
    }
    // All options are read by now, so reviews gives its final answer. The names must be sorted
    // before tapeProblem, which asks whether there are tapes.
    const std::string problem = takeNames(named, reviews(request), request);
    if (!problem.empty())
        return failure(problem);
    const std::string tapesProblem = tapeProblem(request, noWindow, speedGiven);
    if (!tapesProblem.empty())
        return failure(tapesProblem);
    request.noWindow = noWindow;
    // With neither case the action stays Fly or Check. "--replay a" alone gives Watch; adding
    // --verify, --telemetry or --no-window gives Replay.
    if (reviews(request))
        request.action = StartAction::Review;
    else if (request.replayGiven)
        request.action = noWindow || request.verify || request.telemetryGiven ? StartAction::Replay
                                                                              : StartAction::Watch;
    // kept is at most the old argc, so the null that closes the list falls inside the array, as in
    // the argv that main receives.
    argc = kept;
    argv[argc] = nullptr;
    return request;
}

std::string shippedExamplesFolder()
{
    const std::string found = besideTheProgram({"/../share/games/flightsim/examples", "/../examples"}, "/island");
    // The callers put "/island" after this, so the guess still gives them a readable path.
    return found.empty() ? "examples" : found;
}

std::string glutFailure(const std::string& glutMessage)
{
    // Searching with rfind from position 0 is a test for a prefix: the phrase counts only at the
    // very start of the message.
    const std::string noDisplay = "failed to open display '";
    if (glutMessage.rfind(noDisplay, 0) != 0)
        return "o GLUT parou: " + glutMessage;
    // "failed to open display ':0'" gives :0, and two quotes with nothing between them give the
    // empty name, told as DISPLAY not set. Without a closing quote end is npos, and substr then
    // stops at the end of the message.
    const size_t end = glutMessage.find('\'', noDisplay.size());
    const std::string name = glutMessage.substr(noDisplay.size(), end - noDisplay.size());
    const std::string what = name.empty() ? "nenhum display X (DISPLAY nao definido): defina DISPLAY"
                                          : "nao foi possivel abrir o display X \"" + name + "\": confira DISPLAY";
    return what + ", ou rode sob um servidor X virtual (por exemplo xvfb-run flightsim PASTA)";
}

void printVersion(FILE* out) { std::fprintf(out, "flightsim %s\n", FLIGHTSIM_VERSION); }

void printUsage(FILE* out)
{
    // The text below is a printf format, so a percent sign added to it must be doubled. The range
    // 0.25 to 8 is written out there and in takeOption's message: a change to MIN_SPEED or
    // MAX_SPEED has to reach both.
    const std::string examples = shippedExamplesFolder();
    std::fprintf(out,
                 "uso: flightsim [PASTA] [opcoes do GLUT]\n"
                 "     flightsim --check [PASTA]\n"
                 "     flightsim --record FITA [--force] [PASTA]\n"
                 "     flightsim --replay FITA [--record NOVA] [--speed X] [--frames PASTA] [PASTA]\n"
                 "     flightsim --replay FITA --no-window | --verify [PASTA]\n"
                 "     flightsim --replay FITA --telemetry ARQUIVO.csv [--force] [PASTA]\n"
                 "     flightsim --verify FITA... [PASTA]\n"
                 "     flightsim --telemetry PASTA_CSV [--verify] [--force] FITA... [PASTA]\n"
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
                 "  --replay FITA reproduz a FITA na janela, quadro a quadro como foi voada; so\n"
                 "                agem as teclas da fita (abaixo)\n"
                 "    --record NOVA   grava a parte reproduzida, a tomada e o voo ao vivo\n"
                 "    --speed X       de 0.25 a 8 vezes mais rapido\n"
                 "    --frames PASTA  grava cada quadro desenhado como PNG numerado na PASTA,\n"
                 "                    nova ou vazia (--force grava assim mesmo)\n"
                 "  --replay FITA --no-window\n"
                 "                reproduz a FITA sem janela e mostra o que o voo mostrou\n"
                 "  --replay FITA --verify\n"
                 "                confere a FITA: diz reproduz, ou onde o voo difere\n"
                 "  --replay FITA --telemetry ARQUIVO.csv\n"
                 "                grava os numeros do voo, uma linha por quadro (quadro, tempo,\n"
                 "                nave, posicao, direcao, velocidade, taxas, altura, camera);\n"
                 "                --force substitui o arquivo que existir\n"
                 "  --verify FITA...\n"
                 "                confere varias fitas de um cenario lado a lado, uma linha por\n"
                 "                fita, e a pior no fim\n"
                 "  --telemetry PASTA_CSV FITA...\n"
                 "                o mesmo, e grava FITA.csv de cada uma na PASTA_CSV, nova ou\n"
                 "                vazia (--force grava assim mesmo)\n"
                 "  -display X, ...   opcoes do GLUT, passadas a ele; o tamanho e a posicao da\n"
                 "                    janela sao sempre os do programa\n"
                 "  --                fim das opcoes: o que vem depois e a PASTA, mesmo com -\n"
                 "Uma opcao com valor vem como --speed X ou --speed=X.\n"
                 "\n",
                 WINDOW_WIDTH, WINDOW_HEIGHT);
    // Printed with fputs, as it is not a format: a percent sign among the keys comes out as it is.
    std::fputs(keyHelp().c_str(), out);
    std::fprintf(out,
                 "\n"
                 "Exemplos: %s (island, valley)\n"
                 "Fita de exemplo: flightsim --replay %s/island/voo.fita %s/island\n",
                 examples.c_str(), examples.c_str(), examples.c_str());
    const std::string manual = manualCommand("flightsim", 6);
    if (!manual.empty())
        std::fprintf(out, "Manual: %s\n", manual.c_str());
}
