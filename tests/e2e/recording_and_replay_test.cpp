/*
 * Runs the flight simulator as a separate program, records flights to tapes and checks that
 * playing a tape back gives the same console text, the same pictures and the same tape. A test
 * first flies a session with --record, lets the program end or be killed, then reads the tape's
 * text and starts the program again with --replay. The helpers write the scenario files, run a
 * replay to its end and work out from a tape's own lines which frames or checkpoints a message
 * should name. The tape is complete only once the recording program has ended, so sessions sit in
 * inner blocks and what they printed is copied out before the block closes. Exit status carries
 * the verdict: 0 for a good replay, 1 for a difference, 2 for a refusal, 3 for a verified tape
 * that was cut short.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "e2e/program_session.h"
#include "e2e/tape_reading.h"
#include "e2e/x_window.h"
#include "support/text_files.h"

namespace {

// Two aircraft under way over a small island.
const char* const twoNaves =
    "-60 60\n-60 60\n0 3\n0 3\nterra.txt\n2\n"
    "0 -30 90 90 0 0 0.5\n"
    "20 10 70 90 10 120 0.25\n";
// Three rows of three heights, matching the 0 to 3 extents given in twoNaves. The tape header
// holds a digest of these exact bytes, so even a changed space makes a different terrain.
const char* const terrain = "12 20 9\n30 41 18\n5 16 7\n";

// The name terra.txt has to agree with the fifth line of twoNaves and with the terrain line that
// header() writes.
std::map<std::string, std::string> scenario() { return {{"input.txt", twoNaves}, {"terra.txt", terrain}}; }

// The two output streams are kept apart because many tests demand that one of them be empty while
// the other holds an exact text.
struct Outcome {
    int status;
    std::string out, err;
};

// Runs the program to its end and collects what it left. It waits for the exit before reading
// either stream, so the texts are whole; it therefore suits only runs that end by themselves, such
// as --no-window, --verify or a refused start.
Outcome run(const std::vector<std::string>& words, const std::map<std::string, std::string>& files = scenario())
{
    ProgramSession program(files, StartArguments(words));
    const int status = program.waitForExit();
    return {status, program.standardOutput(), program.standardError()};
}

// 64-bit FNV-1a, written here again from its definition.
std::string fnv1a(const std::string& bytes)
{
    // The digest starts at the FNV offset basis and relies on unsigned 64-bit arithmetic wrapping
    // around, which is the modulo the definition asks for.
    unsigned long long digest = 14695981039346656037ULL;
    // Taken as unsigned char so that a byte above 127 enters as 128 to 255 and is not
    // sign-extended over the upper digest bits.
    for (unsigned char c : bytes)
        digest = (digest ^ c) * 1099511628211ULL;
    // Sixteen hexadecimal digits, padded with zeros, and the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", digest);
    return text;
}

std::string header(const std::string& scenarioText = twoNaves, const std::string& terrainText = terrain)
{
    // This is format version 1. The program names 2 as its own version, yet tapes with this header
    // are still replayed.
    return "flightsim-fita 1\nprograma flightsim 1.0.0\nresumo fnv-1a-64\ncenario " + fnv1a(scenarioText) +
           "\nterreno " + fnv1a(terrainText) + " terra.txt\n";
}

// The checkpoints just before and just after line `line` of a tape, read
// from its text: "difere nos quadros A a B (linhas C a D da fita)", with the
// header's last line before the first checkpoint.
std::string checkpointsAround(const std::string& tape, int line)
{
    std::istringstream in(tape);
    long long before = 0, after = -1, frames;
    int beforeLine = 5, afterLine = -1;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        char word[16];
        // A line counts only if it has a word and a number, and the word is one of the two that
        // carry a frame count: a checkpoint or the end line. The width 15 leaves room for the
        // terminator in word.
        if (std::sscanf(text.c_str(), "%15s %lld", word, &frames) != 2 ||
            (std::string(word) != "conferencia" && std::string(word) != "fim"))
            continue;
        // Earlier checkpoints overwrite one another, so the nearest one before the line remains;
        // of the later ones only the first is kept.
        if (number < line)
            before = frames, beforeLine = number;
        else if (afterLine < 0)
            after = frames, afterLine = number;
    }
    // The parentheses are escaped because the caller uses this text as part of a regular
    // expression.
    return "difere nos quadros " + std::to_string(before) + " a " + std::to_string(after) + " \\(linhas " +
           std::to_string(beforeLine) + " a " + std::to_string(afterLine) + " da fita\\)";
}


// Keys of every kind, pointer moves, pause, single steps, a resize, the
// overlay, a change of aircraft and camera; `take` is called at two moments
// while paused, and the flight ends running.
void flyTheSession(ProgramSession& program, const std::function<void(int)>& take)
{
    program.pointer(250, 100);
    for (const char* key : {"a", "A", "c", "z", "x", "1", "space", "Escape", "eacute"})
        program.key(key);
    // Button 3 toggles the pause. This click stops the flight for the single steps, and the one
    // near the end lets it run again.
    program.click(3);
    // A failed ASSERT here leaves only this helper, not the test that called it; the test goes on
    // with a shorter session.
    ASSERT_TRUE(program.singleStep());
    program.pointer(120, 220);
    program.key("d");
    ASSERT_TRUE(program.singleStep());
    program.key("h");
    // The marks 7, 11 and, in the caller, 13 differ from one another and from the pointer
    // positions used in this session, so each can be found again in the tape.
    take(7);
    program.key("v");
    program.key("b");
    program.resize(600, 400);
    ASSERT_TRUE(program.singleStep());
    take(11);
    program.click(2);
    program.click(3);
    program.key("c");
}

TEST(Tape, RecordedWindowSessionReplaysWithoutAWindow)
{
    TemporaryFolder tapes;
    const std::string tape = tapes.path("voo.fita");
    std::string recorded;
    {
        ProgramSession program(scenario(), StartArguments({"--record=" + tape}));
        ASSERT_TRUE(program.waitForWindow());
        flyTheSession(program, [](int) {});
        program.key("q");
        ASSERT_EQ(0, program.waitForExit());
        recorded = program.standardOutput();
        EXPECT_EQ("", program.standardError());
    }
    const std::string text = fileText(tape);
    // The leading newline ties the match to the start of a line. This end line is what tells a
    // finished tape from one that was cut.
    ASSERT_NE(std::string::npos, text.find("\nfim ")) << text;

    const Outcome replayed = run({"--replay", tape, "--no-window"});
    EXPECT_EQ(0, replayed.status);
    EXPECT_EQ(recorded, replayed.out);
    EXPECT_EQ("", replayed.err);

    // With --verify the flight's console text is not printed: standard output holds the verdict
    // alone.
    const Outcome verified = run({"--replay", tape, "--verify"});
    EXPECT_EQ(0, verified.status);
    EXPECT_EQ("reproduz\n", verified.out);
    EXPECT_EQ("", verified.err);

    // A relative tape is found from where the program starts, not in the
    // scenario folder it moves into.
    const Outcome fromHere = run({"--replay", "voo.fita", "--verify", "cenario"},
                                 {{"voo.fita", text}, {"cenario/", ""}, {"cenario/input.txt", twoNaves},
                                  {"cenario/terra.txt", terrain}});
    EXPECT_EQ("reproduz\n", fromHere.out) << fromHere.err;

    // The first d becomes an a: the aircraft part from the checkpoint before it.
    const int changed = lineOf(text, "tecla 100");
    ASSERT_GT(changed, 0);
    std::string edited = text;
    // The replaced text is ten characters with its newline. One line takes the place of one line,
    // so the line numbers of the checkpoints in the unedited text also hold for the edited tape.
    edited.replace(edited.find("tecla 100\n"), 10, "tecla 97\n");
    tapes.write("editada.fita", edited);
    const Outcome differs = run({"--replay", tapes.path("editada.fita"), "--verify"});
    EXPECT_EQ(1, differs.status);
    // The aircraft must be named as differing; the console may differ as well, depending on
    // whether a report was printed between the two checkpoints.
    EXPECT_TRUE(std::regex_match(differs.out, std::regex(checkpointsAround(text, changed) +
                                                          ": (o console e )?as naves\n")))
        << differs.out;
}

TEST(Tape, KilledRecordingReplaysUpToWhereItStopped)
{
    TemporaryFolder tapes;
    const std::string tape = tapes.path("cortada.fita");
    std::string recorded;
    {
        ProgramSession program(scenario(), StartArguments({"--record", tape}));
        ASSERT_TRUE(program.waitForWindow());
        program.key("a");
        program.click(3);
        ASSERT_TRUE(program.singleStep());
        program.awaitFrame();  // the tape holds the step's frame
        // Read while the program still runs, since leaving the block kills it. The replay must
        // print exactly this much, so nothing may be printed between the step and the kill.
        recorded = program.standardOutput();
    }  // killed
    const std::string text = fileText(tape);
    EXPECT_EQ(std::string::npos, text.find("\nfim ")) << text;
    const Outcome replayed = run({"--replay", tape, "--no-window"});
    EXPECT_EQ(0, replayed.status);
    EXPECT_EQ(recorded, replayed.out);
    // The line number is left open because the number of ticks recorded varies with the speed of
    // the machine.
    EXPECT_TRUE(std::regex_match(replayed.err, std::regex("aviso: a fita \"" + tape +
                                                          "\" termina sem a linha fim: reproduzida ate a linha "
                                                          "[0-9]+\n")))
        << replayed.err;
    // Verified, it reproduces as far as it goes, and says so with a status
    // of its own: a regression check never takes a cut tape for a whole one.
    const Outcome verified = run({"--replay", tape, "--verify"});
    EXPECT_EQ(3, verified.status);
    EXPECT_TRUE(std::regex_match(verified.out, std::regex("reproduz ate o quadro [0-9]+ \\(conferencia da linha "
                                                          "[0-9]+\\); a fita acaba na linha [0-9]+, sem a linha "
                                                          "fim\n")))
        << verified.out;
}

TEST(Tape, ClosingTheWindowEndsTheTapeLikeQ)
{
    TemporaryFolder tapes;
    const std::string tape = tapes.path("fechada.fita");
    {
        ProgramSession program(scenario(), StartArguments({"--record", tape}));
        ASSERT_TRUE(program.waitForWindow());
        program.key("a");
        ASSERT_TRUE(closeWindow(program.windowId()));
        EXPECT_EQ(0, program.waitForExit());
    }
    const std::string text = fileText(tape);
    const size_t end = text.rfind("\nfim ");
    ASSERT_NE(std::string::npos, end) << text;
    // If the end line's newline is at offset 107, the tape must be 108 bytes long. With no
    // newline, npos + 1 wraps to 0 and the comparison fails too.
    EXPECT_EQ(text.size(), text.find('\n', end + 1) + 1) << "the end line is the last";
    const Outcome verified = run({"--replay", tape, "--verify"});
    EXPECT_EQ(0, verified.status);
    EXPECT_EQ("reproduz\n", verified.out);
}

// The session again, paused at its end, with the window's picture taken at
// three moments: each is followed by a pointer
// move to a place of its own, so that the tape tells which frame it showed.
TEST(Tape, RecordedWindowSessionReplaysInTheWindowFrameForFrame)
{
    TemporaryFolder tapes;
    const std::string tape = tapes.path("voo.fita");
    std::string recorded;
    std::vector<std::pair<std::string, RgbImage>> seen;  // the pointer line after it, the picture
    {
        ProgramSession program(scenario(), StartArguments({"--record", tape}));
        ASSERT_TRUE(program.waitForWindow());
        // The order matters: wait for the frame, take its picture, then move the pointer. The line
        // "ponteiro 7 7" thus comes after the frame in the picture and before any later one.
        const auto take = [&](int mark) {
            program.awaitFrame();
            seen.push_back({"ponteiro " + std::to_string(mark) + " " + std::to_string(mark),
                            captureWindow(program.windowId())});
            program.pointer(mark, mark);
        };
        flyTheSession(program, take);
        // Pausing again keeps the last frame still, so that the third picture shows the frame on
        // which the tape ends.
        program.click(3);
        program.key("b");
        take(13);
        program.key("q");
        ASSERT_EQ(0, program.waitForExit());
        recorded = program.standardOutput();
    }
    const std::string text = fileText(tape);
    const std::string frames = tapes.path("quadros");
    // The options as --name=value, as GNU programs take them too.
    ProgramSession replay(scenario(), StartArguments({"--replay=" + tape, "--frames=" + frames}));
    ASSERT_TRUE(replay.waitForWindow());
    // The message that the tape has ended must arrive first; before it, the output would be
    // incomplete and q would stop the replay early.
    ASSERT_TRUE(waitForText(replay, "acabou")) << replay.standardError();
    EXPECT_EQ(recorded, replay.standardOutput());
    replay.key("q");
    EXPECT_EQ(0, replay.waitForExit());
    EXPECT_EQ("a fita \"" + tape +
                  "\" acabou: a janela fica como a fita a deixou; q sai, t assume os controles e o voo segue ao "
                  "vivo\n",
              replay.standardError())
        << "the normal end, not a warning";
    // Key 113 is q, so this counts all the frames of the recording.
    const long long last = framesBefore(text, lineOf(text, "tecla 113"));
    for (const auto& [line, picture] : seen) {
        // The frames counted before the marked pointer line give the number of the picture's
        // frame, which is also its file name: frame 42 is /000042.png. Numbering starts at 1,
        // hence the check against 0.
        const long long frame = framesBefore(text, lineOf(text, line));
        ASSERT_GT(frame, 0) << line;
        RgbImage written;
        char name[32];
        std::snprintf(name, sizeof name, "/%06lld.png", frame);
        ASSERT_TRUE(readPng(frames + name, written)) << name;
        // Not a single pixel may differ between the window as it was recorded and the file written
        // by the replay.
        EXPECT_EQ(0, differingPixels(picture, written)) << name;
        if (line == seen.back().first) {
            EXPECT_EQ(last, frame) << "the last frame of the tape";
        }
    }
    // If the tape has 57 frames, 000058.png must not exist.
    char name[32];
    std::snprintf(name, sizeof name, "/%06lld.png", last + 1);
    EXPECT_FALSE(std::ifstream(frames + name)) << "one picture for each frame";
}

// A flight that pauses for a while after a single step.
std::string recordPausedFlight(const TemporaryFolder& tapes, RgbImage& paused, std::string& printed)
{
    const std::string tape = tapes.path("pausa.fita");
    ProgramSession program(scenario(), StartArguments({"--record", tape}));
    // This helper returns a value, and the ASSERT macros work only in functions returning void, so
    // failures are noted with EXPECT and the flight goes on.
    EXPECT_TRUE(program.waitForWindow());
    program.pointer(230, 120);
    program.key("a");
    program.click(3);
    EXPECT_TRUE(program.singleStep());
    program.awaitFrame();
    // The picture is taken after the step's frame has been drawn; the take-over test compares its
    // own window with it.
    paused = captureWindow(program.windowId());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // Pressed while still paused. It is the only c of the flight, so its line, "tecla 99", marks
    // the end of the pause in the tape.
    program.key("c");
    program.click(3);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    program.key("q");
    EXPECT_EQ(0, program.waitForExit());
    printed = program.standardOutput();
    return tape;
}

TEST(Tape, ATakenOverReplayFliesOnLiveAndReplaysAsOneTape)
{
    TemporaryFolder tapes;
    RgbImage paused;
    std::string printed;
    // The pause made a minute long, as the recorder writes paused ticks, so
    // that t comes within it on any machine.
    std::string text = fileText(recordPausedFlight(tapes, paused, printed));
    const size_t resumed = text.find("tecla 99\n");
    ASSERT_NE(std::string::npos, resumed) << text;
    // Each line goes in at the same offset, the start of the "tecla 99" line, so the 120 ticks
    // fall inside the pause and the key moves down behind them.
    for (int k = 0; k < 120; ++k)
        text.insert(resumed, "tique 50\n");
    const std::string tape = tapes.path("pausa-longa.fita");
    tapes.write("pausa-longa.fita", text);
    const std::string flown = tapes.path("assumida.fita");
    std::string live;
    {
        ProgramSession program(scenario(), StartArguments({"--replay", tape, "--record", flown}));
        ASSERT_TRUE(program.waitForWindow());
        // Into the pause: the step's report is out and its frame replayed.
        const long long pausedAt = framesBefore(text, lineOf(text, "tecla 99"));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The new tape is read while it is being written. The line number 1 << 30 lies beyond its
        // end, so all frames recorded so far are counted.
        while (framesBefore(fileText(flown), 1 << 30) < pausedAt && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Fails both when the deadline passed too early and when the replay ran beyond the pause.
        ASSERT_EQ(pausedAt, framesBefore(fileText(flown), 1 << 30)) << fileText(flown);
        // In the pause: the live pointer and buttons do nothing until t.
        program.click(3);
        program.takeOver();
        // The picture is still that of the recorded pause: neither the ignored click nor the
        // take-over has changed it.
        EXPECT_EQ(0, differingPixels(paused, captureWindow(program.windowId())));
        program.pointer(100, 200);
        program.key("d");
        ASSERT_TRUE(program.singleStep());
        program.key("q");
        ASSERT_EQ(0, program.waitForExit());
        live = program.standardOutput();
        EXPECT_EQ("", program.standardError());
    }
    // The replayed part is the recording's, to the frame it was taken over at.
    const std::string both = fileText(flown);
    const int marker = lineOf(both, "assumir");
    ASSERT_GT(marker, 0) << both;
    // As many frames stand before the take-over line as before the c of the source tape, so no
    // frame was lost or added in the pause.
    EXPECT_EQ(framesBefore(text, lineOf(text, "tecla 99")), framesBefore(both, marker));
    const std::vector<std::string> original = eventsOf(text), replayed = eventsOf(both);
    // Index of the take-over among the events, which is also the number of events copied from the
    // source tape.
    const size_t taken = size_t(std::find(replayed.begin(), replayed.end(), "assumir") - replayed.begin());
    // Needed before the comparison below: std::equal is given no end for the original list and
    // would read past it if the copied part were longer.
    ASSERT_LT(taken, original.size());
    EXPECT_TRUE(std::equal(replayed.begin(), replayed.begin() + long(taken), original.begin()));
    // Cuts the recording's output before the first "Use o botao" that follows the first "Nave
    // corrente", and requires the live output to begin with it. A match by rfind at position 0 can
    // only be a prefix.
    EXPECT_EQ(0u, live.rfind(printed.substr(0, printed.find("Use o botao", printed.find("Nave corrente"))), 0));

    const Outcome verified = run({"--replay", flown, "--verify"});
    EXPECT_EQ("reproduz\n", verified.out);
    EXPECT_EQ(0, verified.status);
    // One replay has to give the console text of both parts, the one that came from the first tape
    // and the one flown live.
    const Outcome replayed2 = run({"--replay", flown, "--no-window"});
    EXPECT_EQ(live, replayed2.out);
}


// What a replay in the window refuses before it opens one.
TEST(Tape, AReplayNeverWritesOverItsTapeNorIntoAFullFolder)
{
    TemporaryFolder tapes;
    tapes.write("voo.fita", header() + "tique-quadro 3\n");
    mkdir(tapes.path("cheia").c_str(), 0755);
    tapes.write("cheia/foto.png", "x");
    struct Row {
        std::string expectedError;  // TAPES stands for the tapes' folder
        std::vector<std::string> arguments;
    };
    // --force does not lift the ban on recording over the tape being replayed, and spelling its
    // path with "./" does not hide that it is the same file. Nor does --force turn a file into a
    // folder for the pictures.
    const Row rows[] = {
        {"erro: a fita \"TAPES/voo.fita\" e a que se reproduz: grave em outra\n",
         {"--replay", tapes.path("voo.fita"), "--record", tapes.path("voo.fita"), "--force"}},
        {"erro: a fita \"TAPES/./voo.fita\" e a que se reproduz: grave em outra\n",
         {"--replay", tapes.path("voo.fita"), "--record", tapes.path("./voo.fita")}},
        {"erro: nao foi possivel gravar os quadros em \"TAPES/cheia\": a pasta nao esta vazia (use --force para "
         "gravar nela assim mesmo)\n",
         {"--replay", tapes.path("voo.fita"), "--frames", tapes.path("cheia")}},
        {"erro: nao foi possivel gravar os quadros em \"TAPES/voo.fita\": existe e nao e uma pasta\n",
         {"--replay", tapes.path("voo.fita"), "--frames", tapes.path("voo.fita"), "--force"}},
        {"erro: nao foi possivel gravar os quadros em \"TAPES/nao/ha\": a pasta \"TAPES/nao\" nao existe\n",
         {"--replay", tapes.path("voo.fita"), "--frames", tapes.path("nao/ha")}},
    };
    for (const Row& row : rows) {
        const Outcome outcome = run(row.arguments);
        std::string expected = row.expectedError;
        // Replaces each TAPES by the folder's path without its last character, as the message
        // brings its own slash. The loop ends only if that path does not itself contain TAPES.
        for (size_t at; (at = expected.find("TAPES")) != std::string::npos;)
            expected.replace(at, 5, tapes.path("").substr(0, tapes.path("").size() - 1));
        EXPECT_EQ(expected, outcome.err);
        EXPECT_EQ(2, outcome.status);
        EXPECT_EQ("", outcome.out);
    }
    // Checked after all the rows, so it also covers those that used --force: a refusal leaves the
    // tape and the full folder as they were.
    EXPECT_EQ(header() + "tique-quadro 3\n", fileText(tapes.path("voo.fita")));
    EXPECT_EQ("x", fileText(tapes.path("cheia/foto.png")));
}

// Watching a tape with --record writes the same tape again, byte for byte:
// a faster replay plays every event and frame, so it ends in the same state;
// and live events while a tape plays change nothing (a resize draws the last
// frame again without a step; the pointer, the buttons and the keys but q
// and t are ignored).
TEST(Tape, WatchingATapeRecordsTheSameTape)
{
    TemporaryFolder tapes;
    RgbImage paused;
    std::string printed;
    const std::string tape = recordPausedFlight(tapes, paused, printed);
    struct Row {
        std::vector<std::string> options;
        bool liveEvents;
    };
    // The two rows also cover both spellings of an option, one word with "=" and two words.
    const Row rows[] = {{{"--speed=8"}, false}, {{"--speed", "1"}, true}};
    for (const Row& row : rows) {
        // The number of option words, 1 or 2, gives each row a tape of its own, vista1.fita or
        // vista2.fita; a shared name would be refused the second time as already existing.
        const std::string again = tapes.path("vista" + std::to_string(row.options.size()) + ".fita");
        std::vector<std::string> words = {"--replay", tape, "--record", again};
        words.insert(words.end(), row.options.begin(), row.options.end());
        ProgramSession program(scenario(), StartArguments(words));
        ASSERT_TRUE(program.waitForWindow());
        if (row.liveEvents) {
            // Waiting for a report makes sure that the replay is under way, so the events below
            // arrive while the tape plays.
            ASSERT_TRUE(waitForText(program, "\t Nave corrente: ", true));
            program.resize(500, 350);
            program.pointer(20, 30);
            program.click(1);
            program.key("a");
            program.key("h");
            program.resize(400, 300);
        }
        // q is obeyed even during a replay, so pressing it before this message would cut the new
        // tape short.
        ASSERT_TRUE(waitForText(program, "acabou")) << program.standardError();
        program.key("q");
        ASSERT_EQ(0, program.waitForExit());
        EXPECT_EQ(printed, program.standardOutput()) << row.options[0];
        // The source tape already ends with a q; the one pressed here after the end must not add
        // another event.
        EXPECT_EQ(fileText(tape), fileText(again)) << row.options[0];
    }
}


// The start of the console text for the scenario's extents. It depends on input.txt alone, so it
// also holds for the row that replaces the heights.
const char* const echo =
    "Oceano \n Xocmin = -60 Xocmax = 60 \n Yocmin = -60 Yocmax = 60 \n \n"
    "Terreno \n Xtemin = 0 Xtemax = 3 \n Ytemin = 0 Ytemax = 3 \n \n";

// Tapes outside what a recording writes, and tapes that cannot be written.
TEST(Tape, BadTapesAreRefusedBeforeTheEcho)
{
    // Begins with the quote that closes the tape's path; the rows append the number of the last
    // line replayed.
    const std::string ended = "\" termina sem a linha fim: reproduzida ate a linha ";
    struct Row {
        int status;
        std::string expectedError;  // TAPE stands for the tape's path
        std::string tape;           // written unless empty
        std::vector<std::string> options;
        std::map<std::string, std::string> files;
    };
    // The usual scenario with one file replaced, so that its digest no longer agrees with the one
    // in the tape's header.
    const auto other = [](const char* name, const char* text) {
        auto files = scenario();
        files[name] = text;
        return files;
    };
    const Row rows[] = {
        {2, "erro: TAPE:1: falta o cabecalho \"flightsim-fita 2\": nao e uma fita do flightsim\n", "tique 1\n", {}, scenario()},
        {2, "erro: TAPE:1: falta o cabecalho \"flightsim-fita 2\": nao e uma fita do flightsim\n", "\n", {}, scenario()},
        {2, "erro: TAPE:1: a fita e da versao 3, mais nova que a 2 que este programa le\n",
         "flightsim-fita 3\n" + header().substr(17), {}, scenario()},
        {2, "erro: TAPE:2: falta a linha \"programa ...\" do cabecalho\n", "flightsim-fita 1\ntique 1\n", {}, scenario()},
        {2, "erro: TAPE:6: evento desconhecido \"voar\"\n", header() + "voar 3\n", {}, scenario()},
        {2, "erro: TAPE:7: \"1x\" nao e um numero inteiro\n", header() + "tique 2\ntique 1x\n", {}, scenario()},
        {2, "erro: TAPE:6: \"tecla\" leva 1 valor(es)\n", header() + "tecla\n", {}, scenario()},
        {2, "erro: TAPE:6: largura da janela -1 fora de 0 a 16384\n", header() + "janela -1 300\n", {}, scenario()},
        {2, "erro: TAPE:6: altura da janela 100000 fora de 0 a 16384\n", header() + "janela 400 100000\n", {}, scenario()},
        {2, "erro: TAPE:6: botao -1 fora de 0 a 254\n", header() + "botao -1 1 10 10\n", {}, scenario()},
        {2, "erro: TAPE:6: contagem 0 fora de 1 a 100\n", header() + "quadro 0\n", {}, scenario()},
        {2, "erro: TAPE:7: a conferencia diz 5 quadros, a fita tem 3 ate aqui\n",
         header() + "tique-quadro 3\nconferencia 5 0 0\n", {}, scenario()},
        {2, "erro: TAPE:7: evento depois da tecla q: so o fim pode vir\n", header() + "tecla 113\ntique 1\n", {}, scenario()},
        {2, "erro: \"input.txt\" nao e o arquivo com que a fita foi gravada (o resumo difere); --force reproduz assim mesmo\n",
         header(), {}, other("input.txt", "-60 60\n-60 60\n0 3\n0 3\nterra.txt\n0\n")},
        {2, "erro: \"terra.txt\" nao e o arquivo com que a fita foi gravada (o resumo difere); --force reproduz assim mesmo\n",
         header(), {}, other("terra.txt", "12 20 9\n30 41 18\n5 16 8\n")},
        {2, "erro: nao foi possivel ler a fita \"TAPE\": arquivo nao encontrado\n", "", {}, scenario()},
        // What the window system can deliver is replayed.
        {0, "aviso: a fita \"TAPE" + ended + "7\n", header() + "janela 0 0\nbotao 3 0 5 5\n", {}, scenario()},
        {0, "aviso: a fita \"TAPE" + ended + "5\n", header(), {"--force"}, other("terra.txt", "9 9 9\n9 9 9\n9 9 9\n")},
    };
    for (const Row& row : rows) {
        // A fresh folder for each row, so the row without a tape really finds none left by an
        // earlier one.
        TemporaryFolder tapes;
        const std::string tape = tapes.path("t.fita");
        if (!row.tape.empty())
            tapes.write("t.fita", row.tape);
        std::vector<std::string> words = {"--replay", tape, "--no-window"};
        words.insert(words.end(), row.options.begin(), row.options.end());
        const Outcome outcome = run(words, row.files);
        std::string expected = row.expectedError;
        for (size_t at; (at = expected.find("TAPE")) != std::string::npos;)
            expected.replace(at, 4, tape);
        EXPECT_EQ(expected, outcome.err) << row.tape;
        EXPECT_EQ(row.status, outcome.status) << row.tape;
        // A refused tape must leave standard output empty, which shows that the check comes before
        // the echo. An accepted one must begin with the echo.
        if (row.status == 2)
            EXPECT_EQ("", outcome.out) << row.tape;
        else
            EXPECT_EQ(0u, outcome.out.rfind(echo, 0)) << outcome.out;
    }
}

TEST(Tape, ATapeThatCannotBeCreatedStopsBeforeTheEcho)
{
    TemporaryFolder tapes;
    tapes.write("existe.fita", "x");
    struct Row {
        std::string expectedError;
        std::string tape;
    };
    // The last row uses /proc because the kernel lets nobody create files there, not even root, so
    // the refusal does not depend on who runs the test.
    const Row rows[] = {
        {"erro: nao foi possivel criar a fita \"PATH\": ja existe (use --force para substituir)\n",
         tapes.path("existe.fita")},
        {"erro: nao foi possivel criar a fita \"PATH\": a pasta \"" + tapes.path("nao") + "\" nao existe\n",
         tapes.path("nao/ha.fita")},
        {"erro: nao foi possivel criar a fita \"PATH\": a pasta \"/proc\" nao aceita arquivos novos\n", "/proc/x.fita"},
    };
    for (const Row& row : rows) {
        const Outcome outcome = run({"--record", row.tape});
        std::string expected = row.expectedError;
        // One replacement is enough, as each message holds PATH once.
        expected.replace(expected.find("PATH"), 4, row.tape);
        EXPECT_EQ(2, outcome.status);
        EXPECT_EQ(expected, outcome.err);
        EXPECT_EQ("", outcome.out);
    }
    // The existing file, recorded over without --force, keeps its content.
    EXPECT_EQ("x", fileText(tapes.path("existe.fita")));
}

}  // namespace
