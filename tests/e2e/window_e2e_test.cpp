// SPDX-License-Identifier: MIT
// The demonstration on terminals smaller than its 80x25 page: the terminal
// shows a window of the page that follows the cursor, and the prompt after
// the end lands below what was last visible.
#include "demo_support.h"

#include <algorithm>

namespace morvane::e2e {
namespace {

using Items = std::array<std::string, 8>;

// The terminal's first `rows` rows (all by default) show the window of
// `want` whose top left is page cell (top, left); cells beyond the page are
// blank in the default colours.
::testing::AssertionResult ShowsWindow(const Pty& pty, const ExpectedScreen& want, int top, int left,
                                       int rows = -1) {
  std::string problems;
  int reported = 0;
  for (int row = 1; row <= (rows < 0 ? pty.rows : rows); ++row) {
    for (int col = 1; col <= pty.cols; ++col) {
      int pageRow = row + top - 1;
      int pageCol = col + left - 1;
      ExpectedCell w{' ', -1, -1};
      if (pageRow <= 25 && pageCol <= 80) {
        w = want[static_cast<std::size_t>(pageRow - 1)][static_cast<std::size_t>(pageCol - 1)];
      }
      ScreenCell got = CellAt(pty, row, col);
      char ch = RowBytes437(pty, row, col, 1)[0];
      if (ch == w.ch && got.fg == w.fg && got.bg == w.bg) continue;
      if (reported++ < 6) {
        problems += "terminal " + std::to_string(row) + "," + std::to_string(col) + " (page " +
                    std::to_string(pageRow) + "," + std::to_string(pageCol) + "): '" + ch + "' " +
                    std::to_string(got.fg) + " on " + std::to_string(got.bg) + ", want '" + w.ch + "' " +
                    std::to_string(w.fg) + " on " + std::to_string(w.bg) + "\n";
      }
    }
  }
  if (reported == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << reported << " cells differ from the window at " << top << ","
                                       << left << ":\n"
                                       << problems << ScreenDump(pty);
}

// The demo's credit text (field 5), read once from a run at 80x25.
const std::string& CreditText() {
  static const std::string text = [] {
    Pty pty;
    std::string credit;
    if (StartDemo(pty)) credit = CreditTextShown(pty);
    ClosePty(pty);
    return credit;
  }();
  return text;
}

struct WindowTest : E2eTest {
  std::string credit;

  void SetUp() override {
    credit = CreditText();
    ASSERT_EQ(credit.size(), 35u);
  }

  // Starts the demo on a terminal of `rows` x `cols` and waits for the
  // cursor in field 1 (page 3,44) at terminal column `cursorCol` (and row 3,
  // or the last row of a terminal of fewer).
  void StartAt(int rows, int cols, int cursorCol) {
    Start(MORVANE_DEMO, TestOptions(rows, cols));
    ASSERT_TRUE(WaitFor(pty, [&](const Pty& p) {
      return p.cursorVisible && CursorRow(p) == std::min(3, rows) && CursorCol(p) == cursorCol;
    })) << ScreenDump(pty);
    WaitQuiet(pty, 100);
  }

  // The page column of the window's left edge, read from where the cursor
  // at page column `pageCol` shows.
  int WindowLeft(int pageCol) const { return pageCol - CursorCol(pty) + 1; }

  // A key ends the program cleanly; the page moved up one line and the
  // prompt, written by the shell, is on the terminal's last row, below
  // what was last visible (the window of `results` at `top`).
  void PressKeyAndExpectPromptBelow(const Items& items, int top, int left) {
    unsigned long scrolledBefore = pty.scrolledLines;
    TypeText(pty, "x");
    ASSERT_TRUE(WaitExit(pty)) << DescribeStatus(pty.status);
    EXPECT_TRUE(EndedWith(pty, "exit 0"));
    EXPECT_TRUE(TerminalRestored(pty));
    EXPECT_EQ(pty.scrolledLines - scrolledBefore, 1u);
    EXPECT_EQ(CursorRow(pty), pty.rows);
    EXPECT_EQ(CursorCol(pty), 1);
    WriteToScreen(pty, "$ ");
    EXPECT_EQ(RowText(pty, pty.rows), "$ " + std::string(static_cast<std::size_t>(pty.cols - 2), ' '));
    EXPECT_TRUE(ShowsWindow(pty, ResultsPage(items), top + 1, left, pty.rows - 1));
  }
};

// At 80x24, xterm's default: rows 1-24 while the cursor is in field 1 or 8,
// and the results page with its last line on the terminal's last row.
TEST_F(WindowTest, At80x24TheWholeSessionShows) {
  ASSERT_NO_FATAL_FAILURE(StartAt(24, 80, 44));
  EXPECT_TRUE(ShowsWindow(pty, HelpPage(credit), 1, 1));
  TypeKey(pty, VTERM_KEY_PAGEDOWN);
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return CursorRow(p) == 17 && CursorCol(p) == 5; }));
  EXPECT_TRUE(ShowsWindow(pty, HelpPage(credit), 1, 1));
  TypeKey(pty, VTERM_KEY_ENTER);  // Enter in the last field finishes
  ASSERT_TRUE(WaitForText(pty, 24, 3, "Press any key to continue....")) << ScreenDump(pty);
  WaitQuiet(pty, 100);
  Items items{"", "", "", "", credit, "", "", ""};
  EXPECT_TRUE(ShowsWindow(pty, ResultsPage(items), 2, 1));
  EXPECT_EQ(pty.scrolledLines, 0u);
  ASSERT_NO_FATAL_FAILURE(PressKeyAndExpectPromptBelow(items, 2, 1));
}

