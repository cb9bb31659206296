// SPDX-License-Identifier: MIT
#include "demo_support.h"

#include <cstdio>

namespace morvane::e2e {

namespace {

// Row and column count from 1 as on the terminal, while the array counts from 0. Text that runs
// past column 80 is dropped, not wrapped: five characters from column 78 fill only 78, 79 and 80.
// The row is not checked, so callers must keep it within 1 to 25. A later call overwrites the
// cells of an earlier one.
void Put(ExpectedScreen& s, int row, int col, const std::string& text, int fg, int bg) {
  for (std::size_t i = 0; i < text.size() && col + static_cast<int>(i) <= 80; ++i) {
    s[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1) + i] = {text[i], fg, bg};
  }
}

// Gives the text exactly the field's length, so the blanks after it are also expected in the
// field's colours. A longer text is cut.
std::string Padded(std::string text, int length) {
  text.resize(static_cast<std::size_t>(length), ' ');
  return text;
}

std::string Printable(char ch) {
  // Through unsigned char, because a plain char may be negative from 128 up and would then print
  // as a sign-extended number. Byte 219 becomes \xdb.
  auto code = static_cast<unsigned char>(ch);
  if (code >= 32 && code < 127) return std::string(1, ch);
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02x", code);
  return hex;
}

}  // namespace

ExpectedScreen HelpPage(const std::string& creditText, const std::array<std::string, 8>& items) {
  // The braces give each cell its default, a space in page colours, so only labels and fields need
  // drawing.
  ExpectedScreen s{};
  Put(s, 1, 20, "`MORVANE' Input Editor for QuickBASIC", kFieldFg, kFieldBg);
  Put(s, 3, 5, "This field accepts 0 to 9 & space only", kPageFg, kPageBg);
  Put(s, 5, 5, "This field accepts all alphanumeric entries", kPageFg, kPageBg);
  Put(s, 7, 5, "This field accepts `0' to `9',`-', `.' and `space' only", kPageFg, kPageBg);
  Put(s, 9, 5, "The Esc key is disabled in this field", kPageFg, kPageBg);
  Put(s, 11, 5, "Edit pre-existing data", kPageFg, kPageBg);
  Put(s, 13, 5, "Field length of 1", kPageFg, kPageBg);
  Put(s, 15, 5, "Field length of 55", kPageFg, kPageBg);
  Put(s, 17, 27, "Fields can be placed anywhere on screen", kPageFg, kPageBg);
  Put(s, 19, 1, std::string(80, '*'), kPageFg, kPageBg);
  Put(s, 20, 5, "Use arrow keys, home, end, PgUp, PgDn, Del, Bksp, Ins to edit", kPageFg, kPageBg);
  Put(s, 22, 5, "Ctrl F3 to delete line; Ctrl F4 to copy text; Ctrl F5 to paste", kPageFg, kPageBg);
  Put(s, 24, 5, "Ctrl End & Ctrl Home to move to ends of field; Ctrl F10 to quit editing", kPageFg, kPageBg);
  for (int n = 0; n < 8; ++n) {
    const SampleField& f = kDemoFields[n];
    // Index 4 is field 5. An empty text there means the starting credit text, so this page can't
    // be asked for with field 5 cleared.
    std::string text = n == 4 && items[4].empty() ? creditText : items[static_cast<std::size_t>(n)];
    Put(s, f.row, f.col, Padded(text, f.length), kFieldFg, kFieldBg);
  }
  return s;
}

ExpectedScreen ResultsPage(const std::array<std::string, 8>& items) {
  ExpectedScreen s{};
  // Unlike the help page, the blank cells here carry the field colours too, and the comparison
  // checks them.
  for (auto& row : s) row.fill({' ', kFieldFg, kFieldBg});
  for (int n = 1; n <= 8; ++n) {
    // Item n stands on row 4 + n, so the eight items take rows 5 to 12.
    Put(s, 4 + n, 2, "item$(" + std::to_string(n) + ") = " + items[static_cast<std::size_t>(n - 1)], kFieldFg,
        kFieldBg);
  }
  Put(s, 25, 3, "Press any key to continue....", kFieldFg, kFieldBg);
  return s;
}

::testing::AssertionResult ShowsScreen(const Pty& pty, const ExpectedScreen& want, int shift) {
  std::string problems;
  int reported = 0;
  // With shift 1, page row 2 is compared with terminal row 1 and page row 25 with row 24. Page row
  // 1 has scrolled away, and the terminal's bottom row goes unchecked.
  for (int row = 1 + shift; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const ExpectedCell& w = want[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)];
      ScreenCell got = CellAt(pty, row - shift, col);
      std::string gotChar = RowBytes437(pty, row - shift, col, 1);
      if (gotChar[0] == w.ch && got.fg == w.fg && got.bg == w.bg) continue;
      // Every differing cell is counted, but only the first eight are described, which keeps a
      // wholly wrong screen readable.
      if (reported++ < 8) {
        problems += "row " + std::to_string(row) + " col " + std::to_string(col) + ": '" + Printable(gotChar[0]) +
                    "' " + std::to_string(got.fg) + " on " + std::to_string(got.bg) + ", expected '" +
                    Printable(w.ch) + "' " + std::to_string(w.fg) + " on " + std::to_string(w.bg) + "\n";
      }
    }
  }
  if (reported == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << reported << " cells differ:\n" << problems << ScreenDump(pty);
}

// Row 11, column 30 is where field 5 starts. Call this before anything edits the field, since it
// reads whatever the screen shows then.
std::string CreditTextShown(const Pty& pty) { return RowBytes437(pty, 11, 30, 35); }

::testing::AssertionResult StartDemo(Pty& pty, const PtyOptions& options,
                                     const std::vector<std::string>& args) {
  std::string error;
  std::vector<std::string> argv = {MORVANE_DEMO};
  argv.insert(argv.end(), args.begin(), args.end());
  if (!StartProgram(pty, argv, options, &error)) return ::testing::AssertionFailure() << error;
  // The label on row 24 is the lowest text of the help page, and row 3, column 44 is the start of
  // field 1. Asking for both avoids typing at a half-drawn page.
  bool ready = WaitFor(pty, [](const Pty& p) {
    return RowText(p, 24, 5, 10) == "Ctrl End &" && p.cursorVisible && CursorRow(p) == 3 && CursorCol(p) == 44;
  });
  if (!ready) return ::testing::AssertionFailure() << "no help page\n" << ScreenDump(pty);
  WaitQuiet(pty, 100);
  return ::testing::AssertionSuccess();
}

bool WaitForResults(Pty& pty) {
  // The quiet wait runs only once the prompt has appeared, and both must succeed.
  return WaitForText(pty, 25, 3, "Press any key to continue....") && WaitQuiet(pty, 100);
}

}  // namespace morvane::e2e
