#include "tape/tape.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "messages/files.h"

namespace {

constexpr long long MAX_RUN = 100000000;  // events of one line: over eleven days of ticks
constexpr int MAX_COORDINATE = 32767;     // the window system's positions and sizes are 16-bit
constexpr int MAX_BUTTON = 254;
constexpr int MAX_SIZE = 65535;

struct Word {
    const char* name;
    TapeEventKind kind;
    int numbers;  // after the word; a checkpoint's are its frames and two digests
};

const Word words[] = {
    {"tique", TapeEventKind::Tick, 1},       {"quadro", TapeEventKind::Frame, 1},
    {"tique-quadro", TapeEventKind::TickFrame, 1}, {"tecla", TapeEventKind::Key, 1},
    {"botao", TapeEventKind::Button, 4},     {"ponteiro", TapeEventKind::Pointer, 2},
    {"janela", TapeEventKind::Window, 2},    {"conferencia", TapeEventKind::Checkpoint, 3},
    {"assumir", TapeEventKind::TakeOver, 0},
};

// The lines of the tape, each with its number; a last line without its new
// line is not whole and is left out.
std::vector<std::string> wholeLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

std::vector<std::string> tokens(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> result;
    for (std::string token; in >> token;)
        result.push_back(token);
    return result;
}

// Reading one line: its tokens, and the first fault found in it.
struct LineReader {
    int number;
    std::vector<std::string> tokens;
    std::string problem;

    bool fail(const std::string& what)
    {
        if (problem.empty())
            problem = std::to_string(number) + ": " + what;
        return false;
    }

    bool integer(size_t k, long long low, long long high, long long& value, const char* what)
    {
        const std::string& token = tokens[k];
        char* end = nullptr;
        errno = 0;
        value = std::strtoll(token.c_str(), &end, 10);
        const bool digitsOnly = !token.empty() && token.find_first_not_of("-0123456789") == std::string::npos;
        if (!digitsOnly || *end != '\0' || errno == ERANGE)
            return fail("\"" + token + "\" nao e um numero inteiro");
        if (value < low || value > high)
            return fail(std::string(what) + " " + token + " fora de " + std::to_string(low) + " a " +
                        std::to_string(high));
        return true;
    }

    bool digest(size_t k, std::uint64_t& value)
    {
        const std::string& token = tokens[k];
        if (token.empty() || token.size() > 16 || token.find_first_not_of("0123456789abcdef") != std::string::npos)
            return fail("\"" + token + "\" nao e um resumo (ate 16 algarismos hexadecimais)");
        value = std::strtoull(token.c_str(), nullptr, 16);
        return true;
    }

