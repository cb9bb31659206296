// The 80x25 screen model and the operations that act on it.
#include "screen_ops.h"

#include <algorithm>

namespace morvane {

std::string ScreenModel::RowText(int row, int col, int count) const {
  std::string text;
  if (row < 1 || row > kScreenRows) return text;
  // Both ends are worked out from the unclamped `col`, so columns left of the row use up part of
  // `count`: col -3 with count 10 reads columns 1 to 6.
  int first = std::max(col, 1);
  int last = std::min(col + count - 1, kScreenCols);
  if (detail::textMode == TextMode::Utf8) return detail::RowTextUtf8(*this, row, first, last);
  for (int c = first; c <= last; ++c) text += static_cast<char>(At(row, c).ch);
  return text;
}

}  // namespace morvane

namespace morvane::detail {

namespace {

int Clamp(int value, int low, int high) { return std::min(std::max(value, low), high); }

}  // namespace

// An absent argument leaves its setting as it was. Top and bottom are limited separately, so top
// may end up greater than bottom.
void ModelLocate(ScreenModel& m, std::optional<int> row, std::optional<int> col,
                 std::optional<int> visible, std::optional<int> top, std::optional<int> bottom) {
  if (row) m.cursorRow = Clamp(*row, 1, kScreenRows);
  if (col) m.cursorCol = Clamp(*col, 1, kScreenCols);
  if (visible) m.cursorVisible = *visible != 0;
  if (top) m.cursorTop = Clamp(*top, 0, 7);
  if (bottom) m.cursorBottom = Clamp(*bottom, 0, 7);
}

// Only the low four bits are kept, so 17 becomes 1 and -1 becomes 15; the casts to a cell's 8-bit
// colours then lose nothing.
void ModelSetColor(ScreenModel& m, int foreground, int background) {
  m.foreground = foreground & 15;
  m.background = background & 15;
}

void ModelClear(ScreenModel& m) {
  Cell blank{' ', static_cast<std::uint8_t>(m.foreground), static_cast<std::uint8_t>(m.background)};
  m.cells.fill(blank);
}

// The cursor advances one cell per character; past column 80 characters
// are dropped (the PC would scroll here, which callers never rely on).
void ModelWrite(ScreenModel& m, std::string_view text) {
  if (textMode == TextMode::Utf8) {
    ModelWriteUtf8(m, text);
    return;
  }
  auto fg = static_cast<std::uint8_t>(m.foreground);
  auto bg = static_cast<std::uint8_t>(m.background);
  for (char c : text) {
    if (m.cursorCol > kScreenCols) break;
    m.At(m.cursorRow, m.cursorCol) = Cell{static_cast<unsigned char>(c), fg, bg};
    ++m.cursorCol;
  }
  // A write that filled column 80 leaves the cursor there, not off the row.
  if (m.cursorCol > kScreenCols) m.cursorCol = kScreenCols;
}

void ModelWriteLine(ScreenModel& m, std::string_view text) {
  ModelWrite(m, text);
  m.cursorCol = 1;
  // Nothing scrolls: on the last row the cursor returns to column 1 of that same row, and the next
  // write goes over it.
  if (m.cursorRow < kScreenRows) ++m.cursorRow;
}

}  // namespace morvane::detail
