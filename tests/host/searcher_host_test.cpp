// The making screen of a searching thread: the bytes of a move along the
// row it stands on are the same from every row; a move to another row
// is noted, as its bytes depend on the row the text was made from.
#include "host/searcher_host.h"

#include <gtest/gtest.h>

#include <string>

namespace qfx {
namespace {

class MadeBytes final : public PlainTextOut {
public:
    void send(const char* bytes, size_t count) override { text.append(bytes, count); }
    std::string text;
};

TEST(MakingScreen, NotesAMoveToAnotherRowOnly) {
    const struct {
        int row;  // asked for after writing "ab" and a line end from row 0
        bool moved;
        std::string made;
    } cases[] = {
        {1, false, "ab\n   x"},  // the row it stands on, as a right-aligned field moves
        {3, true, "ab\n\n\n   x"},
        {0, true, "ab\n   x"},
        {-5, true, "ab\n   x"},  // above the top: the top row
        // Below the last row: the last row.
        {PlainText::kRows + 9, true, "ab" + std::string(PlainText::kRows - 1, '\n') + "   x"},
    };
    for (const auto& c : cases) {
        BreakLine breakLine;
        MakingScreen screen{breakLine};
        MadeBytes made;
        screen.startMaking(made, PlainTextState{});
        screen.writeString("ab\r\n");
        EXPECT_FALSE(screen.movedRow());
        screen.setCursor(c.row, 3);
        screen.writeChar('x');
        EXPECT_EQ(screen.movedRow(), c.moved) << c.row;
        EXPECT_EQ(made.text, c.made) << c.row;
        // A new text starts unmoved.
        screen.startMaking(made, PlainTextState{});
        EXPECT_FALSE(screen.movedRow());
    }
}

}  // namespace
}  // namespace qfx
