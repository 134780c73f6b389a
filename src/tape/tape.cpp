/*
 * Reads a tape's text into a Tape, checking it line by line, and makes the digests and the text
 * lines that a tape is written with. In readTape each line from nextLine becomes a LineReader,
 * which readHeaderLine takes for the first TAPE_HEADER_LINES lines and readBodyLine after them;
 * the first fault noted there ends the reading. A Reading carries the frame count and the last
 * checkpoint from line to line, so each checkpoint can be held against the frames before it. The
 * table of words serves both ways, findWord for reading and eventLine for writing.
 */
#include "tape/tape.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "controls/key_table.h"
#include "messages/files.h"
#include "messages/messages.h"

namespace {

constexpr int MAX_COORDINATE = 32767;     // the window system's positions are 16-bit
constexpr int MAX_BUTTON = 254;

struct Word {
    const char* name;
    TapeEventKind kind;
    int numbers;  // after the word; a checkpoint's are its frames and two digests
};

// The end line's word is not here: readEvent takes it first, since it is no event. A new kind
// needs its row here, and its ranges in readValues if it carries numbers.
const Word words[] = {
    {"tique", TapeEventKind::Tick, 1},       {"quadro", TapeEventKind::Frame, 1},
    {"tique-quadro", TapeEventKind::TickFrame, 1}, {"tecla", TapeEventKind::Key, 1},
    {"botao", TapeEventKind::Button, 4},     {"ponteiro", TapeEventKind::Pointer, 2},
    {"janela", TapeEventKind::Window, 2},    {"conferencia", TapeEventKind::Checkpoint, 3},
    {"assumir", TapeEventKind::TakeOver, 0},
};

// One line of the tape as read: its bytes without the new line, whether the
// new line came, and whether it was longer than a line may be.
struct RawLine {
    std::string bytes;
    bool whole = false;
    bool tooLong = false;
};

// The next line of `in`, reading at most MAX_TAPE_LINE bytes of it; false at
// the end of the file.
bool nextLine(FILE* in, RawLine& line)
{
    line = RawLine();
    for (int c; (c = std::getc(in)) != EOF;) {
        if (c == '\n') {
            line.whole = true;
            return true;
        }
        // The new line counts toward the limit: with 255 bytes kept, a 256th that is not a new
        // line ends the reading here. The rest of that line stays in the file, which does no harm
        // because readTape stops at this fault.
        if (line.bytes.size() + 1 >= size_t(MAX_TAPE_LINE)) {
            line.tooLong = true;
            return true;
        }
        line.bytes += char(c);
    }
    // At the end of the file, bytes already gathered are still returned, with `whole` false. A
    // blank line returned true above, so it is not taken for the end.
    return !line.bytes.empty();
}

// Blanks in a row separate once, and a blank line gives no tokens. The carriage return is a blank,
// so lines ending in CR LF read the same.
std::vector<std::string> tokens(const std::string& line)
{
    std::vector<std::string> result;
    const char* const blanks = " \t\r\v\f";
    for (size_t start = line.find_first_not_of(blanks); start != std::string::npos;) {
        const size_t end = line.find_first_of(blanks, start);
        result.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? end : line.find_first_not_of(blanks, end);
    }
    return result;
}

std::string quoted(const std::string& token) { return "\"" + shownToken(token) + "\""; }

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
        // strtoll alone would take a plus sign, or stop quietly at a stray byte, so the characters
        // are checked first. A dash out of place, as in "1-2" or a lone "-", passes this test and
        // is caught by *end below.
        const bool digitsOnly = !token.empty() && token.find_first_not_of("-0123456789") == std::string::npos;
        if (!digitsOnly || *end != '\0' || errno == ERANGE)
            return fail(quoted(token) + " nao e um numero inteiro");
        if (value < low || value > high)
            return fail(std::string(what) + " " + token + " fora de " + std::to_string(low) + " a " +
                        std::to_string(high));
        return true;
    }

    bool digest(size_t k, std::uint64_t& value)
    {
        const std::string& token = tokens[k];
        // Sixteen hexadecimal digits fill 64 bits exactly, so strtoull cannot overflow. Leading
        // zeros may be missing, but capital letters are refused.
        if (token.empty() || token.size() > 16 || token.find_first_not_of("0123456789abcdef") != std::string::npos)
            return fail(quoted(token) + " nao e um resumo (ate 16 algarismos hexadecimais)");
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

// What reading the events has seen so far.
struct Reading {
    long long frames = 0;            // every frame so far
    long long checkedFrames = 0;     // at the last checkpoint
    // Still at the header's last line means that no checkpoint was read yet; readEvent words its
    // message by this.
    int checkedLine = TAPE_HEADER_LINES;
};

bool readCheckpoint(LineReader& line, const Reading& reading, Checkpoint& checkpoint)
{
    if (!line.integer(1, 0, LLONG_MAX, checkpoint.frames, "quadros") || !line.digest(2, checkpoint.console) ||
        !line.digest(3, checkpoint.naves))
        return false;
    if (checkpoint.frames != reading.frames)
        return line.fail("a conferencia diz " + std::to_string(checkpoint.frames) + " quadros, a fita tem " +
                         std::to_string(reading.frames) + " ate aqui");
    return true;
}

// The ranges of what the window system can deliver, by event.
bool readValues(LineReader& line, TapeEvent& event)
{
    long long v[4] = {0, 0, 0, 0};
    // An event that is not a run counts once, and the values its kind does not carry stay 0.
    long long count = 1;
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
        ok = line.integer(1, 0, MAX_WINDOW_SIZE, v[0], "largura da janela") &&
             line.integer(2, 0, MAX_WINDOW_SIZE, v[1], "altura da janela");
        break;
    case TapeEventKind::TakeOver: break;
    // The three kinds of run. A checkpoint does not come here: readEvent sends it to
    // keepCheckpoint.
    default: ok = line.integer(1, 1, MAX_RUN, count, "contagem"); break;
    }
    // The ranges above all fit a short, -32768 to 32767 at the widest. After a failed check a
    // number may be cut here, but readEvent then drops the event.
    event.count = static_cast<short>(count);
    for (int k = 0; k < 4; ++k)
        event.value[k] = static_cast<short>(v[k]);
    return ok;
}

