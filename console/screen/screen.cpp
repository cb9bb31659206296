// SPDX-License-Identifier: MIT
// The 80x25 screen model and the operations that act on it.
#include "console/screen/screen_ops.h"

#include <algorithm>

namespace morvane {

std::string ScreenModel::RowText(int row, int col, int count) const {
  std::string text;
  if (row < 1 || row > kScreenRows) return text;
  // Columns count from 1, and the range asked for is cut to the row: col 78 with count 5 reads 78
  // to 80, and a range wholly outside gives an empty string.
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

// An argument left empty keeps its setting; a value out of range moves to the nearest limit, so
// row 30 becomes 25.
void ModelLocate(ScreenModel& m, std::optional<int> row, std::optional<int> col,
                 std::optional<int> visible, std::optional<int> top, std::optional<int> bottom) {
  if (row) m.cursorRow = Clamp(*row, 1, kScreenRows);
  if (col) m.cursorCol = Clamp(*col, 1, kScreenCols);
  if (visible) m.cursorVisible = *visible != 0;
  if (top) m.cursorTop = Clamp(*top, 0, 7);
  if (bottom) m.cursorBottom = Clamp(*bottom, 0, 7);
}

void ModelSetColor(ScreenModel& m, int foreground, int background) {
  // Only the low four bits count, so 17 wraps to 1 instead of stopping at 15.
  m.foreground = foreground & 15;
  m.background = background & 15;
}

void ModelClear(ScreenModel& m) {
  Cell blank{' ', static_cast<std::uint8_t>(m.foreground), static_cast<std::uint8_t>(m.background)};
  m.cells.fill(blank);
  m.pageFg = blank.fg;
  m.pageBg = blank.bg;
  MarkAllTouched(m);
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
  int first = m.cursorCol;
  for (char c : text) {
    if (m.cursorCol > kScreenCols) break;
    m.At(m.cursorRow, m.cursorCol) = Cell{static_cast<unsigned char>(c), fg, bg};
    ++m.cursorCol;
  }
  // This must come before the cursor is pulled back: one character written at column 80 leaves the
  // cursor at 81 and marks 80 to 80. An empty text gives an end before its start, which
  // MarkTouched ignores.
  MarkTouched(m, m.cursorRow, first, m.cursorCol - 1);
  // A write that filled column 80 leaves the cursor there, not off the row.
  if (m.cursorCol > kScreenCols) m.cursorCol = kScreenCols;
}

void MarkTouched(ScreenModel& m, int row, int colFrom, int colTo) {
  if (row < 1 || row > kScreenRows) return;
  // ModelWriteUtf8 passes one cell more on either side, so 0 and 81 can arrive here.
  colFrom = std::max(colFrom, 1);
  colTo = std::min(colTo, kScreenCols);
  if (colFrom > colTo) return;
  ScreenModel::ChangedSpan& span = m.changed[row - 1];
  // A first of 0 means the row has no change yet; taking the minimum with it would keep the 0.
  if (span.first == 0) {
    span = {static_cast<std::uint8_t>(colFrom), static_cast<std::uint8_t>(colTo)};
    return;
  }
  // Each row keeps a single span, so marking 5 to 8 and then 20 to 22 gives 5 to 22, unwritten
  // cells between included.
  span.first = static_cast<std::uint8_t>(std::min<int>(span.first, colFrom));
  span.last = static_cast<std::uint8_t>(std::max<int>(span.last, colTo));
}

void MarkAllTouched(ScreenModel& m) {
  m.changed.fill({1, static_cast<std::uint8_t>(kScreenCols)});
}

void ForgetTouched(ScreenModel& m) { m.changed.fill({}); }

void ModelWriteLine(ScreenModel& m, std::string_view text) {
  ModelWrite(m, text);
  m.cursorCol = 1;
  // On the last row nothing scrolls: the cursor returns to column 1 and the next write goes over
  // the same line.
  if (m.cursorRow < kScreenRows) ++m.cursorRow;
}

}  // namespace morvane::detail
