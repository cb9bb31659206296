// SPDX-License-Identifier: MIT
// A screen model like the demonstration's help page, for the renderer's
// tests.
#pragma once

#include <morvane/console.h>

#include <string_view>

namespace morvane::test {

struct FieldSpot {
  int row, col, length;
};
// The eight fields of the page, at the demonstration's places.
inline constexpr FieldSpot kFields[] = {{3, 44, 5},   {5, 50, 25}, {7, 64, 10}, {9, 45, 6},
                                        {11, 30, 40}, {13, 25, 1}, {15, 24, 55}, {17, 5, 20}};

// Writes `text` at (row, col) in the model's current colours.
void WriteAt(ScreenModel& m, int row, int col, std::string_view text);

// Black on light grey text, a title and the eight fields in light grey on
// blue, the cursor in field 1.
ScreenModel HelpPage();

}  // namespace morvane::test
