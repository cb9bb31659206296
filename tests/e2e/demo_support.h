// SPDX-License-Identifier: MIT
// The demonstration's screens as the tests expect them, cell by cell.
#pragma once

#include "e2e_support.h"

#include <array>
#include <string>
#include <vector>

namespace morvane::e2e {

inline constexpr int kPageFg = 0;   // black
inline constexpr int kPageBg = 7;   // on light grey
inline constexpr int kFieldFg = 7;  // light grey
inline constexpr int kFieldBg = 1;  // on blue

struct SampleField {
  int row, col, length;
};
inline constexpr SampleField kDemoFields[8] = {
    {3, 44, 5}, {5, 50, 25}, {7, 64, 10}, {9, 45, 6}, {11, 30, 40}, {13, 25, 1}, {15, 24, 55}, {17, 5, 20},
};

// One expected cell: a code page 437 character and its colours.
struct ExpectedCell {
  char ch = ' ';
  int fg = kPageFg;
  int bg = kPageBg;
};
using ExpectedScreen = std::array<std::array<ExpectedCell, 80>, 25>;

// The help page with field 5 holding `creditText` and the other fields the
// texts in `items` (index 0 for field 1; blank by default).
ExpectedScreen HelpPage(const std::string& creditText, const std::array<std::string, 8>& items = {});
// The results page listing `items`.
ExpectedScreen ResultsPage(const std::array<std::string, 8>& items);

// The terminal shows `want` from its row 1 on (`shift` rows higher: the
// page moves up when the cursor goes below it at the end).
::testing::AssertionResult ShowsScreen(const Pty& pty, const ExpectedScreen& want, int shift = 0);

// Field 5's starting text as the help page shows it (its first 35 cells).
std::string CreditTextShown(const Pty& pty);

// Starts the demo (with `args` on its command line) and waits for the help
// page with the cursor in field 1.
::testing::AssertionResult StartDemo(Pty& pty, const PtyOptions& options = TestOptions(),
                                     const std::vector<std::string>& args = {});

// Waits for the results page ("Press any key to continue...." on row 25).
bool WaitForResults(Pty& pty);

}  // namespace morvane::e2e