    bool expect(const char* word, size_t count)
    {
        if (tokens.empty() || tokens[0] != word)
            return fail(std::string("esperava a linha \"") + word + " ...\"");
        if (tokens.size() != count + 1)
            return fail("\"" + std::string(word) + "\" leva " + std::to_string(count) + " valor(es)");
        return true;
    }
};

bool readCheckpoint(LineReader& line, long long framesSoFar, Checkpoint& checkpoint)
{
    if (!line.integer(1, 0, LLONG_MAX, checkpoint.frames, "quadros") || !line.digest(2, checkpoint.console) ||
        !line.digest(3, checkpoint.naves))
        return false;
    if (checkpoint.frames != framesSoFar)
        return line.fail("a conferencia diz " + std::to_string(checkpoint.frames) + " quadros, a fita tem " +
                         std::to_string(framesSoFar) + " ate aqui");
    return true;
}

// The ranges of what the window system can deliver, by event.
bool readValues(LineReader& line, TapeEvent& event)
{
    long long v[4] = {0, 0, 0, 0};
    bool ok = true;
    switch (event.kind) {
    case TapeEventKind::Key: ok = line.integer(1, 0, 255, v[0], "tecla"); break;
    case TapeEventKind::Button:
        ok = line.integer(1, 0, MAX_BUTTON, v[0], "botao") && line.integer(2, 0, 1, v[1], "estado do botao") &&
             line.integer(3, -MAX_COORDINATE - 1, MAX_COORDINATE, v[2], "x") &&
             line.integer(4, -MAX_COORDINATE - 1, MAX_COORDINATE, v[3], "y");
        break;
    case TapeEventKind::Pointer:
        ok = line.integer(1, -MAX_COORDINATE - 1, MAX_COORDINATE, v[0], "x") &&
             line.integer(2, -MAX_COORDINATE - 1, MAX_COORDINATE, v[1], "y");
        break;
    case TapeEventKind::Window:
        ok = line.integer(1, 0, MAX_SIZE, v[0], "largura da janela") &&
             line.integer(2, 0, MAX_SIZE, v[1], "altura da janela");
        break;
    case TapeEventKind::TakeOver: break;
    default: ok = line.integer(1, 1, MAX_RUN, event.count, "contagem"); break;
    }
    for (int k = 0; k < 4; ++k)
        event.value[k] = static_cast<int>(v[k]);
    return ok;
}

bool readHeader(const std::vector<std::string>& lines, Tape& tape, std::string& problem)
{
    const char* const* order = TAPE_HEADER_WORDS;
    for (int k = 0; k < TAPE_HEADER_LINES; ++k) {
        LineReader line{k + 1, k < int(lines.size()) ? tokens(lines[k]) : std::vector<std::string>{}, ""};
        if (line.tokens.empty() || line.tokens[0] != order[k]) {
            line.fail(k == 0 ? std::string("falta o cabecalho \"") + TAPE_MAGIC + " " + std::to_string(TAPE_VERSION) +
                                   "\": nao e uma fita do flightsim"
                             : std::string("falta a linha \"") + order[k] + " ...\" do cabecalho");
            problem = line.problem;
            return false;
        }
        long long version = 0;
        bool ok = true;
        switch (k) {
        case 0:
            ok = line.expect(TAPE_MAGIC, 1) && line.integer(1, 1, LLONG_MAX, version, "versao");
            if (ok && version > TAPE_VERSION)
                ok = line.fail("a fita e da versao " + line.tokens[1] + ", mais nova que a " +
                               std::to_string(TAPE_VERSION) + " que este programa le");
            break;
        case 1: tape.program = lines[k].substr(std::min(lines[k].size(), size_t(9))); break;
        case 2:
            if (line.tokens.size() != 2 || line.tokens[1] != "fnv-1a-64")
                ok = line.fail("resumo desconhecido; este programa conhece fnv-1a-64");
            break;
        case 3: ok = line.expect("cenario", 1) && line.digest(1, tape.scenarioDigest); break;
        case 4:
            ok = (line.tokens.size() == 2 || line.tokens.size() == 3 || line.expect("terreno", 2)) &&
                 line.digest(1, tape.terrainDigest);
            break;
        }
        if (!ok) {
            problem = line.problem;
            return false;
        }
    }
    return true;
}

const Word* findWord(const std::string& token)
{
    for (const Word& word : words)
        if (token == word.name)
            return &word;
    return nullptr;
}

bool readEvent(LineReader& line, Tape& tape, long long& frames)
{
    if (tape.ended)
        return line.fail("linha depois do fim");
    if (line.tokens[0] == "fim") {
        tape.ended = line.expect("fim", 3) && readCheckpoint(line, frames, tape.end);
        return tape.ended;
    }
    if (!tape.events.empty() && isQuit(tape.events.back()))
        return line.fail("evento depois da tecla q: so o fim pode vir");
    const Word* word = findWord(line.tokens[0]);
    if (!word)
        return line.fail("evento desconhecido \"" + line.tokens[0] + "\"");
    if (!line.expect(word->name, word->numbers))
        return false;
    TapeEvent event{word->kind, line.number, 1, {0, 0, 0, 0}, {}};
    if (event.kind == TapeEventKind::Checkpoint ? !readCheckpoint(line, frames, event.checkpoint)
                                                : !readValues(line, event))
        return false;
    if (event.kind == TapeEventKind::Frame || event.kind == TapeEventKind::TickFrame)
        frames += event.count;
    tape.events.push_back(event);
    return true;
}

char* hex(std::uint64_t value, char (&text)[17])
{
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

}  // namespace

bool isQuit(const TapeEvent& event)
{
    return event.kind == TapeEventKind::Key && (event.value[0] == 'q' || event.value[0] == 'Q');
}

bool readTape(const std::string& text, Tape& tape, std::string& problem)
{
    tape = Tape();
    const std::vector<std::string> lines = wholeLines(text);
    if (!readHeader(lines, tape, problem))
        return false;
    long long frames = 0;
    for (size_t k = TAPE_HEADER_LINES; k < lines.size(); ++k) {
        LineReader line{int(k + 1), tokens(lines[k]), ""};
        if (line.tokens.empty())
            continue;
        if (!readEvent(line, tape, frames)) {
            problem = line.problem;
            return false;
        }
    }
    tape.lastLine = int(lines.size());
    return true;
}

std::uint64_t fnv1a(const void* bytes, size_t size, std::uint64_t digest)
{
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    for (size_t k = 0; k < size; ++k) {
        digest ^= p[k];
        digest *= 0x100000001b3ULL;
    }
    return digest;
}

std::uint64_t fileDigest(const char* path)
{
    std::uint64_t digest = FNV_OFFSET;
    std::string unread;  // a file that is not a regular one digests as empty, as it reads
    FILE* file = path[0] ? openRegularFile(path, unread) : nullptr;
    if (!file)
        return digest;
    char buffer[65536];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        digest = fnv1a(buffer, got, digest);
    std::fclose(file);
    return digest;
}

namespace {

std::uint64_t digestNumbers(const double* numbers, int count, std::uint64_t digest)
{
    for (int k = 0; k < count; ++k) {
        std::uint64_t bits;
        std::memcpy(&bits, &numbers[k], sizeof bits);
        unsigned char bytes[8];
        for (int b = 0; b < 8; ++b)
            bytes[b] = static_cast<unsigned char>(bits >> (8 * b));
        digest = fnv1a(bytes, sizeof bytes, digest);
    }
    return digest;
}

}  // namespace

std::uint64_t navesDigest(const SimState& s)
{
    const int loaded = std::clamp(s.naves, 0, MAX_NAVES);
    std::uint64_t digest = FNV_OFFSET;
    for (int k = 0; k < loaded; ++k) {
        const Nave& n = s.fleet[k];
        digest = digestNumbers(n.posicao, 3, digest);
        digest = digestNumbers(n.orientacao, 3, digest);
        digest = digestNumbers(n.direcao, 3, digest);
        digest = digestNumbers(n.up, 3, digest);
        const double rates[4] = {n.roll, n.pitch, n.yaw, n.vel};
        digest = digestNumbers(rates, 4, digest);
    }
    return digest;
}

std::string headerLines(const char* programVersion, std::uint64_t scenarioDigest, std::uint64_t terrainDigest,
                        const char* terrainName)
{
    char a[17], b[17];
    const std::string values[TAPE_HEADER_LINES] = {
        std::to_string(TAPE_VERSION), std::string("flightsim ") + programVersion, "fnv-1a-64",
        hex(scenarioDigest, a), std::string(hex(terrainDigest, b)) + (terrainName[0] ? " " : "") + terrainName};
    std::string lines;
    for (int k = 0; k < TAPE_HEADER_LINES; ++k)
        lines += std::string(TAPE_HEADER_WORDS[k]) + " " + values[k] + "\n";
    return lines;
}

std::string eventLine(const TapeEvent& event)
{
    if (event.kind == TapeEventKind::Checkpoint)
        return checkpointLine("conferencia", event.checkpoint);
    for (const Word& word : words) {
        if (word.kind != event.kind)
            continue;
        std::string line = word.name;
        if (event.kind == TapeEventKind::Tick || event.kind == TapeEventKind::Frame ||
            event.kind == TapeEventKind::TickFrame)
            return line + " " + std::to_string(event.count) + "\n";
        for (int k = 0; k < word.numbers; ++k)
            line += " " + std::to_string(event.value[k]);
        return line + "\n";
    }
    return "";
}

std::string checkpointLine(const char* word, const Checkpoint& checkpoint)
{
    char a[17], b[17];
    return std::string(word) + " " + std::to_string(checkpoint.frames) + " " + hex(checkpoint.console, a) + " " +
           hex(checkpoint.naves, b) + "\n";
}
