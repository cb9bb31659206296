// SPDX-License-Identifier: MIT
// Painting the page on a Windows console: the model's changes written as
// console cells through the window the console shows of the page, the
// cursor placed and shaped, the bell rung.
#pragma once

#include "console/screen/shown_state.h"
#include "console/windows/console_cells.h"

#include <morvane/console_types.h>

#include <windows.h>

#include <array>

namespace morvane::detail {

// What the console shows of the page, and where.
struct ConsolePage {
  HANDLE output = INVALID_HANDLE_VALUE;
  WORD userAttributes = 0x07;  // the console's own colours, for blanks off the page
  // The window of the page shown, the cursor, the bell; in page positions.
  ShownState shown;
  std::array<ConsoleCell, kScreenRows * kScreenCols> cells{};
  // The console's window onto its buffer: where row 1, column 1 of the
  // console as the user sees it lies.
  SHORT originX = 0;
  SHORT originY = 0;
};

// Brings the console up to date with `model`: the rows the model's
// operations touched (every row the window shows after a move, a resize or
// when nothing is known), each as one write of the cells that differ from
// what it shows. The console's size is read afresh each time (a host need
// not send WINDOW_BUFFER_SIZE_EVENT; wine's does not).
void PaintConsole(ScreenModel& model, ConsolePage& page);

}  // namespace morvane::detail
