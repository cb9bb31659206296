// SPDX-License-Identifier: MIT
// Painting the page on a Windows console (console_paint.h).
#include "console/windows/console_paint.h"

#include "console/screen/screen_ops.h"
#include "console/screen/window.h"
#include "console/windows/console_host.h"

#include <algorithm>

namespace morvane::detail {

namespace {

// Each Beep rings once, but a burst (a paste of refused characters) rings
// no more than this many times in one update.
constexpr unsigned long kMaxBellsPerUpdate = 4;

std::size_t Index(int row, int col) { return static_cast<std::size_t>((row - 1) * kScreenCols + (col - 1)); }

// The console's window now: a change of size or place means all is
// painted afresh.
void FollowConsoleSize(ConsolePage& page) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(page.output, &info)) return;
  int cols = info.srWindow.Right - info.srWindow.Left + 1;
  int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  if (cols != page.shown.cols || rows != page.shown.rows || info.srWindow.Left != page.originX ||
      info.srWindow.Top != page.originY) {
    page.shown.valid = false;
    page.shown.cols = std::max(1, cols);
    page.shown.rows = std::max(1, rows);
    page.originX = info.srWindow.Left;
    page.originY = info.srWindow.Top;
  }
}

// The page cell the console shows at page column `col` of `row`, with the
// window's edges (`left`, `right`) cutting a wide character.
ConsoleCell WantedCell(const ScreenModel& model, int row, int col, int left, int right) {
  return ConsoleCellAt(model, row, col, col == left && left > 1, col == right && right < kScreenCols);
}

// Writes the cells of `row` from `first` to `last` (page columns).
void WriteSpan(const ScreenModel& model, ConsolePage& page, int row, int first, int last, int right) {
  std::array<CHAR_INFO, kScreenCols> line{};
  for (int col = first; col <= last; ++col) {
    ConsoleCell cell = WantedCell(model, row, col, page.shown.left, right);
    page.cells[Index(row, col)] = cell;
    CHAR_INFO& out = line[static_cast<std::size_t>(col - first)];
    out.Char.UnicodeChar = static_cast<WCHAR>(cell.ch);
    out.Attributes = cell.attributes;
  }
  SHORT x = static_cast<SHORT>(page.originX + (first - page.shown.left));
  SHORT y = static_cast<SHORT>(page.originY + (row - page.shown.top));
  SMALL_RECT area{x, y, static_cast<SHORT>(x + (last - first)), y};
  WriteConsoleOutputW(page.output, line.data(), {static_cast<SHORT>(last - first + 1), 1}, {0, 0}, &area);
}

// Blanks, in the console's own colours, what the window shows beyond the
// page: the columns right of column 80 and the rows below row 25, as a
// terminal larger than the page shows them.
void BlankBeyondPage(const ConsolePage& page, int bottom, int right) {
  const ShownState& s = page.shown;
  auto blank = [&page](int x, int y, int count) {
    DWORD done = 0;
    COORD at{static_cast<SHORT>(page.originX + x), static_cast<SHORT>(page.originY + y)};
    FillConsoleOutputCharacterW(page.output, L' ', static_cast<DWORD>(count), at, &done);
    FillConsoleOutputAttribute(page.output, page.userAttributes, static_cast<DWORD>(count), at, &done);
  };
  int pageCols = right - s.left + 1;
  int pageRows = bottom - s.top + 1;
  if (s.cols > pageCols) {
    for (int y = 0; y < pageRows; ++y) blank(pageCols, y, s.cols - pageCols);
  }
  for (int y = pageRows; y < s.rows; ++y) blank(0, y, s.cols);
}

// The cursor's place when the window holds it (hidden otherwise), its
// visibility and its shape as the part of the cell it fills: lines 6-7 of
// 8 a quarter, 4-7 a half.
void PlaceCursor(const ScreenModel& model, ConsolePage& page, int bottom, int right) {
  ShownState& s = page.shown;
  bool inside = model.cursorRow >= s.top && model.cursorRow <= bottom && model.cursorCol >= s.left &&
                model.cursorCol <= right;
  int visible = model.cursorVisible && inside ? 1 : 0;
  if (inside && (model.cursorRow != s.cursorRow || model.cursorCol != s.cursorCol)) {
    SetConsoleCursorPosition(page.output, {static_cast<SHORT>(page.originX + model.cursorCol - s.left),
                                           static_cast<SHORT>(page.originY + model.cursorRow - s.top)});
    s.cursorRow = model.cursorRow;
    s.cursorCol = model.cursorCol;
  }
  if (visible != s.visible || model.cursorTop != s.shapeTop || model.cursorBottom != s.shapeBottom) {
    int lines = std::clamp(model.cursorBottom - model.cursorTop + 1, 1, 8);
    CONSOLE_CURSOR_INFO info{static_cast<DWORD>(lines * 100 / 8), visible ? TRUE : FALSE};
    SetConsoleCursorInfo(page.output, &info);
    s.visible = visible;
    s.shapeTop = model.cursorTop;
    s.shapeBottom = model.cursorBottom;
  }
}

void RingBells(const ScreenModel& model, ConsolePage& page) {
  unsigned long rings = std::min(model.bellCount - page.shown.bellCount, kMaxBellsPerUpdate);
  page.shown.bellCount = model.bellCount;
  for (unsigned long n = 0; n < rings; ++n) {
    DWORD written = 0;
    WriteConsoleW(page.output, L"\a", 1, &written, nullptr);
  }
}

}  // namespace

void PaintConsole(ScreenModel& model, ConsolePage& page) {
  FollowConsoleSize(page);
  ShownState& s = page.shown;
  bool all = !s.valid;
  if (PlaceWindow(model, s)) all = true;
  int bottom = std::min(kScreenRows, s.top + s.rows - 1);
  int right = std::min(kScreenCols, s.left + s.cols - 1);
  for (int row = s.top; row <= bottom; ++row) {
    const ScreenModel::ChangedSpan& changed = model.changed[static_cast<std::size_t>(row - 1)];
    if (!all && changed.first == 0) continue;
    // A wide character's other half may change with the touched cells.
    int from = all ? s.left : std::max(s.left, changed.first - 1);
    int to = all ? right : std::min(right, changed.last + 1);
    int first = 0, last = 0;
    for (int col = from; col <= to; ++col) {
      if (all || WantedCell(model, row, col, s.left, right) != page.cells[Index(row, col)]) {
        if (first == 0) first = col;
        last = col;
      }
    }
    if (first != 0) WriteSpan(model, page, row, first, last, right);
  }
  if (all) {
    BlankBeyondPage(page, bottom, right);
    ConsoleSetPageBottom({page.originX, static_cast<SHORT>(page.originY + bottom - s.top)});
    s.cursorRow = s.cursorCol = 0;
    s.visible = s.shapeTop = s.shapeBottom = -1;
  }
  s.valid = true;
  ForgetTouched(model);
  RingBells(model, page);
  PlaceCursor(model, page, bottom, right);
}

}  // namespace morvane::detail