bool readHeaderLine(LineReader& line, const std::string& text, int k, Tape& tape)
{
    const char* const* order = TAPE_HEADER_WORDS;
    if (line.tokens.empty() || line.tokens[0] != order[k])
        return line.fail(k == 0 ? std::string("falta o cabecalho \"") + TAPE_MAGIC + " " +
                                      std::to_string(TAPE_VERSION) + "\": nao e uma fita do flightsim"
                                : std::string("falta a linha \"") + order[k] + " ...\" do cabecalho");
    long long version = 0;
    switch (k) {
    case 0:
        if (!line.expect(TAPE_MAGIC, 1) || !line.integer(1, 1, LLONG_MAX, version, "versao"))
            return false;
        // Older versions pass, and their lines are read by the same rules as the current one's.
        if (version > TAPE_VERSION)
            return line.fail("a fita e da versao " + line.tokens[1] + ", mais nova que a " +
                             std::to_string(TAPE_VERSION) + " que este programa le");
        return true;
    // Nine bytes are the word and one blank; what follows is kept as written, inner blanks
    // included. Without the min, a line of just "programa", 8 bytes long, would make substr throw.
    case 1: tape.program = text.substr(std::min(text.size(), size_t(9))); return true;
    case 2:
        return (line.tokens.size() == 2 && line.tokens[1] == "fnv-1a-64") ||
               line.fail("resumo desconhecido; este programa conhece fnv-1a-64");
    case 3: return line.expect("cenario", 1) && line.digest(1, tape.scenarioDigest);
    default:
        // The terrain's name may be missing, so two or three tokens will do, and the name is not
        // kept. With any other number, expect is there to fail and word the fault.
        return (line.tokens.size() == 2 || line.tokens.size() == 3 || line.expect("terreno", 2)) &&
               line.digest(1, tape.terrainDigest);
    }
}

