// The display attributes derived from the colour the screen already shows.
#include "output/attributes.h"

#include <gtest/gtest.h>

#include "output/output_world.h"
#include "output/render.h"

namespace qfx::test {
namespace {

// Presets one screen cell, runs setupAttributes and compares the normal, highlight and status
// bytes it derives. The normal colour comes from column 0 of the row above the cursor, or of the
// cursor's own row when that is the top one. The highlight follows from the normal colour and the
// style in the settings, so both must be in place before the call. The two tests cover the
// arithmetic per style and the reading of the cell.
TEST(SetupAttributes, DerivedFromTheCellAboveTheCursorForEachStyle) {
    const struct {
        uint8_t cell;
        HighlightStyle style;
        uint8_t normal;
        uint8_t highlight;
        uint8_t status;
    } cases[] = {
        {0x07, HighlightStyle::Bold, 0x07, 0x0F, 0x70},
        {0x07, HighlightStyle::Reverse, 0x07, 0x70, 0x70},
        {0x07, HighlightStyle::Blink, 0x07, 0x87, 0x70},
        {0x07, HighlightStyle::None, 0x07, 0x07, 0x70},
        {0x1F, HighlightStyle::Bold, 0x1F, 0x17, 0x71},
        // The bold rule gives the same colour on itself: the fallback pair.
        {0x11, HighlightStyle::Bold, 0x11, 0x14, 0x10},
        {0x4C, HighlightStyle::Reverse, 0x4C, 0x46, 0x46},
        {0x77, HighlightStyle::Reverse, 0x77, 0x70, 0x70},
        {0x77, HighlightStyle::Bold, 0x77, 0x74, 0x70},
        // The blink bit of the user's colour is not kept.
        {0x9E, HighlightStyle::Bold, 0x1E, 0x16, 0x61},
    };
    for (const auto& c : cases) {
        OutputWorld world;
        world.screen.presetCursor(10, 4);
        // The cursor is at row 10, column 4, so the cell that counts is row 9, column 0: the
        // cursor's column plays no part.
        world.screen.presetAttribute(9, 0, c.cell);
        world.settings().highlightStyle = c.style;
        // For 0x9E in bold the blink bit goes first, leaving 0x1E; flipping the intensity bit
        // gives 0x16, and exchanging the colours gives 0x61.
        setupAttributes(world.prog());
        const ScreenAttributes& attrs = world.program->attributes;
        const int index = static_cast<int>(&c - cases);
        EXPECT_EQ(attrs.normalAttr, c.normal) << index;
        EXPECT_EQ(attrs.highlightAttr, c.highlight) << index;
        EXPECT_EQ(attrs.statusAttr, c.status) << index;
        // Setup also makes the normal colour current on the screen, so the text printed next
        // already has it.
        EXPECT_EQ(world.screen.attribute(), c.normal) << index;
    }
}

TEST(SetupAttributes, CursorOnTheTopRowReadsItsOwnRowAndEachCallReadsAnew) {
    OutputWorld world;
    world.screen.presetAttribute(0, 0, 0x1F);
    setupAttributes(world.prog());
    EXPECT_EQ(world.program->attributes.normalAttr, 0x1F);
    // A new cell colour and style before a second call: a value kept from the first call would
    // still give 0x1F here.
    world.screen.presetAttribute(0, 0, 0x2E);
    world.settings().highlightStyle = HighlightStyle::Reverse;
    setupAttributes(world.prog());
    EXPECT_EQ(world.program->attributes.normalAttr, 0x2E);
    // Reverse of 0x2E: the foreground E loses its intensity and becomes background 6, the old
    // background 2 becomes the foreground.
    EXPECT_EQ(world.program->attributes.highlightAttr, 0x62);
}

}  // namespace
}  // namespace qfx::test
