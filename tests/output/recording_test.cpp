// The recording sink: what is reported to a recording and replayed through
// the live sink shows as the same reports made live, on the screen and in
// the output file, whether the ring held everything, wrapped as the replay
// freed it, or ended in the middle (the rest then going out at once).
#include "output/recording.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/searcher_host.h"
#include "output/output_world.h"
#include "output/render.h"

namespace qfx::test {
namespace {

// What a search of one file reports: its name and size, a header, records
// with highlighted matches and line numbers (one long enough to wrap),
// a block end, messages.
void reportFile(OutputWorld& world, int round) {
    Program& program = world.prog();
    OutputSink& sink = *program.sink;
    sink.fileName(program, round % 2 == 0 ? "A.TXT" : "LONGNAME.DOC");
    sink.fileSize(program, 1000 + static_cast<uint64_t>(round));
    setLineNumbersActive(program, true);
    printString(program, "--------  C:\\A.TXT\r\n");
    world.setRecord(std::string(50, 'a') + "KEY" + std::string(60, 'b') + "KEY end\r\n");
    world.addSpan(50, 3);
    world.addSpan(113, 3);
    world.addSpan(51, 1);
    sink.lineNumber(program, 7 + static_cast<uint64_t>(round));
    printRecordText(program, program.buffer.bytes);
    // A span reaching before the record's start is printed from its own
    // first byte.
    world.setRecord("xyKEYz\r\n");
    program.record.start = 3;
    world.addSpan(2, 3);
    printRecordText(program, program.buffer.bytes);
    world.setRecord("binary\x01");
    world.addSpan(0, 3);
    printRecordText(program, program.buffer.bytes);
    sink.blockEnd(program);
    writeScreen(program, "%QFX-ERR-reading file A.TXT");
    writeScreenNewline(program);
    printMessage(program, "a message");
    setLineNumbersActive(program, false);
}

constexpr int kRounds = 12;

void reportRun(OutputWorld& world) {
    world.settings().bracketOpen = '<';
    world.settings().bracketClose = '>';
    for (int round = 0; round < kRounds; ++round) reportFile(world, round);
}

// What the run showed: every row's text and attributes, the status line's
// name and the bytes counted.
std::string shownBy(const OutputWorld& world) {
    std::string shown;
    for (int row = 0; row < 25; ++row) shown += world.screen.rowText(row) + "|" + world.attributes(row, 0, 80) + "\n";
    shown += std::string(world.program->paging.statusName) + " " + std::to_string(world.program->totals.totalByteCount);
    return shown;
}

enum class WhenFull { SendAndGoOn, SendAndStop };

struct Recorder {
    OutputWorld& world;
    std::vector<uint8_t> ring;
    OutputRecording recording;
    RecordingSink sink{recording};
    WhenFull whenFull;
    int fills = 0;

    Recorder(OutputWorld& w, size_t capacity, WhenFull when) : world(w), ring(capacity), whenFull(when) {
        recording.bytes = ring.data();
        recording.capacity = capacity;
        recording.full = full;
        recording.owner = this;
        startRecording(world.prog(), sink);
    }

    void sendHeld() {
        stopRecording(world.prog());
        replayOutput(world.prog(), ring.data(), ring.size(), recording.freed, recording.written);
        recording.freed = recording.written;
    }

