// The three display attributes, derived from the colours the user's screen
// already shows, and the two constant tables they are derived with.
#include "output/attributes.h"

#include <array>

#include "core/program.h"

namespace qfx {

namespace {

constexpr uint8_t kBlinkBit = 0x80;
constexpr uint8_t kIntensityBit = 0x08;

// Foreground and background colour exchanged, intensity dropped; two
// entries keep a readable status line where the plain exchange would not.
constexpr std::array<uint8_t, 128> makeReverseTable() {
    std::array<uint8_t, 128> table{};
    for (int a = 0; a < 128; ++a) {
        table[a] = static_cast<uint8_t>(((a & 7) << 4) | ((a >> 4) & 7));
    }
    table[0x4C] = 0x46;
    table[0x5D] = 0x56;
    return table;
}

constexpr std::array<uint8_t, 128> kReverseTable = makeReverseTable();
constexpr std::array<uint8_t, 8> kFallbackTable = {0x07, 0x14, 0x24, 0x34, 0x41, 0x51, 0x64, 0x74};

uint8_t foregroundOf(uint8_t attr) { return attr & 7; }
uint8_t backgroundOf(uint8_t attr) { return (attr >> 4) & 7; }

uint8_t highlightFor(uint8_t normal, HighlightStyle style) {
    switch (style) {
        case HighlightStyle::Bold:
            // A bright colour is highlighted by its dull one and vice versa.
            return normal ^ kIntensityBit;
        case HighlightStyle::Reverse: return reverseAttribute(normal);
        case HighlightStyle::Blink: return normal | kBlinkBit;
        case HighlightStyle::None: break;
    }
    return normal;
}

// The cell in column 0 of the row above the cursor (its own row on top).
uint8_t attributeAboveCursor(ScreenServices& screen) {
    int row = 0;
    int column = 0;
    screen.cursor(row, column);
    return screen.attributeAt(row > 0 ? row - 1 : 0, 0);
}

}  // namespace

uint8_t reverseAttribute(uint8_t attr) { return kReverseTable[attr & 0x7F]; }

uint8_t fallbackHighlight(uint8_t colour) { return kFallbackTable[colour & 7]; }

void setupAttributes(OutputProgram& program) {
    ScreenAttributes& attrs = program.attributes;
    const HighlightStyle style = program.settings.highlightStyle;
    attrs.normalAttr = attributeAboveCursor(program.screen) & ~kBlinkBit;
    program.screen.setAttribute(attrs.normalAttr);
    attrs.statusAttr = reverseAttribute(attrs.normalAttr);
    attrs.highlightAttr = highlightFor(attrs.normalAttr, style);

    const uint8_t colour = foregroundOf(attrs.highlightAttr);
    if (colour != backgroundOf(attrs.highlightAttr)) return;
    // Invisible highlight (same colour on itself): take a fixed pair.
    attrs.highlightAttr = style == HighlightStyle::Reverse ? reverseAttribute(colour) : fallbackHighlight(colour);
    attrs.statusAttr = reverseAttribute(colour);
}

}  // namespace qfx