const Word* findWord(const std::string& token)
{
    for (const Word& word : words)
        if (token == word.name)
            return &word;
    return nullptr;
}

bool keepCheckpoint(LineReader& line, Reading& reading, Checkpoint& checkpoint)
{
    if (!readCheckpoint(line, reading, checkpoint))
        return false;
    reading.checkedFrames = checkpoint.frames;
    reading.checkedLine = line.number;
    return true;
}

bool readEvent(LineReader& line, Tape& tape, Reading& reading)
{
    // Tested before the quit key's rule, because the end line is what may follow q. The tape
    // counts as ended only if the line's own checkpoint agrees with the frames read.
    if (line.tokens[0] == "fim") {
        tape.ended = line.expect("fim", 3) && keepCheckpoint(line, reading, tape.end);
        return tape.ended;
    }
    if (!tape.events.empty() && isQuit(tape.events.back()))
        return line.fail("evento depois da tecla q: so o fim pode vir");
    const Word* word = findWord(line.tokens[0]);
    if (!word)
        return line.fail("evento desconhecido " + quoted(line.tokens[0]));
    // The word matches by now, so this checks how many values follow it. The readers below index
    // the tokens without looking at their number, and rely on this.
    if (!line.expect(word->name, word->numbers))
        return false;
    TapeEvent event{word->kind, 1, {0, 0, 0, 0}, line.number};
    // A checkpoint's numbers go to their own list, while its event still joins the others below:
    // the n-th Checkpoint event belongs to the n-th entry of tape.checkpoints.
    if (event.kind == TapeEventKind::Checkpoint) {
        TapeCheckpoint kept{{}, line.number};
        if (!keepCheckpoint(line, reading, kept.checkpoint))
            return false;
        tape.checkpoints.push_back(kept);
    } else if (!readValues(line, event)) {
        return false;
    }
    if (event.kind == TapeEventKind::Frame || event.kind == TapeEventKind::TickFrame)
        reading.frames += event.count;
    // After a checkpoint at frame 250, runs of 60 and 40 frames make 100 and pass; one more frame
    // makes 101 and is refused. A checkpoint line has just brought the difference back to 0.
    if (reading.frames - reading.checkedFrames > CHECKPOINT_FRAMES)
        return line.fail("mais de " + std::to_string(CHECKPOINT_FRAMES) + " quadros desde " +
                         (reading.checkedLine == TAPE_HEADER_LINES
                              ? std::string("o inicio da fita")
                              : "a conferencia da linha " + std::to_string(reading.checkedLine)) +
                         ": uma fita traz uma conferencia a cada " + std::to_string(CHECKPOINT_FRAMES) +
                         " quadros ou menos");
    tape.events.push_back(event);
    return true;
}

// One whole line after the header.
bool readBodyLine(LineReader& line, Tape& tape, Reading& reading)
{
    // This comes before the test for blank lines, so even a blank line is refused after the end;
    // before it, blank lines are skipped but still numbered.
    if (tape.ended)
        return line.fail("nada pode vir depois da linha fim");
    return line.tokens.empty() || readEvent(line, tape, reading);
}

char* hex(std::uint64_t value, char (&text)[17])
{
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

}  // namespace

bool isQuit(const TapeEvent& event)
{
    return event.kind == TapeEventKind::Key && isQuitKey(static_cast<unsigned char>(event.value[0]));
}

