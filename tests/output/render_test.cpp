// Printing a record to be shown: merged display spans, highlights and
// brackets, the line-number field.
#include "output/render.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "output/output_world.h"
#include "search/record_gate.h"

namespace qfx::test {
namespace {

using Spans = std::vector<std::pair<int, int>>;

// Runs the matches through buildDisplaySpans in the order given and reads back the first
// displayCount entries, so a case controls both the order of finding and the overlap. Each call
// has a fresh world, so no spans carry over from the case before.
Spans displaySpansOf(const Spans& matches) {
    OutputWorld world;
    // Long enough for every span in the table: the furthest, {150, 300}, ends at 450.
    world.setRecord(std::string(1000, 'x'));
    for (const auto& [position, length] : matches) {
        world.addSpan(static_cast<uint16_t>(position), static_cast<uint16_t>(length));
    }
    buildDisplaySpans(world.prog());
    Spans shown;
    const RenderState& render = world.program->render;
    for (uint16_t i = 0; i < render.displayCount; ++i) {
        shown.emplace_back(render.displaySpans[i].position, render.displaySpans[i].spanLength);
    }
    return shown;
}

// Spans are position and length. Two runs join when one starts no later than the other ends: {0,
// 2} ends at 2, so {2, 2} joins it as {0, 4}, while {3, 2} leaves byte 1 + 1 = 2 uncovered and
// stays apart. In the last case the union reaches 150 + 300 = 450, a length that eight bits could
// not hold.
TEST(DisplaySpans, CoverTheUnionOfTheMatchesAsDisjointRuns) {
    const struct {
        const char* what;
        Spans matches;
        Spans shown;
    } cases[] = {
        {"none", {}, {}},
        {"one", {{4, 3}}, {{4, 3}}},
        {"same start, shorter first", {{1, 2}, {1, 3}}, {{1, 3}}},
        {"same start, longer first", {{1, 3}, {1, 2}}, {{1, 3}}},
        {"overlapping", {{0, 3}, {1, 3}}, {{0, 4}}},
        {"touching", {{0, 2}, {2, 2}}, {{0, 4}}},
        {"inside another", {{0, 6}, {2, 2}}, {{0, 6}}},
        {"found out of order", {{9, 2}, {0, 2}, {5, 1}}, {{0, 2}, {5, 1}, {9, 2}}},
        {"gap of one byte", {{0, 2}, {3, 2}}, {{0, 2}, {3, 2}}},
        {"merged beyond 255 bytes", {{0, 200}, {200, 200}, {150, 300}}, {{0, 450}}},
    };
    for (const auto& c : cases) EXPECT_EQ(displaySpansOf(c.matches), c.shown) << c.what;
}

TEST(RecordText, HighlightAndBracketsMarkEachMergedRunOnce) {
    OutputWorld world;
    world.setRecord("xABCDx-EFx\r\n");
    // Added out of order on purpose: bytes 3-4 come before bytes 1-2. They touch, so ABCD must get
    // one pair of brackets, not two.
    world.addSpan(3, 2);
    world.addSpan(1, 2);
    world.addSpan(7, 2);
    world.settings().bracketOpen = '[';
    world.settings().bracketClose = ']';
    EXPECT_TRUE(printRecordText(world.prog(), world.program->buffer.bytes));
    EXPECT_EQ(world.screen.rowText(0), "x[ABCD]x-[EF]x");
    // Both brackets in the highlight; everything else normal.
    EXPECT_EQ(world.attributes(0, 0, 16), "NHHHHHHNNHHHHNNN");
    // The attribute left set applies to whatever is printed next, so it must be back to normal
    // once the record is out.
    EXPECT_EQ(world.screen.attribute(), 0x07);
}

// The brackets belong to the highlight: with style None they are left out as well, even though
// both characters are set and the record has a span.
TEST(RecordText, NoHighlightStyleWritesTheRecordPlain) {
    OutputWorld world;
    world.setRecord("xABx\r\n");
    world.addSpan(1, 2);
    world.settings().highlightStyle = HighlightStyle::None;
    world.settings().bracketOpen = '[';
    world.settings().bracketClose = ']';
    printRecordText(world.prog(), world.program->buffer.bytes);
    EXPECT_EQ(world.screen.rowText(0), "xABx");
    EXPECT_EQ(world.attributes(0, 0, 4), "NNNN");
}

// The text comes from an array outside the record buffer, so span positions must be taken from the
// pointer passed in. Position 5 is the M of "ME"; end is 7, which leaves out the terminating zero.
TEST(RecordText, PositionsCountFromTheGivenBase) {
    OutputWorld world;
    const uint8_t name[] = "READ.ME";
    world.program->record.start = 0;
    world.program->record.end = 7;
    world.addSpan(5, 2);
    printRecordText(world.prog(), name);
    EXPECT_EQ(world.screen.rowText(0), "READ.ME");
    EXPECT_EQ(world.attributes(0, 0, 7), "NNNNNHH");
}

TEST(RecordText, FileGetsTheLineNumberFieldBeforeTheOpeningBracket) {
    OutputWorld world;
    world.toFile();
    world.setRecord("ABCx\r\n");
    world.addSpan(0, 3);
    world.settings().bracketOpen = '[';
    world.settings().bracketClose = ']';
    world.program->render.lineNumbersActive = true;
    // With the header already marked as printed, the file text holds the record's line alone.
    world.program->render.headerPrinted = true;
    EXPECT_TRUE(printMatchingRecord(world.prog()));
    EXPECT_EQ(world.fileText(), "    1 [ABC]x\r\n");
}

TEST(LineNumber, FieldOnTheScreenAndInTheFile) {
    const struct {
        bool toFile;
        uint8_t width;
        // Counter before the call. It is raised first and then printed, so 6 shows as 7.
        uint64_t recordsBefore;
        const char* line;
    } cases[] = {
        {false, 5, 6, "    7 x"},
        {true, 5, 6, "    7 x"},
        {false, 5, 99999, "100000 x"},
        // More digits than the width: the screen shows the whole number
        // from column 0, the file keeps the last digits.
        {false, 2, 122, "123 x"},
        {true, 2, 122, "23 x"},
        {true, 1, 4'999'999'999ull, "0 x"},
    };
    // The last row also needs a counter wider than 32 bits: 4,999,999,999 becomes 5,000,000,000,
    // whose last digit is 0, while the value cut to 32 bits would end in 4.
    for (const auto& c : cases) {
        OutputWorld world;
        if (c.toFile) world.toFile();
        world.program->render.lineNumbersActive = true;
        world.settings().lineNumberWidth = c.width;
        world.program->totals.lineNumberToPrint = c.recordsBefore;
        printLineNumber(world.prog());
        // Marks where the text after the field begins, which makes the separating space visible in
        // the comparison.
        world.print("x");
        EXPECT_EQ(c.toFile ? world.fileText() : world.screen.rowText(0), c.line) << c.line;
        // Cutting digits to fit the file's field must not touch the counter itself.
        EXPECT_EQ(world.program->totals.lineNumberToPrint, c.recordsBefore + 1);
    }
}

// 42 in a field of five leaves three cells in front, which keep the normal attribute; the two
// digits and the space after them are highlighted, and the x is normal again.
TEST(LineNumber, HighlightCoversDigitsAndSpaceNotTheCellsPassedOver) {
    OutputWorld world;
    world.program->render.lineNumbersActive = true;
    world.settings().highlightLineNumbers = true;
    world.program->totals.lineNumberToPrint = 41;
    printLineNumber(world.prog());
    world.print("x");
    EXPECT_EQ(world.screen.rowText(0), "   42 x");
    EXPECT_EQ(world.attributes(0, 0, 7), "NNNHHHN");
}

TEST(LineNumber, NotPrintedWhenOffOrOnTheScreenAwayFromColumnZero) {
    const struct {
        const char* what;
        bool active;
        bool suppressed;
        bool window;
        const char* before;
        // The record's number is taken before the output decides whether
        // it has room for it.
        uint64_t taken;
    } cases[] = {
        {"line numbers off for the file", false, false, false, "", 0},
        {"/B", true, true, false, "", 0},
        {"window", true, false, true, "", 0},
        {"cursor not in column 0", true, false, false, "ab", 1},
    };
    for (const auto& c : cases) {
        OutputWorld world;
        world.program->render.lineNumbersActive = c.active;
        world.settings().suppressLineNumbers = c.suppressed;
        world.prog().windowActive = c.window;
        // Only "ab" moves the cursor, to column 2; the empty string leaves it in column 0, so the
        // first three cases are held back by their flags alone.
        world.print(c.before);
        printLineNumber(world.prog());
        EXPECT_EQ(world.program->totals.lineNumberToPrint, c.taken) << c.what;
        EXPECT_EQ(world.screen.rowText(0), c.before) << c.what;
    }
}

}  // namespace
}  // namespace qfx::test