// At 40x12: typing along field 2 (columns 50-74) moves the window a column
// at a time and keeps every typed character and the cursor in view; back in
// field 1 it shows with the cursor; a click lands on the page cell under
// it; the results page's last line shows.
TEST_F(WindowTest, At40x12TheWindowFollowsTheTyping) {
  ASSERT_NO_FATAL_FAILURE(StartAt(12, 40, 40));
  EXPECT_TRUE(ShowsWindow(pty, HelpPage(credit), 1, 5));
  TypeKey(pty, VTERM_KEY_DOWN);
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return CursorRow(p) == 5 && CursorCol(p) == 40; }));
  const std::string typed = "The quick brown fox jumps";
  for (std::size_t k = 1; k <= typed.size(); ++k) {
    TypeText(pty, typed.substr(k - 1, 1));
    int pageCol = std::min(50 + static_cast<int>(k), 74);
    int termCol = std::min(pageCol, 40);  // at the right edge once the window moves
    ASSERT_TRUE(WaitFor(pty, [&](const Pty& p) { return CursorCol(p) == termCol && p.cursorVisible; }))
        << "after " << k << " characters\n" << ScreenDump(pty);
    WaitQuiet(pty, 30);
    int left = WindowLeft(pageCol);
    ASSERT_EQ(left, std::max(11, pageCol - 39));
    ASSERT_TRUE(ShowsWindow(pty, HelpPage(credit, {"", typed.substr(0, k)}), 1, left)) << "after " << k;
    ASSERT_EQ(RowText(pty, 5, 50 - left + 1, static_cast<int>(k)), typed.substr(0, k));
  }
  TypeKey(pty, VTERM_KEY_UP);
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return CursorRow(p) == 3 && CursorCol(p) == 10; }))
      << "field 1 (page 3,44) in the window 35-74\n" << ScreenDump(pty);
  WaitQuiet(pty, 50);
  EXPECT_TRUE(ShowsWindow(pty, HelpPage(credit, {"", typed}), 1, 35));

  // Field 5's tenth cell, page 11,39, shows at terminal column 5.
  Click(pty, 11, 5);
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return CursorRow(p) == 11 && CursorCol(p) == 5; }));
  TypeText(pty, "Z");
  TypeKey(pty, FunctionKey(10), VTERM_MOD_CTRL);
  ASSERT_TRUE(WaitForText(pty, 12, 3, "Press any key to continue....")) << ScreenDump(pty);
  WaitQuiet(pty, 100);
  std::string edited = credit;
  edited[9] = 'Z';
  Items items{"", typed, "", "", edited, "", "", ""};
  EXPECT_TRUE(ShowsWindow(pty, ResultsPage(items), 14, 1));
  ASSERT_NO_FATAL_FAILURE(PressKeyAndExpectPromptBelow(items, 14, 1));
}

