// SPDX-License-Identifier: MIT
// The window a terminal smaller than the 80x25 page shows of it.
//
// A terminal of fewer than 25 rows or 80 columns shows a window of the page
// as large as the terminal. Each time the terminal is brought up to date the
// window moves, by the least amount needed, so that it holds the cursor's
// position (visible or hidden) and, as far as it fits, what was written on
// the cursor's row to the left of it since the last update: typing along a
// field moves it a column at a time only where the cursor would leave it, a
// line written on row 25 before a wait comes into view with the cursor after
// it. On a terminal of the page's size or larger the window is the whole
// page and never moves.
#pragma once

#include "console/screen/shown_state.h"

#include <morvane/console_types.h>

#include <string>

namespace morvane::detail {

// Moves the window of `shown` (shown.top, shown.left) inside the page, by
// the least amount needed from where it was, to hold `want`'s cursor and
// the cells written before it on its row (the model's touched marks); after
// a resize too (then `shown` is not valid and is repainted anyway).
// What the terminal shows is carried along, so that an update after a move
// repaints only the cells whose content changed. True when it moved.
bool PlaceWindow(const ScreenModel& want, ShownState& shown);

// A mouse key (MouseClickKey) reported at a terminal position, as the click
// on the page cell the window shows there; any other key as it is.
std::string ClickThroughWindow(std::string key, const ShownState& shown);

}  // namespace morvane::detail