    // As the walk's ring does: what it holds goes out, then the recording
    // goes on, or the output goes out at once from here on.
    static void full(SearchState&, OutputRecording& recording, size_t) {
        auto& recorder = *static_cast<Recorder*>(recording.owner);
        ++recorder.fills;
        recorder.sendHeld();
        if (recorder.whenFull == WhenFull::SendAndGoOn) startRecording(recorder.world.prog(), recorder.sink);
    }
};

TEST(RecordingSink, ReplayShowsWhatTheLiveSinkShows) {
    const struct {
        const char* what;
        size_t capacity;
        WhenFull whenFull;
        bool someFills;
    } cases[] = {
        {"the ring holds everything", size_t{64} << 10, WhenFull::SendAndGoOn, false},
        {"the ring wraps as it is sent out", 700, WhenFull::SendAndGoOn, true},
        {"the recording ends when the ring fills", 700, WhenFull::SendAndStop, true},
        {"a record larger than the ring goes out at once", 40, WhenFull::SendAndStop, true},
    };
    for (const bool toFile : {false, true}) {
        OutputWorld live;
        if (toFile) live.toFile();
        reportRun(live);
        for (const auto& c : cases) {
            OutputWorld replayed;
            if (toFile) replayed.toFile();
            Recorder recorder(replayed, c.capacity, c.whenFull);
            reportRun(replayed);
            if (!c.someFills) {
                // Nothing went out before the replay.
                EXPECT_EQ(replayed.screen.rowText(0), "") << c.what;
                EXPECT_EQ(replayed.program->totals.totalByteCount, 0u) << c.what;
            }
            recorder.sendHeld();
            EXPECT_EQ(recorder.fills > 0, c.someFills) << c.what;
            EXPECT_EQ(shownBy(replayed), shownBy(live)) << c.what << (toFile ? ", to a file" : "");
            if (toFile) {
                EXPECT_EQ(replayed.fileText(), live.fileText()) << c.what;
            }
        }
    }
}

// Rings of many sizes, so that entries end at every place: an entry that
// wraps to the ring's start asks for the room the wrap leaves unused too,
// and so never writes over what has not gone out yet.
TEST(RecordingSink, AWrapCountsInTheRoomAnEntryNeeds) {
    OutputWorld live;
    live.toFile();
    reportRun(live);
    for (size_t capacity = 300; capacity < 1300; capacity += 23) {
        OutputWorld replayed;
        replayed.toFile();
        Recorder recorder(replayed, capacity, WhenFull::SendAndGoOn);
        reportRun(replayed);
        recorder.sendHeld();
        EXPECT_EQ(replayed.fileText(), live.fileText()) << capacity;
        if (HasFailure()) return;
    }
}

// Made text: the bytes a plain screen sends, kept as they are made and
// sent as they are.
class MadeBytes final : public PlainTextOut {
public:
    void send(const char* bytes, size_t count) override { text.append(bytes, count); }
    std::string text;
};

// The screen of the replay: takes made text from where it stands, and
// notes each poll before it where the matches counted by then are not
// those of the text sent ("KEY" twice a record): a break there would end
// the run with figures that are not those of what it showed.
class TakingScreen final : public MakingScreen {
public:
    explicit TakingScreen(BreakLine& breakLine) : MakingScreen(breakLine) { startMaking(sent, PlainTextState{}); }
    bool madeTextState(PlainTextState& now) override {
        now = state();
        return true;
    }
    void writeMadeText(const uint8_t* bytes, size_t count, bool polled) override {
        if (polled && totals->totalMatchCount != occurrences(sent.text, "KEY")) ++pollsOutOfStep;
        sent.send(reinterpret_cast<const char*>(bytes), count);
    }
    // The replay's figures.
    const RunTotals* totals = nullptr;
    int pollsOutOfStep = 0;
    void enterMadeTextState(const PlainTextState& now) override { startMaking(sent, now); }
    MadeBytes sent;
};

// What a file's search reports, as reportFile, with the line controls of
// plain text among them and figures changing as records are counted.
void reportPlainFile(Program& program, int round) {
    program.totals.fileRecordCount += 3;
    program.totals.fileBytesUnread = 100 - static_cast<uint64_t>(round);
    const char* controls[] = {"tab\there\n", "lone\rCR\r\r\n", "back\bspace\a\n\r", "no end"};
    for (const char* text : controls) {
        ++program.totals.fileRecordCount;
        printString(program, text);
    }
    program.sink->blockEnd(program);
    ++program.totals.filesSearchedCount;
    program.totals.totalRecordCount += program.totals.fileRecordCount;
    program.totals.fileRecordCount = 0;
}

struct PlainWorld {
    SearcherHost host;
    std::unique_ptr<Program> program = std::make_unique<Program>(host.host());
};

// The read buffer holds `text`, the current record all of it, matched at
// `spans`.
void holdRecord(Program& program, const std::string& text, std::initializer_list<MatchSpan> spans) {
    std::memcpy(program.buffer.bytes, text.data(), text.size());
    program.buffer.dataLength = static_cast<uint16_t>(text.size());
    program.record.start = 0;
    program.record.end = static_cast<uint16_t>(text.size());
    program.record.length = program.record.end;
    program.match.spanCount = 0;
    for (const MatchSpan& span : spans) program.match.spans[program.match.spanCount++] = span;
}

// Each report in turn, as the live sink gives it on a plain screen or as
// a recording makes it.
void reportPlainRun(Program& program) {
    program.settings.bracketOpen = '<';
    program.settings.bracketClose = '>';
    for (int round = 0; round < kRounds; ++round) {
        reportPlainFile(program, round);
        holdRecord(program, std::string(50, 'a') + "KEY" + std::string(60, 'b') + "KEY end\r\n", {{50, 3}, {113, 3}});
        printRecordText(program, program.buffer.bytes);
        // Counted once printed, as the search counts them.
        program.totals.totalMatchCount += 2;
        setLineNumbersActive(program, true);
        printLineNumber(program);
        printString(program, "numbered\r\n");
        setLineNumbersActive(program, false);
        writeScreen(program, "%QFX-ERR-reading file A.TXT");
        writeScreenNewline(program);
        countFileSize(program, 1000 + static_cast<uint64_t>(round));
    }
}

// A recording that makes text, in rings of many sizes so that runs of
// text end at every place, the ring's end and the middle of a record
// among them: what the replay sends, and the figures it counts, are what
// the live sink gives, and at every poll the figures count what was sent.
TEST(RecordingSink, MadeTextReplaysAsTheLiveSinkGivesIt) {
    PlainWorld live;
    MadeBytes liveBytes;
    live.host.screen.startMaking(liveBytes, PlainTextState{});
    reportPlainRun(*live.program);
    ASSERT_NE(liveBytes.text.find("tab     here\nlone\rCR\r\nback\bspace\a\n"), std::string::npos) << liveBytes.text;
    for (size_t capacity = 200; capacity < 1400; capacity += 7) {
        PlainWorld made;
        BreakLine breakLine;
        RefusingDos dos{breakLine};
        TakingScreen taking{breakLine};
        Program replay(Host{dos, taking});
        taking.totals = &replay.totals;
        std::vector<uint8_t> ring(capacity);
        struct Held {
            Program& replay;
            std::vector<uint8_t>& ring;
        } held{replay, ring};
        OutputRecording recording;
        recording.bytes = ring.data();
        recording.capacity = capacity;
        recording.keepsFigures = true;
        recording.owner = &held;
        // Full: what the ring holds goes out, as the main thread sends a
        // thread's files out.
        recording.full = [](SearchState&, OutputRecording& full, size_t) {
            auto& out = *static_cast<Held*>(full.owner);
            replayOutput(out.replay, out.ring.data(), out.ring.size(), full.freed, full.written);
            full.freed = full.written;
        };
        RecordingSink sink(recording);
        startRecording(*made.program, sink);
        made.host.screen.startMaking(sink.makeText(*made.program), PlainTextState{});
        reportPlainRun(*made.program);
        sink.recordFigures(*made.program);
        replayOutput(replay, ring.data(), capacity, recording.freed, recording.written);
        EXPECT_EQ(taking.sent.text, liveBytes.text) << capacity;
        EXPECT_EQ(taking.pollsOutOfStep, 0) << capacity;
        EXPECT_EQ(made.host.screen.state(), live.host.screen.state()) << capacity;
        const RunTotals& got = replay.totals;
        const RunTotals& want = live.program->totals;
        EXPECT_EQ(got.filesSearchedCount, want.filesSearchedCount) << capacity;
        EXPECT_EQ(got.totalRecordCount, want.totalRecordCount) << capacity;
        EXPECT_EQ(got.totalMatchCount, want.totalMatchCount) << capacity;
        EXPECT_EQ(got.fileBytesUnread, want.fileBytesUnread) << capacity;
        EXPECT_EQ(got.totalByteCount, want.totalByteCount) << capacity;
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace qfx::test
