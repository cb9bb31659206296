// SPDX-License-Identifier: MIT
// What a terminal is known to show of the page: the cells, the cursor and
// the colours it was last brought to, and the window a smaller terminal
// shows. A back end keeps one and updates it as it paints.
#pragma once

#include <morvane/console_types.h>

#include <array>

namespace morvane::detail {

// A shown cell of a colour no model cell has: the terminal shows the cell
// in its default colours, or nothing is known about it.
inline constexpr Cell kUnknownCell{0, 0xFF, 0xFF};

// What the terminal is known to show. `valid` false means nothing is known
// (start, resize, resume): the next render repaints everything.
struct ShownState {
  bool valid = false;
  int rows = kScreenRows;  // the terminal's size
  int cols = kScreenCols;
  // The page cell at the terminal's top left: the window a terminal smaller
  // than the page shows of it (window.h). `cells` and the cursor are kept in
  // page positions, as the window shows them.
  int top = 1;
  int left = 1;
  std::array<Cell, kScreenRows * kScreenCols> cells{};
  int cursorRow = 0;  // 0: unknown (also after a write in the last column)
  int cursorCol = 0;
  int fg = -1;  // -1: unknown
  int bg = -1;
  int visible = -1;
  int shapeTop = -1;
  int shapeBottom = -1;
  unsigned long bellCount = 0;
};

}  // namespace morvane::detail
