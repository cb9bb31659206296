// SPDX-License-Identifier: MIT
// The window a smaller terminal shows of the page: where it stands, and
// what the terminal shows after it moved.
#include "console/screen/window.h"

#include "console/screen/screen_ops.h"
#include "console/text/text_mode.h"
#include "console/text/unicode.h"

#include <algorithm>
#include <utility>

namespace morvane::detail {

namespace {

// The origin along one axis: where it was, kept inside the page for a
// window of `span` cells (a terminal of at least the page's size has the
// whole page), then moved the least to hold cells `low` to `high` (high -
// low < span).
int Origin(int was, int span, int pageSize, int low, int high) {
  if (span >= pageSize || span <= 0) return 1;
  int origin = std::clamp(was, 1, pageSize - span + 1);
  if (high > origin + span - 1) origin = high - span + 1;
  if (low < origin) origin = low;
  return origin;
}

// The columns the window must hold: the cursor's, and before it as much
// as fits of what was written on its row since the last update, so that a
// line written before a wait (the cursor just after it) shows, not only
// the blank after its end.
std::pair<int, int> ColumnsToHold(const ScreenModel& want, int span) {
  int cursor = want.cursorCol;
  const ScreenModel::ChangedSpan& written = want.changed[std::clamp(want.cursorRow, 1, kScreenRows) - 1];
  int low = cursor;
  if (written.first != 0 && written.first < cursor) low = std::max<int>(written.first, cursor - span + 1);
  return {low, cursor};
}

// The terminal's cells stay where they are while the window moves over
// the page by (rows, cols): each cell the terminal shows now stands for the
// page cell that far from the one it stood for. Halves of wide characters
// become unknown (the next update paints them whole, or blank where the
// window cuts them), and so does the cursor's position.
void CarryShownCells(ShownState& shown, int rows, int cols) {
  auto was = shown.cells;
  shown.cells.fill(kUnknownCell);
  int bottom = std::min(shown.top + shown.rows - 1, kScreenRows);
  int right = std::min(shown.left + shown.cols - 1, kScreenCols);
  for (int row = shown.top; row <= bottom; ++row) {
    for (int col = shown.left; col <= right; ++col) {
      int fromRow = row - rows;
      int fromCol = col - cols;
      if (fromRow < 1 || fromRow > kScreenRows || fromCol < 1 || fromCol > kScreenCols) continue;
      const Cell& cell = was[(fromRow - 1) * kScreenCols + (fromCol - 1)];
      bool widePart = Utf8Mode() && (cell.ch == kWideRightHalf || CharWidth(cell.ch) == 2);
      if (!widePart) shown.cells[(row - 1) * kScreenCols + (col - 1)] = cell;
    }
  }
  shown.cursorRow = 0;
  shown.cursorCol = 0;
}

}  // namespace

bool PlaceWindow(const ScreenModel& want, ShownState& shown) {
  int top = Origin(shown.top, shown.rows, kScreenRows, want.cursorRow, want.cursorRow);
  auto [low, high] = ColumnsToHold(want, shown.cols);
  int left = Origin(shown.left, shown.cols, kScreenCols, low, high);
  if (top == shown.top && left == shown.left) return false;
  int rows = top - shown.top;
  int cols = left - shown.left;
  shown.top = top;
  shown.left = left;
  if (shown.valid) CarryShownCells(shown, rows, cols);
  return true;
}

std::string ClickThroughWindow(std::string key, const ShownState& shown) {
  std::optional<MouseClick> click = ParseMouseClick(key);
  if (!click || (shown.top == 1 && shown.left == 1)) return key;
  // The terminal is no larger than the window there, so the page cell exists.
  return MouseClickKey(click->row + shown.top - 1, click->col + shown.left - 1);
}

}  // namespace morvane::detail
