// The cell grid behind the virtual and the terminal screen: R x W cells, a
// cursor relative to the addressed area, a window that scrolls by itself,
// and per-row marks of the cells changed since they were last taken.
#pragma once

#include <cstdint>
#include <vector>

#include "host/screen_services.h"

namespace qfx {

class CellScreen : public ScreenServices {
public:
    int rows() const override { return rows_; }
    int columns() const override { return columns_; }

    // Row and column are clamped to the addressed area; the column may
    // stand one past the last column, as after writing there.
    uint8_t attribute() const override { return attribute_; }
    // 0x07 outside the screen.
    // Control bytes act n times; any other byte fills cells up to the last
    // column and the cursor moves past them.
    void writeRepeated(uint8_t ch, int count) override;
    // Rows outside the screen read as blanks and are not written.
    // Clamped to the screen; the cursor keeps its screen position.

    // Whole-screen coordinates; the cell is blank for positions outside.
    Cell cellAt(int row, int column) const;

protected:
    explicit CellScreen(BreakLine& breakLine) : ScreenServices(breakLine) {}

    // A blank grid in 0x07, the cursor at (0,0), the whole screen addressed
    // and the window covering it.
    void resize(int rows, int columns);
    // The grid at a new size, its cells kept where they still fit: the rows
    // above the window stay; of the window's rows, those below the cursor
    // go first when the screen shrinks, then those at its top, so the
    // cursor's row and the rows above it stay in view; a taller screen
    // gains blank rows at the bottom. The cursor stays with its row, the
    // window keeps its top and, when it reached the last row, still does.
    // Every cell counts as changed.
    void reshape(int rows, int columns);
    const Cell* rowCells(int row) const { return &cells_[static_cast<size_t>(row) * columns_]; }
    int cursorRow() const { return cursorRow_; }  // whole-screen row
    int cursorColumn() const { return cursorColumn_; }
    void placeCursor(int row, int column);  // whole-screen, unclamped row
    Cell& cell(int row, int column) { return cells_[static_cast<size_t>(row) * columns_ + column]; }

    // Columns [from, to) of a row changed since the marks were last taken;
    // an empty span has from >= to.
    struct Span {
        int from = 0;
        int to = 0;
    };
    Span takeChanges(int row);
    // Every cell counts as changed, as when what shows has been lost.
    void markAllChanged();
    bool rowChanged(int row) const {
        return changes_[static_cast<size_t>(row)].from < changes_[static_cast<size_t>(row)].to;
    }

    // Called before rows top..bottom move up by one; the new bottom row is
    // then blank in the current attribute.
    virtual void beforeScroll(int top, int bottom) {
        (void)top;
        (void)bottom;
    }
    // Called with each byte given to writeChar or writeRepeated.
    virtual void byteWritten(uint8_t ch) { (void)ch; }

private:
    // --- ScreenServices ---
    void cursorImpl(int& row, int& column) override;
    void setCursorImpl(int row, int column) override;
    void setAttributeImpl(uint8_t attr) override;
    uint8_t attributeAtImpl(int row, int column) override;
    void writeCharImpl(uint8_t ch) override;
    void fillCellsImpl(uint8_t ch, uint8_t attr, int count) override;
    void saveRowImpl(int row, Cell* into) override;
    void restoreRowImpl(int row, const Cell* from) override;
    void defineWindowImpl(int top, int bottom) override;
    void addressWindowImpl() override;
    void addressWholeScreenImpl() override;
    void markChanged(int row, int from, int to);
    void scrollArea();
    void putGlyph(uint8_t ch);
    int areaTop() const { return windowAddressed_ ? windowTop_ : 0; }
    int areaBottom() const { return windowAddressed_ ? windowBottom_ : rows_ - 1; }

    int rows_ = 0;
    int columns_ = 0;
    std::vector<Cell> cells_;
    std::vector<Span> changes_;
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
    uint8_t attribute_ = 0x07;
    int windowTop_ = 0;
    int windowBottom_ = 0;
    bool windowAddressed_ = false;
};

}  // namespace qfx
