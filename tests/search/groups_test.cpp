// Records of several lines: descriptions, paragraphs and line groups, how
// they are cut and counted, strings combined across their lines, and units
// that meet the end of the buffer.
#include <string>

#include "search/extractors.h"
#include "search/search_fixture.h"
#include "search/two_paths.h"

namespace qfx::test {
namespace {

// A CR LF line of exactly `length` bytes (line end included) starting with
// `text`.
std::string lineOf(const std::string& text, size_t length) {
    std::string line = text;
    line.resize(length - 2, '.');
    return line + "\r\n";
}

// Cuts text files into units as /B, /WP or /WR:n do.
void cutInto(SearchSession& s, Extractor extractor, uint16_t groupLines = 5) {
    RunSettings& settings = s.program.settings;
    settings.configuredExtractor = extractor;
    s.program.activeExtractor = extractor;
    settings.windowBefore = groupLines;
    settings.longLinesStayText = true;
}

// Line numbers of width 2 show where each printed unit begins.
void numberUnits(SearchSession& s) {
    s.program.settings.lineNumbers = true;
    s.program.settings.lineNumberWidth = 2;
}

std::string twelveLines() {
    std::string text;
    for (int i = 1; i <= 12; ++i) text.append("l").append(std::to_string(i)).append("\r\n");
    return text;
}

// Under NOR a string found nowhere prints every unit, each after the number
// of its first line (also for /WR, whose groups count one record each).
TEST(Groups, UnitsTheFileIsCutInto) {
    const struct {
        const char* what;
        Extractor extractor;
        uint16_t groupLines;
        std::string content;
        std::string units;
        uint64_t records;
    } cases[] = {
        {"/WP: the empty line begins the second paragraph", extractParagraph, 0,
         "para1 line1\r\npara1 KEY\r\n\r\npara2 KEY\r\nline2",
         " 1 para1 line1\r\npara1 KEY\r\n 3 \r\npara2 KEY\r\nline2\r\n", 5},
        {"/WP: indented lines begin paragraphs", extractParagraph, 0, "first\r\n  two spaces\r\nthird\r\n\ttab\r\n",
         " 1 first\r\n 2   two spaces\r\nthird\r\n 4 \ttab\r\n", 4},
        {"/B: descriptions of 2, 4 and 1 lines", extractDescription, 0,
         "FILE1.ZIP  first\r\n  cont\r\nFILE2.ZIP  second\r\n  more\r\n\r\n\tagain\r\nFILE3  alone\r\n",
         " 1 FILE1.ZIP  first\r\n  cont\r\n 3 FILE2.ZIP  second\r\n  more\r\n\r\n\tagain\r\n 7 FILE3  alone\r\n", 7},
        {"/WR:3 numbers the groups by their first lines", extractLineGroup, 3, twelveLines(),
         " 1 l1\r\nl2\r\nl3\r\n 4 l4\r\nl5\r\nl6\r\n 7 l7\r\nl8\r\nl9\r\n10 l10\r\nl11\r\nl12\r\n", 4},
        {"/WR:5 ends with a short group", extractLineGroup, 5, twelveLines(),
         " 1 l1\r\nl2\r\nl3\r\nl4\r\nl5\r\n 6 l6\r\nl7\r\nl8\r\nl9\r\nl10\r\n11 l11\r\nl12\r\n", 3},
        {"/WR:0 takes line by line", extractLineGroup, 0, "a\r\nb\r\nc\r\n", " 1 a\r\n 2 b\r\n 3 c\r\n", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SearchSession s;
        cutInto(s, c.extractor, c.groupLines);
        numberUnits(s);
        s.program.settings.combineMode = CombineMode::Nor;
        s.useStrings({"zzz"});
        s.resultsToFile();
        s.searchText(c.content);
        EXPECT_EQ(s.results(), c.units);
        EXPECT_EQ(s.program.totals.totalRecordCount, c.records);
    }
}

// The file with every CR LF made an LF alone, as Linux writes it.
std::string withLinuxLineEnds(std::string text) {
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
    return text;
}

// An empty line is one that holds nothing but its line end, LF alone or
// CR LF: it begins a paragraph and continues a description. A file and its
// copy with Linux line ends print the same units (the output file ends
// every line in CR LF) and reach the same figures, on the reference path
// and every fast path. The files end without a line end, so both copies end
// alike.
TEST(Groups, EmptyLinesOfLinuxAndDosFilesAlike) {
    const struct {
        const char* what;
        std::string file;  // with CR LF line ends
        const char* tail;
        std::string printed;  // before the summary
    } cases[] = {
        {"/WP: the empty line parts the strings", "alpha\r\n\r\nbeta", "/WP /M=AND /# *.DAT alpha,beta", ""},
        {"/WP: a unit begins at each empty line",
         "x alpha\r\nbeta y\r\n\r\nalpha only\r\n\r\n\r\nbeta only\r\n\r\nalpha\r\nand beta\r\nz",
         "/WP /M=AND /# *.DAT alpha,beta",
         "--------  C:\\F0.DAT\r\n    1 x alpha\r\nbeta y\r\n    8 \r\nalpha\r\nand beta\r\nz\r\n"},
        {"/WP: every unit, numbered", "a\r\nb\r\n\r\n\r\nc\r\n d\r\ne", "/WP /M=NOR /# *.DAT zzz",
         "--------  C:\\F0.DAT\r\n    1 a\r\nb\r\n    3 \r\n    4 \r\nc\r\n    6  d\r\ne\r\n"},
        {"/WP: an indented line still begins a paragraph", "alpha\r\n\tbeta", "/WP /M=AND *.DAT alpha,beta", ""},
        {"/B: the description goes on over empty lines",
         "F1.ZIP a\r\n\r\n more x\r\nF2.ZIP a\r\nx\r\n\r\nF3.ZIP x\r\n\r\n\r\n  and a\r\nF4.ZIP",
         "/BF /M=AND *.DAT a,x", "--------  C:\\F0.DAT\r\nF1.ZIP\r\nF3.ZIP\r\n"},
        {"/B: an empty first line is a unit of its own", "\r\nF1.ZIP a\r\n\tx", "/B /M=AND *.DAT a,x",
         "--------  C:\\F0.DAT\r\nF1.ZIP a\r\n\tx\r\n"},
    };
    for (const auto& c : cases) {
        const std::string tail = std::string("/O=D:\\OUT.TXT ") + c.tail;
        SCOPED_TRACE(c.what);
        Outcome copies[2];
        for (const bool lfOnly : {false, true}) {
            SCOPED_TRACE(lfOnly ? "LF" : "CR LF");
            const std::string file = lfOnly ? withLinuxLineEnds(c.file) : c.file;
            expectSamePaths({file}, "", tail);
            if (HasFatalFailure()) return;
            copies[lfOnly ? 1 : 0] = runOnce(flatTree({file}), "", tail, {});
            const std::string& output = copies[lfOnly ? 1 : 0].output;
            EXPECT_EQ(output.substr(0, output.find("\r\n=====")), c.printed);
        }
        EXPECT_EQ(copies[1].records, copies[0].records);
        EXPECT_EQ(copies[1].matches, copies[0].matches);
    }
}

// The strings of an AND search may stand on different lines of one unit; a
// unit that lacks one is not printed.
TEST(Groups, AndAcrossTheLinesOfAUnit) {
    const struct {
        const char* what;
        Extractor extractor;
        uint16_t groupLines;
        std::string content;
        std::string printed;
    } cases[] = {
        {"/B", extractDescription, 0, "ALPHA.ZIP one\r\n  beta two\r\nALPHA.ARC alone\r\n",
         "ALPHA.ZIP one\r\n  beta two\r\n"},
        {"/WR:3", extractLineGroup, 3, "x alpha\r\ny\r\nbeta z\r\nalpha only\r\nq\r\nr\r\n",
         "x alpha\r\ny\r\nbeta z\r\n"},
        {"/WP", extractParagraph, 0, "alpha\r\nthen beta\r\n\r\nalpha\r\n", "alpha\r\nthen beta\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SearchSession s;
        cutInto(s, c.extractor, c.groupLines);
        s.program.settings.combineMode = CombineMode::And;
        s.useStrings({"alpha", "beta"});
        s.resultsToFile();
        s.searchText(c.content);
        EXPECT_EQ(s.results(), c.printed);
        EXPECT_EQ(s.program.totals.totalMatchCount, 1u);
    }
}

// /BN: the first word of a matching description, plain; a record without a
// space is printed whole with its highlights.
TEST(Groups, NamesOnlyPrintsTheFirstWordOfADescription) {
    SearchSession s;
    cutInto(s, extractDescription);
    s.program.settings.namesOnly = true;
    s.program.settings.noFileHeader = true;
    s.program.settings.bracketOpen = '[';
    s.program.settings.bracketClose = ']';
    s.useStrings({"zip"});
    s.resultsToFile(true);
    s.searchText("FILE1.ZIP   1234 a file\r\n  zip in its description\r\nOTHER.ARC  none\r\nNOSPACE.ZIP\r\n");
    EXPECT_EQ(s.results(), "FILE1.ZIP\r\nNOSPACE.[ZIP]\r\n");
}

// The three kinds of unit, with a line start that makes a line join the
// unit before it and one that makes a line begin a unit.
struct UnitKind {
    const char* what;
    Extractor extractor;
    uint16_t groupLines;
    const char* joins;
    const char* begins;
};
const UnitKind kUnitKinds[] = {
    {"/B", extractDescription, 0, "  ", ""},
    {"/WP", extractParagraph, 0, "", "\t"},
    {"/WR:3", extractLineGroup, 3, "", ""},
};

// Cuts into the kind's units and prints those holding "key" to the file.
void searchKeyIn(SearchSession& s, const UnitKind& kind, uint16_t maxLineLength = 0) {
    cutInto(s, kind.extractor, kind.groupLines);
    s.program.settings.maxLineLength = maxLineLength;
    s.useStrings({"key"});
    s.resultsToFile();
}

// A group counts one record, another unit one a line; a line skipped for
// the /K limit counts one of its own.
uint64_t recordsFor(const UnitKind& kind, uint64_t takenLines, uint64_t skippedLines) {
    if (kind.extractor != extractLineGroup) return takenLines + skippedLines;
    return (takenLines + kind.groupLines - 1) / kind.groupLines + skippedLines;
}

// A line skipped for the /K limit inside a unit that waits for the refill
// is counted once, when the unit is taken after the refill.
TEST(Groups, LineSkippedInsideAUnitThatWaitsForTheRefillCountsOnce) {
    for (const UnitKind& kind : kUnitKinds) {
        SCOPED_TRACE(kind.what);
        SearchSession s;
        searchKeyIn(s, kind, 60);
        // Units of one line up to 7850; then a unit whose second line is
        // skipped (ending at 7935) and whose third ends in the guard zone.
        const std::string begins = kind.begins;
        const std::string joins = kind.joins;
        std::string content;
        uint64_t taken = 0;
        while (content.size() < 7850) {
            content += lineOf(begins + "KEY " + std::to_string(taken++), content.size() < 7800 ? 50 : 25);
        }
        ASSERT_EQ(content.size(), 7850u);
        content += lineOf(begins + "KEY a", 20) + lineOf(joins + "skipped KEY", 65) + lineOf(joins + "KEY c", 20);
        taken += 2;
        for (; content.size() < 9000; ++taken) content += lineOf(begins + "KEY after", 40);
        s.searchText(content);
        EXPECT_EQ(s.results(), content);
        EXPECT_EQ(s.program.totals.totalRecordCount, recordsFor(kind, taken, 1));
    }
}

// At the end of the file a unit whose last lines are skipped for the /K
// limit ends with them; it is searched and printed, not lost.
TEST(Groups, UnitEndingInSkippedLinesAtTheEndOfTheFileIsSearched) {
    for (const UnitKind& kind : kUnitKinds) {
        SCOPED_TRACE(kind.what);
        SearchSession s;
        searchKeyIn(s, kind, 60);
        const std::string content = "KEY a\r\n" + lineOf(kind.joins + std::string("too long"), 70);
        s.searchText(content);
        EXPECT_EQ(s.results(), content);
        EXPECT_EQ(s.program.totals.totalRecordCount, recordsFor(kind, 1, 1));
        EXPECT_EQ(s.program.totals.totalMatchCount, 1u);
    }
}

// A unit is numbered by its first line, lines skipped for the /K limit
// inside it (first, in the middle, last) included; they count before the
// next unit's number.
TEST(Groups, UnitNumberIsThatOfItsFirstLine) {
    for (const UnitKind& kind : kUnitKinds) {
        SCOPED_TRACE(kind.what);
        SearchSession s;
        searchKeyIn(s, kind, 60);
        numberUnits(s);
        const std::string joins = kind.joins;
        const std::string begins = kind.begins;
        const std::string skipped = lineOf("too long", 70);
        const std::string first =
            skipped + "KEY a\r\n" + lineOf(joins + "too long", 70) + joins + "b\r\n" + joins + "c\r\n";
        const std::string second = begins + "KEY d\r\n" + joins + "e\r\n" + joins + "f\r\n";
        const std::string last = begins + "KEY g\r\n" + lineOf(joins + "too long", 70);
        s.searchText(first + second + last);
        // A group counts one record, but its number is that of its first
        // line, as for the other units.
        EXPECT_EQ(s.results(), " 1 " + first + " 6 " + second + " 9 " + last);
    }
}

// Units crossing refills, with lines over the /K limit among them (inside
// the units' ranges, printed with them, never one of their lines): every
// byte printed once, every line counted once.
TEST(Groups, UnitsAcrossRefillsPrintEveryByteAndCountEveryLineOnce) {
    for (const UnitKind& kind : kUnitKinds) {
        SCOPED_TRACE(kind.what);
        SearchSession s;
        searchKeyIn(s, kind, 60);
        std::string content;
        uint64_t taken = 0;
        uint64_t skipped = 0;
        for (int i = 0; content.size() < 40000; ++i) {
            // Lines begin flush or indented in a pattern that makes units of
            // one to five lines; every fifth line is over the limit.
            const bool indented = (i * i + i / 3) % 5 > 1;
            const size_t length = i % 5 == 2 ? 70 : 20 + (i * 13) % 40;
            content += lineOf((indented ? "  KEY " : "KEY ") + std::to_string(i), length);
            ++(length <= 60 ? taken : skipped);
        }
        content += "KEY end\r\n";
        ++taken;
        s.searchText(content);
        EXPECT_EQ(s.results(), content);
        EXPECT_EQ(s.program.totals.totalRecordCount, recordsFor(kind, taken, skipped));
    }
}

// A unit that starts at the buffer start and whose next line ends in the
// last 256 bytes of the buffer, or runs past it, cannot be moved by a
// refill: it is taken with the lines it has, and the line that did not fit
// begins the next unit. Nothing of the buffer is lost.
TEST(Groups, UnitFillingTheBufferFromItsStartIsTakenAsItStands) {
    for (UnitKind kind : kUnitKinds) {
        if (kind.extractor == extractLineGroup) kind.groupLines = 32;
        for (const size_t crossing : {150u, 600u}) {
            SCOPED_TRACE(std::string(kind.what) + ", next line of " + std::to_string(crossing));
            SearchSession s;
            searchKeyIn(s, kind);
            // Lines this long would make the file binary.
            s.program.settings.treatAllAsText = true;
            // 31 lines up to 7800, then a line ending in the guard zone or
            // behind the buffer end.
            const std::string joins = kind.joins;
            std::string content = lineOf("KEY first", 300);
            uint64_t lines = 1;
            while (content.size() < 7800) content += lineOf(joins + "KEY " + std::to_string(lines++), 250);
            content += lineOf(joins + "KEY next", crossing);
            for (int i = 0; i < 20; ++i) content += lineOf(joins + "KEY after", 40);
            lines += 21;
            s.searchText(content);
            EXPECT_EQ(s.results(), content);
            EXPECT_EQ(s.program.totals.totalMatchCount, lines);
            // For /WR:32 the group cut at 31 lines and the rest of the file.
            const uint64_t records = kind.extractor == extractLineGroup ? 2 : lines;
            EXPECT_EQ(s.program.totals.totalRecordCount, records);
        }
    }
}

// A line longer than the buffer is searched in pieces, each a unit of its
// own: every byte printed once, every occurrence found once.
TEST(Groups, LineLongerThanTheBufferIsCutIntoUnitsOfItsOwn) {
    for (const UnitKind& kind : kUnitKinds) {
        SCOPED_TRACE(kind.what);
        SearchSession s;
        searchKeyIn(s, kind);
        const std::string joins = kind.joins;
        std::string content;
        uint64_t keys = 0;
        for (; content.size() < 9000; ++keys) content += lineOf(joins + "KEY " + std::to_string(keys), 50);
        std::string longLine;
        for (; longLine.size() < 20000; ++keys) longLine += lineOf("KEY", 1000).substr(0, 998);
        content += longLine + "\r\n";
        for (int i = 0; i < 10; ++i, ++keys) content += lineOf(joins + "KEY after", 40);
        s.searchText(content);
        EXPECT_EQ(s.results(), content);
        EXPECT_EQ(s.program.totals.totalMatchCount, keys);
        // 180 lines, three pieces, 10 lines; /WR:3 takes the lines by three.
        const bool groups = kind.extractor == extractLineGroup;
        EXPECT_EQ(s.program.totals.totalRecordCount, groups ? 60u + 3 + 4 : 180u + 3 + 10);
    }
}

}  // namespace
}  // namespace qfx::test
