// The review of a class's tapes, measured: TAPES tapes of SECONDS seconds of
// the island example each (the current aircraft steered by a pointer moved
// every second, differently in each tape), recorded here through the
// program's own recorder, then `flightsim --verify` over all of them side by
// side, the same on one core, and `flightsim --telemetry FOLDER` over all of
// them: the wall time, the CPU time and the peak memory of each run, and the
// size of the tapes and the CSVs. It checks that every tape reproduces and
// every CSV has a line for each frame; it asserts no time.
//
//   review_bench FLIGHTSIM EXAMPLE_FOLDER [TAPES SECONDS]   (default 30 3600)
//
// The test command runs it once in a short mode (3 tapes of 10 seconds).
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "main/flight.h"
#include "main/program.h"
#include "scenario/scenario.h"
#include "scenario/terrain.h"
#include "tape/recorder.h"

namespace {

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "review_bench: %s\n", what.c_str());
    std::exit(1);
}

// One tape of `seconds` seconds, flown as the window would deliver it: the
// window's size, the first frame, then a tick and its frame every 10 ms, the
// pointer moved every second along a path of its own for tape `k`, and q.
void recordTape(const std::string& path, int k, long long seconds)
{
    auto flight = std::make_unique<Flight>();
    TapeRecorder recorder;
    std::string reason;
    if (!prepareTape(recorder, path, true, reason))
        fail("nao foi possivel criar " + path + ": " + reason);
    openConsole(flight->digested, nullptr);
    flight->console = flight->digested.file;
    SimState& s = flight->state;
    readScenarioFile(s);
    printLoadEcho(s, flight->console);
    readTerrain(s);
    keepWindowSize(s, WINDOW_WIDTH, WINDOW_HEIGHT);
    flight->nextView = computeCamera(s);
    if (!startTape(recorder, flight->digested, s, fileDigest(SCENARIO_FILE), fileDigest(s.arquivoTerreno), reason) ||
        !placeTape(recorder, reason))
        fail("nao foi possivel criar " + path + ": " + reason);
    flight->recorder = &recorder;
    applyEvent(*flight, windowEvent(WINDOW_WIDTH, WINDOW_HEIGHT));
    applyEvent(*flight, frameEvent());
    for (long long second = 0; second < seconds; ++second) {
        const int x = WINDOW_WIDTH / 2 + int((second * 7 + k * 13) % 41) - 20;
        const int y = WINDOW_HEIGHT / 2 + int((second * 5 + k * 3) % 31) - 15;
        applyEvent(*flight, pointerEvent(x, y));
        for (int tick = 0; tick < 1000 / TICK_MS; ++tick) {
            applyEvent(*flight, tickEvent());
            applyEvent(*flight, frameEvent());
        }
    }
    applyEvent(*flight, keyEvent('q'));
    if (!endTape(recorder, s))
        fail("nao foi possivel gravar " + path);
    std::fclose(flight->digested.file);
}

struct Measured {
    double wallSeconds, cpuSeconds;
    long peakKiB;
    int status;
};

// Runs `arguments` with its standard output to `out`, on one core when
// `oneCore`.
Measured measure(const std::vector<std::string>& arguments, const std::string& out, bool oneCore)
{
    std::fflush(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (oneCore) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(sched_getcpu(), &one);
            sched_setaffinity(0, sizeof one, &one);
        }
        if (!std::freopen(out.c_str(), "w", stdout))
            _exit(127);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage used{};
    if (child < 0 || wait4(child, &status, 0, &used) != child)
        fail("nao foi possivel rodar " + arguments[0]);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = used.ru_utime.tv_sec + used.ru_stime.tv_sec + (used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
    return {wall, cpu, used.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
}

std::string readWhole(const std::string& path)
{
    std::string text;
    if (FILE* in = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            text.append(buffer, got);
        std::fclose(in);
    }
    return text;
}

long long fileSize(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_size : 0;
}

long long lineCount(const std::string& path)
{
    long long lines = 0;
    if (FILE* in = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            for (size_t k = 0; k < got; ++k)
                lines += buffer[k] == '\n';
        std::fclose(in);
    }
    return lines;
}

void print(const char* what, const Measured& m, int tapes, double hours)
{
    std::printf("%-34s %8.2f s wall %8.2f s CPU (%.3f s per tape-hour) %7ld KiB peak, status %d\n", what,
                m.wallSeconds, m.cpuSeconds, m.cpuSeconds / (tapes * hours), m.peakKiB, m.status);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 5)
        fail("uso: review_bench FLIGHTSIM PASTA_DO_EXEMPLO [FITAS SEGUNDOS]");
    const std::string program = argv[1], example = argv[2];
    const int tapes = argc == 5 ? std::atoi(argv[3]) : 30;
    const long long seconds = argc == 5 ? std::atoll(argv[4]) : 3600;
    if (tapes < 1 || seconds < 1)
        fail("FITAS e SEGUNDOS devem ser positivos");
    char scratch[] = "/tmp/review_bench.XXXXXX";
    if (!mkdtemp(scratch) || chdir(example.c_str()) != 0)
        fail("nao foi possivel preparar a pasta de trabalho ou entrar em " + example);
    const std::string work = scratch;
    std::vector<std::string> verify{program, "--verify"}, telemetry{program, "--telemetry", work + "/csv"};
    long long tapeBytes = 0;
    for (int k = 0; k < tapes; ++k) {
        const std::string path = work + "/voo" + std::to_string(k + 1) + ".fita";
        recordTape(path, k, seconds);
        tapeBytes += fileSize(path);
        verify.push_back(path);
        telemetry.push_back(path);
    }
    const double hours = seconds / 3600.0;
    std::printf("%d fitas de %lld s da ilha, %.1f MiB ao todo; %ld nucleos; carga %s", tapes, seconds,
                tapeBytes / 1048576.0, sysconf(_SC_NPROCESSORS_ONLN), readWhole("/proc/loadavg").c_str());
    const Measured side = measure(verify, work + "/verify.txt", false);
    print("--verify, side by side", side, tapes, hours);
    const Measured one = measure(verify, work + "/verify-one.txt", true);
    print("--verify, one core", one, tapes, hours);
    const Measured exported = measure(telemetry, work + "/telemetry.txt", false);
    print("--telemetry FOLDER, side by side", exported, tapes, hours);
    // Every tape reproduces, and every CSV holds its header and a line for
    // each frame (the first one and one for each tick).
    const std::string verdicts = readWhole(work + "/verify.txt");
    long long csvBytes = 0;
    bool whole = side.status == 0 && one.status == 0 && exported.status == 0 &&
                 readWhole(work + "/verify-one.txt") == verdicts;
    for (int k = 0; k < tapes; ++k) {
        const std::string csv = work + "/csv/voo" + std::to_string(k + 1) + ".csv";
        whole = whole && lineCount(csv) == 2 + seconds * (1000 / TICK_MS) &&
                verdicts.find("voo" + std::to_string(k + 1) + ".fita: reproduz\n") != std::string::npos;
        csvBytes += fileSize(csv);
    }
    std::printf("CSV: %.1f MiB ao todo, %.1f MiB por hora de fita\n", csvBytes / 1048576.0,
                csvBytes / 1048576.0 / (tapes * hours));
    std::system(("rm -rf '" + work + "'").c_str());
    if (!whole)
        fail("uma fita nao reproduziu, ou um CSV nao tem uma linha por quadro: " + verdicts);
    return 0;
}
