#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "scenario/state.h"

// A flight tape: every event that the window system delivered to the
// program, in arrival order, one a line, with checkpoints of what the flight
// had printed and where the aircraft were. Replaying the events through the
// same core functions gives the same bytes, so the checkpoints tell whether a
// build still flies a tape the same way.
//
// Its lines, their words and their bounds are written down once, in
// docs/tapes.md ("The tape's format").
constexpr int TAPE_VERSION = 2;
constexpr const char* TAPE_MAGIC = "flightsim-fita";

// The header's lines, each opened by its word, in this order; the events
// start on the line after them.
constexpr int TAPE_HEADER_LINES = 5;
constexpr const char* TAPE_HEADER_WORDS[TAPE_HEADER_LINES] = {TAPE_MAGIC, "programa", "resumo", "cenario",
                                                              "terreno"};

// What a tape may hold, so that reading and replaying one costs memory in
// proportion to its lines and time in proportion to its length: a line is
// at most MAX_TAPE_LINE bytes, a run counts at most MAX_RUN events, a
// checkpoint comes at least every CHECKPOINT_FRAMES frames, and a window is
// at most MAX_WINDOW_SIZE pixels wide and high (the largest viewport of
// Mesa's renderer and of today's GPUs; the program's own windows are far
// smaller). The recorder writes within these bounds: it splits runs at every
// flush (50 ticks) and at every checkpoint.
constexpr int MAX_TAPE_LINE = 256;            // bytes, its new line included
constexpr int MAX_RUN = 100;
constexpr long long CHECKPOINT_FRAMES = 100;
constexpr int MAX_WINDOW_SIZE = 16384;

enum class TapeEventKind : unsigned char { Tick, Frame, TickFrame, Key, Button, Pointer, Window, Checkpoint, TakeOver };

struct Checkpoint {
    long long frames;
    std::uint64_t console;
    std::uint64_t naves;
};

// One line of events as a read tape keeps it: 16 bytes (a checkpoint's line
// 32 more, its numbers kept apart in Tape::checkpoints, in the order of the
// tape), up to twice that while the lists grow.
struct TapeEvent {
    TapeEventKind kind;
    short count;     // of a run of ticks, frames or pairs
    short value[4];  // key; button, state, x, y; x, y; width, height
    int line;        // in the tape, for messages
};

struct TapeCheckpoint {
    Checkpoint checkpoint;
    int line;
};

struct Tape {
    std::string program;
    std::uint64_t scenarioDigest = 0;
    std::uint64_t terrainDigest = 0;
    std::vector<TapeEvent> events;
    std::vector<TapeCheckpoint> checkpoints;  // one for each Checkpoint event, in order
    bool ended = false;     // the end line is there
    Checkpoint end{};       // its checkpoint
    int lastLine = 0;       // the last whole line read
};

// Reads and checks a whole tape, a line at a time. A last line without its
// new line (a recording that stopped) is left out, unless it follows the end
// line, after which nothing may come. On a fault, returns false with
// `problem` as "LINE: what is wrong", a token from the tape escaped and cut.
bool readTape(FILE* in, Tape& tape, std::string& problem);
bool readTape(const std::string& text, Tape& tape, std::string& problem);

// The quit key: the program ended there, and only the end line may follow.
bool isQuit(const TapeEvent& event);

// 64-bit FNV-1a.
constexpr std::uint64_t FNV_OFFSET = 0xcbf29ce484222325ULL;
std::uint64_t fnv1a(const void* bytes, size_t size, std::uint64_t digest = FNV_OFFSET);

// The digest of a file's whole bytes; a file that cannot be read, or that is
// not a regular file (a FIFO, a device), digests as the empty one, as the
// readers read it.
std::uint64_t fileDigest(const char* path);

// The digest of every loaded aircraft's sixteen numbers, aircraft by aircraft
// and field by field in a fixed order (posicao, orientacao, direcao, up,
// roll, pitch, yaw, vel), each double's eight bytes from the least
// significant: whatever the structure's layout or the machine's byte order.
std::uint64_t navesDigest(const SimState& s);

// The lines the recorder writes.
std::string headerLines(const char* programVersion, std::uint64_t scenarioDigest, std::uint64_t terrainDigest,
                        const char* terrainName);
// An event's line; a checkpoint's is checkpointLine's.
std::string eventLine(TapeEventKind kind, long long count, const int value[4]);
std::string eventLine(const TapeEvent& event);
std::string checkpointLine(const char* word, const Checkpoint& checkpoint);
