// Fuzz target: the search of one fuzzed file under a fixed set of switches.
// Every record is checked as it is tested: it lies in the buffer's data,
// its spans lie inside it, and the string tester in use finds exactly what
// a plain string-by-string test without the per-pass cache finds. With /A
// the records counted must be the file's lines, a line longer than the
// buffer counting as the pieces it is searched in; the lines holding an E,
// in their windows, must be printed as they stand in the file. The same
// input is then run
// on the record-by-record path (QFX_REFERENCE=1), which must print the same
// bytes and reach the same figures and exit code as the bulk skip did.
//
// Input: one byte choosing the switch set, one byte of options (bit 0:
// results to the screen instead of a file; bit 1: the strings come from the
// input, one a line, up to a NUL, through /R), then the file's content.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/exits.h"
#include "driver/lifecycle.h"
#include "fuzz_world.h"
#include "search/plain_index.h"
#include "search/read_buffer.h"
#include "select/file_enum.h"

namespace {

using qfx::Program;

struct SwitchSet {
    const char* switches;
    const char* strings;
    bool countsLines;  // every line is one record
    // The output is the lines holding an E, each in a window of this many
    // lines before and after (extended while the lines after hold an E).
    bool printsLinesWithE = false;
    int before = 0;
    int after = 0;
};

constexpr SwitchSet kSets[] = {
    {"", "what,the,a", false},
    {"/A", "e", true},
    {"/W", "what,when", false},
    {"/W=1,3 /#", "x", false},
    {"/B", "desc,a", false},
    {"/WP", "para,e", false},
    {"/WR=3", "e,the", false},
    {"/L", "w*t,?e,*", false},
    {"/L /C=3", "h*", false},
    {"/C=5", "e", false},
    {"/M=AND", "a,e,i", false},
    {"/M=NOR", "zz", false},
    {"/M=NAND", "a,b", false},
    {"/#", "a,b,c,d,e,th,he,the,xy,zz,q,\xE9,  ", false},
    {"/E", "the,The,A", false},
    {"/A /K=40", "e", true},
    {"/X", "e", false},
    {"/G /H=[]", "e", false},
    {"/T", "e", false},
    {"/N /J", "zz", false},
    {"/W=5,5 /E /#H", "e,E", false},
    {"/BN", "a", false},
    {"/M=AND /E", "a,b,c,d,e", false},
    {"/L /M=AND", "*e*,?", false},
    {"/A /WR", "line,e", false},
    {"/A /W=3,0 /M=NOR", "e", false},
    {"/WP /M=AND", "a,e,i,o,u", false},
    {"/L /W", "*a*e*,x?y", false},
    {"/A /C=2", "a,b,c,d,e,f", true},
    {"/A /#", "aa,ab,ba,bb,a,b", true},
    {"/K=200 /W=2,2", "e,t", false},
    {"/B /W", "desc", false},
    {"/A /J", "e", true, true},
    {"/A /J /W=2,2", "e", true, true, 2, 2},
    {"/A /J /W=1,3", "e", true, true, 1, 3},
    {"/A /J /W=3,0", "e", true, true, 3, 0},
    // The skip step on the literal runs of patterns, and on UTF-8 strings.
    {"/L /#", "th*e,w?at,e?e*", false},
    {"/L /M=NOR /T", "a*b,?c", false},
    {"/L /M=AND /W", "*e*,w*,*", false},
    {"/#", "\xE5\x86\x85,caf\xC3\xA9,\xE9", false},
    {"/E /T", "\xE9\x01,x\xFF", false},
    // Many strings of four bytes or more, looked up by their first four.
    {"/W=1,1", "when,then,with,this,that,the?,\xE9t\xE9s", false},
    // UTF-8 strings in text blocks cut at and around their characters.
    {"/# /T", "\xE5\x86\x85\xE6\xA0\xB8,e", false},
    {"/G /E", "\xC3\xA9,caf,\xC4", false},
    // Long runs of text cut into many blocks, the cuts backing off over
    // search bytes.
    {"/# /T", "error", false},
    {"/#", "err,\"id\":,\xE5\x86\x85", false},
};

struct Checker {
    qfx::StringTester tester = nullptr;
    qfx::RunDriver driver = nullptr;
    uint64_t recordsTested = 0;
};
// The harness's own note of the slots it wraps (the program keeps only
// function pointers).
Checker checker;

struct Snapshot {
    qfx::MatchSpan spans[qfx::kMaxSpans];
    uint16_t spanCount = 0;
    uint16_t stringsMatched = 0;
    uint16_t matched[qfx::kMaxStrings];
    uint16_t counts[qfx::kMaxStrings];
};
Snapshot before;
Snapshot plain;

void take(const qfx::SearchState& program, Snapshot& into) {
    const qfx::MatchState& match = program.match;
    into.spanCount = match.spanCount;
    std::copy_n(match.spans, match.spanCount, into.spans);
    into.stringsMatched = match.stringsMatched;
    for (uint16_t i = 0; i < match.stringsMatched; ++i) {
        into.matched[i] = match.matchedStrings[i];
        into.counts[i] = match.counts[match.matchedStrings[i]];
    }
}

void put(qfx::SearchState& program, const Snapshot& from) {
    program.match.clear();
    qfx::MatchState& match = program.match;
    match.spanCount = from.spanCount;
    std::copy_n(from.spans, from.spanCount, match.spans);
    match.stringsMatched = from.stringsMatched;
    for (uint16_t i = 0; i < from.stringsMatched; ++i) {
        match.matchedStrings[i] = from.matched[i];
        match.counts[from.matched[i]] = from.counts[i];
    }
}

std::string describe(const qfx::SearchState& program) {
    const qfx::Record& r = program.record;
    return "record " + std::to_string(r.start) + ".." + std::to_string(r.end) + " length " + std::to_string(r.length) +
           " data " + std::to_string(program.buffer.dataLength);
}

bool sameCounts(const Snapshot& a, const Snapshot& b) {
    if (a.stringsMatched != b.stringsMatched) return false;
    for (uint16_t i = 0; i < a.stringsMatched; ++i) {
        const uint16_t* found = std::find(b.matched, b.matched + b.stringsMatched, a.matched[i]);
        if (found == b.matched + b.stringsMatched) return false;
        if (b.counts[found - b.matched] != a.counts[i]) return false;
    }
    return true;
}

bool sameSpans(Snapshot& a, Snapshot& b) {
    if (a.spanCount != b.spanCount) return false;
    auto order = [](const qfx::MatchSpan& x, const qfx::MatchSpan& y) {
        return x.position != y.position ? x.position < y.position : x.spanLength < y.spanLength;
    };
    qfx::MatchSpan* as = a.spans;
    qfx::MatchSpan* bs = b.spans;
    std::sort(as, as + a.spanCount, order);
    std::sort(bs, bs + b.spanCount, order);
    for (uint16_t i = 0; i < a.spanCount; ++i) {
        if (as[i].position != bs[i].position || as[i].spanLength != bs[i].spanLength) return false;
    }
    return true;
}

void checkedTester(qfx::SearchState& program) {
    const qfx::Record& record = program.record;
    const qfx::ReadBuffer& buffer = program.buffer;
    if (buffer.dataLength > qfx::kBufferSize + 2 || record.start > record.end || record.end > buffer.dataLength ||
        record.length != record.end - record.start) {
        qfx::fuzz::fail("record outside the data", describe(program));
    }
    ++checker.recordsTested;
    // A window's after-lines add to the matches of the record they follow.
    const uint16_t spansBefore = program.match.spanCount;
    const bool fresh = spansBefore == 0 && program.match.stringsMatched == 0;
    checker.tester(program);
    take(program, before);
    for (uint16_t i = spansBefore; i < before.spanCount; ++i) {
        const qfx::MatchSpan& span = before.spans[i];
        if (span.position < record.start || span.position + span.spanLength > record.end) {
            qfx::fuzz::fail("span outside its record", describe(program) + " span " + std::to_string(span.position) +
                                                           "+" + std::to_string(span.spanLength));
        }
    }
    if (!fresh) return;
    // The same record tested string by string, with no pass cache.
    program.match.clear();
    const uint32_t pass = program.match.scanPass;
    program.match.scanPass = 0;
    qfx::testStringsOneByOne(program);
    program.match.scanPass = pass;
    take(program, plain);
    static Snapshot kept;
    kept = before;
    if (!sameCounts(before, plain)) qfx::fuzz::fail("tester counts differ from a plain test", describe(program));
    if (before.spanCount < qfx::kMaxSpans && !sameSpans(kept, plain)) {
        qfx::fuzz::fail("tester spans differ from a plain test", describe(program));
    }
    put(program, before);
}

bool checkedDriver(Program& program) {
    checker.tester = program.settings.stringTester;
    program.settings.stringTester = checkedTester;
    return checker.driver(program);
}

// The file's lines: every LF, and a last line without one, which gains a
// CR LF (an empty file holds one empty line). A line longer than the buffer
// is searched in pieces of half a buffer or more, and skipped whole under
// /K.
struct LineCount {
    uint64_t lines = 0;
    uint64_t fewestRecords = 0;
    uint64_t mostRecords = 0;
};

LineCount countLines(std::string_view content) {
    LineCount count;
    const auto add = [&](size_t length) {
        const size_t half = qfx::kBufferSize / 2;
        ++count.lines;
        count.fewestRecords += length > qfx::kBufferSize ? 2 : 1;
        count.mostRecords += length > qfx::kBufferSize ? (length + half - 1) / half : 1;
    };
    for (size_t start = 0;;) {
        const size_t feed = content.find('\n', start);
        if (feed == std::string_view::npos) {
            if (start < content.size() || content.empty()) add(content.size() - start + 2);
            return count;
        }
        add(feed + 1 - start);
        start = feed + 1;
    }
}

// The lines of the file that hold an E in either case, in their windows,
// as the output file gets them: every line end CR LF. False when a window
// or a line is too long to be sure the buffer holds it whole.
bool linesWithE(std::string_view content, int before, int after, std::string& out) {
    constexpr size_t kSureToFit = qfx::kBufferSize / 2;
    std::string data(content);
    if (!data.ends_with('\n')) data += "\r\n";
    std::vector<std::string> lines;
    for (size_t start = 0; start < data.size();) {
        const size_t end = data.find('\n', start) + 1;
        std::string line = data.substr(start, end - start);
        // Appended, not inserted: the optimised build warns falsely of an
        // overlapping copy for an insert.
        if (line.size() < 2 || line[line.size() - 2] != '\r') {
            line.pop_back();
            line += "\r\n";
        }
        lines.push_back(line);
        start = end;
    }
    auto holdsE = [&](size_t i) { return lines[i].find_first_of("eE") != std::string::npos; };
    size_t floor = 0;
    for (size_t i = 0; i < lines.size();) {
        if (!holdsE(i)) {
            ++i;
            continue;
        }
        const size_t first = i - std::min(i - floor, static_cast<size_t>(before));
        size_t end = i + 1;
        for (int left = after; left > 0 && end < lines.size(); ++end) left = holdsE(end) ? after : left - 1;
        size_t windowBytes = 0;
        for (size_t k = first; k < end; ++k) windowBytes += lines[k].size();
        if (windowBytes > kSureToFit) return false;
        for (size_t k = first; k < end; ++k) out += lines[k];
        floor = end;
        i = end;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 70000) return -1;
    const SwitchSet& set = kSets[data[0] % (sizeof kSets / sizeof kSets[0])];
    const bool toScreen = (data[1] & 1) != 0;
    const bool ownStrings = (data[1] & 2) != 0;
    std::string_view content(reinterpret_cast<const char*>(data + 2), size - 2);
    std::string strings;
    if (ownStrings) {
        std::string_view lines = qfx::fuzz::takePart(content);
        while (!lines.empty()) {
            const std::string_view line = lines.substr(0, lines.find('\n'));
            strings.append(line);
            strings += "\r\n";
            lines.remove_prefix(std::min(lines.size(), line.size() + 1));
        }
    }

    qfx::test::TestHost host;
    host.dos.addDrive('D');
    host.dos.addFile("C:\\DATA.TXT", content);
    host.dos.addFile("D:\\STR.LST", strings);
    std::string tail = toScreen ? "" : "/O=D:\\OUT.TXT ";
    tail += set.switches;
    tail += ownStrings ? " /R=D:\\STR.LST DATA.TXT" : " DATA.TXT ";
    if (!ownStrings) tail += set.strings;
    host.dos.setCommandTail(tail);

    auto owned = host.makeProgram();
    Program& program = *owned;
    checker = Checker{};
    try {
        try {
            if (!qfx::startUp(program)) {
                // Only the fuzzed strings may be refused (too many, too long).
                if (!ownStrings) qfx::fuzz::fail("switch set refused", tail);
                qfx::finishRun(program);
                return 0;
            }
            checker.driver = program.settings.runDriver;
            program.settings.runDriver = checkedDriver;
            qfx::runPhase(program);
        } catch (const qfx::AbortRequest&) {
            qfx::fuzz::fail("search aborted", tail);
        }
        qfx::finishRun(program);
    } catch (const qfx::ProcessEnd&) {
    }
    const qfx::RunTotals& totals = program.totals;
    const bool excluded = program.settings.excludeBinary && totals.filesSearchedCount == 0;
    if (totals.filesSearchedCount != 1 && !excluded) qfx::fuzz::fail("the file was not searched once");
    const LineCount lines = countLines(content);
    const bool skipsLongLines = program.settings.maxLineLength != 0;
    const uint64_t fewest = skipsLongLines ? lines.lines : lines.fewestRecords;
    const uint64_t most = skipsLongLines ? lines.lines : lines.mostRecords;
    if (set.countsLines && (totals.totalRecordCount < fewest || totals.totalRecordCount > most)) {
        qfx::fuzz::fail("records counted are not the file's lines",
                        tail + ": " + std::to_string(totals.totalRecordCount) + " counted, " +
                            std::to_string(lines.lines) + " lines, " + std::to_string(fewest) + " to " +
                            std::to_string(most) + " records");
    }
    if (totals.totalByteCount != content.size()) qfx::fuzz::fail("bytes counted are not the file's size");
    std::string expected;
    if (set.printsLinesWithE && !toScreen && !ownStrings && linesWithE(content, set.before, set.after, expected)) {
        const std::string output = host.dos.fileContent("D:\\OUT.TXT");
        if (output != expected) {
            const auto [at, _] = std::mismatch(output.begin(), output.end(), expected.begin(), expected.end());
            const size_t from =
                static_cast<size_t>(at - output.begin()) < 40 ? 0 : static_cast<size_t>(at - output.begin()) - 40;
            qfx::fuzz::fail("printed lines are not the lines holding the string",
                            "printed:  " + qfx::fuzz::escaped(output.substr(from, 80)) +
                                "\nexpected: " + qfx::fuzz::escaped(expected.substr(from, 80)));
        }
    }
    if (host.dos.openHandles() != 0) qfx::fuzz::fail("handles left open");

    qfx::test::TestHost referenceHost;
    referenceHost.dos.addDrive('D');
    referenceHost.dos.addFile("C:\\DATA.TXT", content);
    referenceHost.dos.addFile("D:\\STR.LST", strings);
    referenceHost.dos.setEnvironment("QFX_REFERENCE", "1");
    referenceHost.dos.setCommandTail(tail);
    auto reference = referenceHost.makeProgram();
    qfx::runProgram(*reference);
    const qfx::RunTotals& expectedTotals = reference->totals;
    if (reference->settings.exitCode != program.settings.exitCode ||
        expectedTotals.totalRecordCount != totals.totalRecordCount ||
        expectedTotals.totalMatchCount != totals.totalMatchCount ||
        expectedTotals.filesSearchedCount != totals.filesSearchedCount) {
        qfx::fuzz::fail("the reference path counts otherwise",
                        tail + ": records " + std::to_string(totals.totalRecordCount) + " / " +
                            std::to_string(expectedTotals.totalRecordCount) + ", matches " +
                            std::to_string(totals.totalMatchCount) + " / " +
                            std::to_string(expectedTotals.totalMatchCount));
    }
    if (!toScreen && referenceHost.dos.fileContent("D:\\OUT.TXT") != host.dos.fileContent("D:\\OUT.TXT")) {
        qfx::fuzz::fail("the reference path prints otherwise", tail);
    }
    return 0;
}