// Down to 1x1 the demo runs to its end: the window holds the cursor in
// field 1 and then in field 8, the results page comes and a key ends it,
// and nothing scrolls before the way out.
TEST_F(WindowTest, TinyTerminalsRunTheWholeSession) {
  struct Size {
    int rows, cols;
  } const sizes[] = {{1, 1}, {1, 80}, {25, 1}, {3, 2}, {12, 40}};
  // The window's origin along one axis once it holds `cursor`, from 1.
  auto origin = [](int cursor, int span) { return cursor > span ? cursor - span + 1 : 1; };
  for (Size size : sizes) {
    SCOPED_TRACE(std::to_string(size.cols) + "x" + std::to_string(size.rows));
    ClosePty(pty);
    pty = Pty{};
    ASSERT_NO_FATAL_FAILURE(StartAt(size.rows, size.cols, std::min(44, size.cols)));
    EXPECT_TRUE(ShowsWindow(pty, HelpPage(credit), origin(3, size.rows), origin(44, size.cols)));
    TypeText(pty, "12");
    TypeKey(pty, VTERM_KEY_PAGEDOWN);
    // Field 8 at page 17,5: the window moves down to it, and left to it
    // from where typing in field 1 took it.
    int top = origin(17, size.rows);
    int left = std::min(origin(46, size.cols), 5);
    ASSERT_TRUE(WaitFor(pty, [&](const Pty& p) {
      return p.cursorVisible && CursorRow(p) == 17 - top + 1 && CursorCol(p) == 5 - left + 1;
    })) << ScreenDump(pty);
    WaitQuiet(pty, 50);
    EXPECT_TRUE(ShowsWindow(pty, HelpPage(credit, {"12"}), top, left));
    TypeKey(pty, VTERM_KEY_ENTER);  // the last field: finished
    ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return !p.cursorVisible; }));
    WaitQuiet(pty, 100);
    EXPECT_EQ(pty.scrolledLines, 0u);
    TypeText(pty, "x");
    ASSERT_TRUE(WaitExit(pty)) << DescribeStatus(pty.status);
    EXPECT_TRUE(EndedWith(pty, "exit 0"));
    EXPECT_TRUE(TerminalRestored(pty));
  }
}

// Resizes in both directions, while editing and while the results page
// waits in WaitKey: each ends with the terminal showing the window the
// cursor asks for.
TEST_F(WindowTest, ResizesChooseTheWindowAgainAndRepaint) {
  struct Stage {
    int rows, cols;
    int top, left;  // editing, the cursor at page 5,53
    int resultsTop, resultsLeft;  // the results page, the cursor at page 25,32
  } const stages[] = {{24, 80, 1, 1, 2, 1}, {20, 60, 1, 1, 6, 1}, {25, 80, 1, 1, 1, 1},
                      {12, 40, 1, 14, 14, 1}, {25, 80, 1, 1, 1, 1}};
  ASSERT_NO_FATAL_FAILURE(StartAt(25, 80, 44));
  TypeKey(pty, VTERM_KEY_DOWN);
  TypeText(pty, "abc");
  ASSERT_TRUE(WaitForText(pty, 5, 50, "abc"));
  ExpectedScreen editing = HelpPage(credit, {"", "abc"});
  for (const Stage& s : stages) {
    Resize(pty, s.rows, s.cols);
    EXPECT_TRUE(WaitFor(pty, [&](const Pty& p) { return static_cast<bool>(ShowsWindow(p, editing, s.top, s.left)); },
                        3000))
        << "editing at " << s.cols << "x" << s.rows << ": " << ShowsWindow(pty, editing, s.top, s.left).message();
  }
  TypeKey(pty, FunctionKey(10), VTERM_MOD_CTRL);
  ASSERT_TRUE(WaitForResults(pty));
  Items items{"", "abc", "", "", credit, "", "", ""};
  ExpectedScreen results = ResultsPage(items);
  for (const Stage& s : stages) {
    Resize(pty, s.rows, s.cols);
    EXPECT_TRUE(WaitFor(pty, [&](const Pty& p) {
      return static_cast<bool>(ShowsWindow(p, results, s.resultsTop, s.resultsLeft));
    }, 3000)) << "results at " << s.cols << "x" << s.rows << ": "
              << ShowsWindow(pty, results, s.resultsTop, s.resultsLeft).message();
  }
  EXPECT_TRUE(pty.status.running);
  TypeText(pty, "x");
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(EndedWith(pty, "exit 0"));
  EXPECT_TRUE(TerminalRestored(pty));
}

}  // namespace
}  // namespace morvane::e2e
