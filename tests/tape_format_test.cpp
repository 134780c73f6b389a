/*
 * Checks the tape's text from both sides: what the recorder writes for short sequences of events,
 * and what the reader keeps of a tape that breaks off. The recorder's tests write to memory, or to
 * a device that refuses every byte. The digest function is checked on its own, since the reader's
 * rows only pass digests through as numbers.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "tape/recorder.h"
#include "tape/tape.h"

namespace {

// What the recorder writes for a sequence of events: t a tick, f a frame,
// k a key, p the pointer; the lines after the header and its first
// checkpoint, the end line left out.
std::string recordedEvents(const std::string& events)
{
    auto s = std::make_unique<SimState>();
    char* buffer = nullptr;
    size_t size = 0;
    TapeRecorder recorder;
    recorder.file = open_memstream(&buffer, &size);
    Console console;
    openConsole(console, nullptr);
    std::string reason;
    EXPECT_TRUE(startTape(recorder, console, *s, 0, 0, reason)) << reason;
    for (char event : events) {
        switch (event) {
        case 't': recordTick(recorder, *s); break;
        case 'f': recordFrame(recorder, *s); break;
        case 'k': recordEvent(recorder, *s, TapeEventKind::Key, 'a'); break;
        case 'p': recordEvent(recorder, *s, TapeEventKind::Pointer, 12, -3); break;
        }
    }
    endTape(recorder, *s);
    std::fclose(console.file);
    std::string text(buffer, size);
    std::free(buffer);
    // Skips the six lines that come before the events; each find starts just after the newline
    // found before it.
    size_t start = 0;
    for (int line = 0; line < 6; ++line)
        start = text.find('\n', start) + 1;
    // The end line is looked for from the back, and the text stops where it begins; with no events
    // the result is empty.
    return text.substr(start, text.rfind("fim ") - start);
}

TEST(TapeRecorder, RunsOfTicksAndFramesAreCounted)
{
    struct Row {
        const char* lines;
        const char* events;
    };
    // A tick joins the frame that directly follows it as a pair. In "ttf" the first tick is
    // followed by another tick and stays alone, while the second pairs with the frame. In "tkf"
    // the key comes between, so tick and frame are written apart. Repeated pointer events are not
    // counted together as ticks are: each keeps its line.
    const Row rows[] = {
        {"tique-quadro 3\n", "tftftf"},
        {"tique 1\ntique-quadro 1\n", "ttf"},
        {"quadro 2\n", "ff"},
        {"tique-quadro 1\nquadro 1\ntique-quadro 1\n", "tfftf"},
        {"tique-quadro 1\ntique 1\ntique-quadro 1\ntecla 97\n", "tfttfk"},
        {"tique 1\ntecla 97\nquadro 1\n", "tkf"},
        {"tique 2\nponteiro 12 -3\nponteiro 12 -3\ntique 1\n", "ttppt"},
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.lines, recordedEvents(row.events)) << row.events;
}

TEST(TapeRecorder, ACheckpointEveryHundredFramesAndAllTicksKept)
{
    std::string events;
    for (int k = 0; k < 130; ++k)
        events += "tf";
    const std::string text = recordedEvents(events);
    EXPECT_EQ(0u, text.find("tique-quadro ")) << text;
    EXPECT_NE(std::string::npos, text.find("\nconferencia 100 ")) << text;
    EXPECT_EQ(std::string::npos, text.find("conferencia 200")) << text;
    // Flushing splits a run, and loses nothing.
    long long pairs = 0, count;
    // The word and its space are 13 characters long, so the count starts at at + 13, and the next
    // search starts there too. The runs are summed because the checkpoint after frame 100 splits
    // the 130 pairs over several lines.
    for (size_t at = 0; (at = text.find("tique-quadro ", at)) != std::string::npos; at += 13) {
        std::sscanf(text.c_str() + at + 13, "%lld", &count);
        pairs += count;
    }
    EXPECT_EQ(130, pairs);
}

// A tape on a full disk (/dev/full fails every write with ENOSPC) that
// cannot write its header has not started: it says nothing itself (the
// refused start says it) and gives the reason.
TEST(TapeRecorder, AFullDiskBeforeTheStartIsTheStartsToSay)
{
    auto s = std::make_unique<SimState>();
    Console console;
    openConsole(console, nullptr);
    TapeRecorder recorder;
    recorder.path = "voo.fita";
    recorder.file = std::fopen("/dev/full", "w");
    ASSERT_NE(nullptr, recorder.file);
    // Unbuffered, so that the header's first write meets the full disk at once instead of waiting
    // in memory for a flush.
    std::setvbuf(recorder.file, nullptr, _IONBF, 0);
    std::string reason;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(startTape(recorder, console, *s, 0, 0, reason));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ("disco cheio", reason);
    // The refused start leaves the file open, so the test closes it and does not call endTape.
    std::fclose(recorder.file);
    recorder.file = nullptr;
    std::fclose(console.file);
}

TEST(TapeReader, AKilledRecordingsLastLineIsLeftOut)
{
    const std::string header = headerLines("1.0.0", 1, 2, "t.txt");
    struct Row {
        size_t events;
        bool ended;
        int lastLine;
        std::string tape;
    };
    const Row rows[] = {
        {1, false, 6, header + "tique 5\ntique-qua"},
        {1, false, 6, header + "tique 5\n"},
        {2, true, 8, header + "tique 5\nquadro 1\nfim 1 0 0\n"},
        {1, false, 7, header + "tique 5\n\n"},
        {0, false, 5, header + "fim 1 0 0"},
    };
    for (const Row& row : rows) {
        Tape tape;
        std::string problem;
        ASSERT_TRUE(readTape(row.tape, tape, problem)) << problem;
        EXPECT_EQ(row.events, tape.events.size()) << row.tape;
        EXPECT_EQ(row.ended, tape.ended) << row.tape;
        EXPECT_EQ(row.lastLine, tape.lastLine) << row.tape;
        EXPECT_EQ(1u, tape.scenarioDigest);
        EXPECT_EQ(2u, tape.terrainDigest);
    }
}

// Digests against the published FNV-1a 64 test values.
TEST(TapeDigest, FnvOneA)
{
    EXPECT_EQ(0xcbf29ce484222325ULL, fnv1a("", 0));
    EXPECT_EQ(0xaf63dc4c8601ec8cULL, fnv1a("a", 1));
    EXPECT_EQ(0x85944171f73967e8ULL, fnv1a("foobar", 6));
    // A file that cannot be opened gives the same digest as zero bytes, so the digest alone does
    // not show that it was absent.
    EXPECT_EQ(0xcbf29ce484222325ULL, fileDigest("no such file here"));
}

}  // namespace