bool readTape(FILE* in, Tape& tape, std::string& problem)
{
    tape = Tape();
    Reading reading;
    RawLine raw;
    int number = 0;
    // lastLine moves in the loop's own step, so a line that is cut or faulty, which leaves the
    // loop early, is not counted in it.
    for (; nextLine(in, raw); tape.lastLine = number) {
        LineReader line{++number, {}, ""};
        // The length is tested first: a line that is too long also lacks its new line, and would
        // otherwise pass for one cut by a stopped recording.
        if (raw.tooLong)
            line.fail("linha de mais de " + std::to_string(MAX_TAPE_LINE) + " bytes: nao e uma fita do flightsim");
        else if (!raw.whole && !tape.ended)
            break;  // cut where the recording stopped: left out
        else if (!raw.whole)
            line.fail("nada pode vir depois da linha fim");
        line.tokens = tokens(raw.bytes);
        if (line.problem.empty() && number <= TAPE_HEADER_LINES)
            readHeaderLine(line, raw.bytes, number - 1, tape);
        else if (line.problem.empty())
            readBodyLine(line, tape, reading);
        if (!line.problem.empty()) {
            problem = line.problem;
            return false;
        }
    }
    if (tape.lastLine < TAPE_HEADER_LINES) {
        LineReader missing{tape.lastLine + 1, {}, ""};
        readHeaderLine(missing, "", tape.lastLine, tape);
        problem = missing.problem;
        return false;
    }
    return true;
}

bool readTape(const std::string& text, Tape& tape, std::string& problem)
{
    // The mode is "r", so nothing is written to `text` through the cast.
    FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (!in) {
        // fmemopen refuses an empty buffer on some C libraries.
        in = std::tmpfile();
        if (in) {
            std::fwrite(text.data(), 1, text.size(), in);
            std::rewind(in);
        }
    }
    if (!in) {
        problem = "0: " + std::string(reasonFor(errno));
        return false;
    }
    const bool read = readTape(in, tape, problem);
    std::fclose(in);
    return read;
}

// Passing an earlier result as `digest` continues it, so bytes given in pieces come to the same as
// given at once. With `size` 0 the digest comes back unchanged.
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
        // The digest takes the exact bits, so two flights agree only if their numbers are
        // identical, and 0.0 differs from -0.0. Shifting puts the low byte first on any machine:
        // 1.0 goes in as six zero bytes, then f0 and 3f.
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
    // Keeps the loop within MAX_NAVES whatever the count says; with no aircraft the result is
    // FNV_OFFSET.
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
    // In the order of TAPE_HEADER_WORDS, since the loop below pairs them by index and
    // readHeaderLine expects that order.
    const std::string values[TAPE_HEADER_LINES] = {
        std::to_string(TAPE_VERSION), std::string("flightsim ") + programVersion, "fnv-1a-64",
        hex(scenarioDigest, a), std::string(hex(terrainDigest, b)) + (terrainName[0] ? " " : "") + terrainName};
    std::string lines;
    for (int k = 0; k < TAPE_HEADER_LINES; ++k)
        lines += std::string(TAPE_HEADER_WORDS[k]) + " " + values[k] + "\n";
    return lines;
}

std::string eventLine(TapeEventKind kind, long long count, const int value[4])
{
    // Runs use `count` and ignore `value`; the others do the reverse. A button with 0, 1, 320, 200
    // gives "botao 0 1 320 200", and a TakeOver its word alone. A checkpoint matches no row and
    // gives an empty string.
    for (const Word& word : words) {
        if (word.kind != kind || kind == TapeEventKind::Checkpoint)
            continue;
        std::string line = word.name;
        if (kind == TapeEventKind::Tick || kind == TapeEventKind::Frame || kind == TapeEventKind::TickFrame)
            return line + " " + std::to_string(count) + "\n";
        for (int k = 0; k < word.numbers; ++k)
            line += " " + std::to_string(value[k]);
        return line + "\n";
    }
    return "";
}

std::string eventLine(const TapeEvent& event)
{
    const int value[4] = {event.value[0], event.value[1], event.value[2], event.value[3]};
    return eventLine(event.kind, event.count, value);
}

std::string checkpointLine(const char* word, const Checkpoint& checkpoint)
{
    // One buffer for each digest: hex returns the buffer it fills, and the order of the two calls
    // in the expression is not fixed, so a shared one could show the same digest twice.
    char a[17], b[17];
    return std::string(word) + " " + std::to_string(checkpoint.frames) + " " + hex(checkpoint.console, a) + " " +
           hex(checkpoint.naves, b) + "\n";
}
