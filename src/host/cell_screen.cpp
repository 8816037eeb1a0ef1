// The cell grid shared by the virtual and the terminal screen.
#include "host/cell_screen.h"

#include <algorithm>

namespace qfx {

namespace {

// Every write ends in a cell of the grid plus a mark on that row's changed span, and a derived
// screen takes those spans to learn what to draw. The cursor is stored in whole-screen
// coordinates; callers see it relative to the addressed area, either the window or the full
// screen, so the same row number can mean different places. The grid starts with no rows, so
// resize has to run before anything is written or clamped.
constexpr uint8_t kBlankAttribute = 0x07;
// A screen that claims more cells than this (no real one does) is cut to
// fewer rows, so a false size cannot exhaust the memory.
constexpr long kMaxCells = 1L << 24;

// Columns are clamped first because the row limit is divided by them, and a zero would divide by
// zero. At 80 columns the limit is 16777216 / 80 = 209715 rows.
void fitSize(int& rows, int& columns) {
    columns = std::clamp(columns, 1, kMaxColumns);
    rows = std::clamp(rows, 1, static_cast<int>(kMaxCells / columns));
}

}  // namespace

void CellScreen::resize(int rows, int columns) {
    fitSize(rows, columns);
    rows_ = rows;
    columns_ = columns;
    cells_.assign(static_cast<size_t>(rows_) * columns_, Cell{' ', kBlankAttribute});
    changes_.assign(static_cast<size_t>(rows_), Span{});
    cursorRow_ = 0;
    cursorColumn_ = 0;
    windowTop_ = 0;
    windowBottom_ = rows_ - 1;
    windowAddressed_ = false;
}

// Going from 25 to 20 rows with the window at 1 to 23 and the cursor on row 22, the surplus is 5:
// two rows go from below the cursor and three from the window's top. Old rows 4 to 22 land on 1 to
// 19, and the cursor ends on row 19.
void CellScreen::reshape(int rows, int columns) {
    fitSize(rows, columns);
    const int oldRows = rows_;
    const int oldColumns = columns_;
    const int fixedRows = std::min(windowTop_, rows - 1);  // above the window
    // Rows that leave: below the cursor first, then from the window's top.
    int surplus = std::max(0, oldRows - rows);
    // A cursor above the window protects no window row, so the count then starts from the first
    // row after the fixed ones.
    const int droppedBelow = std::min(surplus, oldRows - 1 - std::max(cursorRow_, fixedRows));
    const int droppedAbove = surplus - droppedBelow;
    const std::vector<Cell> old = std::move(cells_);
    cells_.assign(static_cast<size_t>(rows) * columns, Cell{' ', kBlankAttribute});
    changes_.assign(static_cast<size_t>(rows), Span{});
    const int copied = std::min(oldColumns, columns);
    const auto copyRow = [&](int from, int to) {
        if (to < 0 || to >= rows) return;
        // Reads step by the old width and writes by the new one, since the two grids differ in row
        // length.
        const Cell* source = &old[static_cast<size_t>(from) * oldColumns];
        std::copy(source, source + copied, &cells_[static_cast<size_t>(to) * columns]);
    };
    for (int row = 0; row < fixedRows; ++row) copyRow(row, row);
    for (int row = fixedRows + droppedAbove; row < oldRows - droppedBelow; ++row) copyRow(row, row - droppedAbove);
    rows_ = rows;
    columns_ = columns;
    // Taken before windowBottom_ is overwritten, and compared with the old height.
    const bool windowReachedBottom = windowBottom_ == oldRows - 1;
    windowTop_ = fixedRows;
    windowBottom_ = windowReachedBottom ? rows - 1 : std::clamp(windowBottom_ - droppedAbove, windowTop_, rows - 1);
    cursorRow_ = std::clamp(cursorRow_ < fixedRows ? cursorRow_ : cursorRow_ - droppedAbove, 0, rows - 1);
    // The limit is columns, not columns - 1, because the cursor may rest one past the last column.
    cursorColumn_ = std::min(cursorColumn_, columns);
    // Uses columns_, so it has to follow the assignment of the new width.
    markAllChanged();
}

void CellScreen::cursorImpl(int& row, int& column) {
    row = cursorRow_ - areaTop();
    column = cursorColumn_;
}

void CellScreen::setCursorImpl(int row, int column) { placeCursor(areaTop() + row, column); }

// The row is held inside the addressed area, so a change of area must set windowAddressed_ before
// calling this.
void CellScreen::placeCursor(int row, int column) {
    cursorRow_ = std::clamp(row, areaTop(), areaBottom());
    cursorColumn_ = std::clamp(column, 0, columns_);
}

void CellScreen::setAttributeImpl(uint8_t attr) { attribute_ = attr; }

uint8_t CellScreen::attributeAtImpl(int row, int column) { return cellAt(row, column).attr; }

Cell CellScreen::cellAt(int row, int column) const {
    const bool inside = row >= 0 && row < rows_ && column >= 0 && column < columns_;
    if (!inside) return Cell{' ', kBlankAttribute};
    return cells_[static_cast<size_t>(row) * columns_ + column];
}

void CellScreen::writeCharImpl(uint8_t ch) {
    byteWritten(ch);
    switch (ch) {
        case kScreenReturn: cursorColumn_ = 0; return;
        case kScreenLineFeed:
            // On the area's last row the contents move and the cursor stays; the column is kept
            // either way.
            if (cursorRow_ >= areaBottom()) {
                scrollArea();
            } else {
                ++cursorRow_;
            }
            return;
        case kScreenBell: beep(); return;
        case kScreenBackspace:
            // Only the cursor moves; the cell it steps onto keeps its character.
            if (cursorColumn_ > 0) --cursorColumn_;
            return;
        default: putGlyph(ch);
    }
}

void CellScreen::putGlyph(uint8_t ch) {
    // No wrap: past the last column the byte is not shown.
    if (cursorColumn_ >= columns_) return;
    cell(cursorRow_, cursorColumn_) = Cell{ch, attribute_};
    markChanged(cursorRow_, cursorColumn_, cursorColumn_ + 1);
    ++cursorColumn_;
}

void CellScreen::writeRepeated(uint8_t ch, int count) {
    if (isScreenControl(ch)) {
        for (int i = 0; i < count; ++i) writeChar(ch);
        return;
    }
    // One poll covers the whole run, because putGlyph is called directly below; a break delivered
    // here leaves the grid untouched.
    breakLine_.poll();
    // At column 75 of 80, a count of 10 shows 5. The inner max keeps the clamp's upper bound from
    // falling below zero for a negative count.
    const int shown = std::clamp(columns_ - cursorColumn_, 0, std::max(count, 0));
    for (int i = 0; i < shown; ++i) {
        byteWritten(ch);
        putGlyph(ch);
    }
}

// The cursor does not move. With the cursor past the last column the range is empty and nothing is
// marked.
void CellScreen::fillCellsImpl(uint8_t ch, uint8_t attr, int count) {
    const int end = std::min(columns_, cursorColumn_ + std::max(count, 0));
    for (int column = cursorColumn_; column < end; ++column) cell(cursorRow_, column) = Cell{ch, attr};
    markChanged(cursorRow_, cursorColumn_, end);
}

void CellScreen::saveRowImpl(int row, Cell* into) {
    for (int column = 0; column < columns_; ++column) into[column] = cellAt(row, column);
}

void CellScreen::restoreRowImpl(int row, const Cell* from) {
    if (row < 0 || row >= rows_) return;
    std::copy(from, from + columns_, &cell(row, 0));
    markChanged(row, 0, columns_);
}

void CellScreen::defineWindowImpl(int top, int bottom) {
    windowTop_ = std::clamp(top, 0, rows_ - 1);
    // Bounded below by the new top, so the window keeps at least one row even when bottom is less
    // than top.
    windowBottom_ = std::clamp(bottom, windowTop_, rows_ - 1);
    if (windowAddressed_) placeCursor(cursorRow_, cursorColumn_);
}

void CellScreen::addressWindowImpl() {
    windowAddressed_ = true;
    placeCursor(windowTop_, 0);
}

void CellScreen::addressWholeScreenImpl() {
    windowAddressed_ = false;
    placeCursor(0, 0);
}

void CellScreen::scrollArea() {
    const int top = areaTop();
    const int bottom = areaBottom();
    // Called while the rows still hold their old contents, the last chance to see the top row.
    beforeScroll(top, bottom);
    for (int row = top; row < bottom; ++row) {
        std::copy(&cell(row + 1, 0), &cell(row + 1, 0) + columns_, &cell(row, 0));
        // Marks travel with their rows, so a change not yet taken stays attached to the text it
        // describes.
        changes_[static_cast<size_t>(row)] = changes_[static_cast<size_t>(row) + 1];
    }
    std::fill(&cell(bottom, 0), &cell(bottom, 0) + columns_, Cell{' ', attribute_});
    // A terminal scrolls in a line blank in its default colours, which is
    // 0x07; a line of any other attribute has to be drawn.
    changes_[static_cast<size_t>(bottom)] = attribute_ == kBlankAttribute ? Span{} : Span{0, columns_};
}

void CellScreen::markChanged(int row, int from, int to) {
    if (from >= to) return;
    Span& span = changes_[static_cast<size_t>(row)];
    // An empty span is replaced, not merged: its from of 0 would stretch the result to the left
    // edge.
    if (span.from >= span.to) {
        span = Span{from, to};
        return;
    }
    // One span per row: [2, 5) and [70, 71) become [2, 71), counting the cells between as changed.
    span.from = std::min(span.from, from);
    span.to = std::max(span.to, to);
}

void CellScreen::markAllChanged() { changes_.assign(changes_.size(), Span{0, columns_}); }

CellScreen::Span CellScreen::takeChanges(int row) {
    const Span span = changes_[static_cast<size_t>(row)];
    changes_[static_cast<size_t>(row)] = Span{};
    return span;
}

}  // namespace qfx
