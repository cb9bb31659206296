// SPDX-License-Identifier: MIT
// The console operations as they act on a screen model, apart from any
// terminal: the facade applies them to the program's one model.
#pragma once

#include <morvane/console_types.h>

#include "console/text/text_mode.h"

namespace morvane::detail {

void ModelLocate(ScreenModel& m, std::optional<int> row, std::optional<int> col,
                 std::optional<int> visible, std::optional<int> top, std::optional<int> bottom);
void ModelSetColor(ScreenModel& m, int foreground, int background);
void ModelClear(ScreenModel& m);
void ModelWrite(ScreenModel& m, std::string_view text);
void ModelWriteLine(ScreenModel& m, std::string_view text);

// Notes that cells `colFrom` to `colTo` of `row` may have changed, for the
// next update of the terminal. Every operation that writes cells calls it.
void MarkTouched(ScreenModel& m, int row, int colFrom, int colTo);
void MarkAllTouched(ScreenModel& m);
// After an update: nothing is changed any more.
void ForgetTouched(ScreenModel& m);

// The UTF-8 mode's forms of writing and reading cells (screen_utf8.cpp).
void ModelWriteUtf8(ScreenModel& m, std::string_view text);
std::string RowTextUtf8(const ScreenModel& m, int row, int first, int last);
// Re-expresses every cell for `to`: code page 437 codes as their glyphs'
// code points, or back (a character the code page lacks becomes '?').
void ModelConvertCells(ScreenModel& m, TextMode to);

}  // namespace morvane::detail
