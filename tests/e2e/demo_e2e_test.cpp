// SPDX-License-Identifier: MIT
// The demonstration end to end: the built program on an 80x25
// pseudo-terminal, typed at as an xterm types, read back through libvterm.
#include "demo_support.h"

#include <morvane/version.h>

namespace morvane::e2e {
namespace {

using Items = std::array<std::string, 8>;

struct DemoTest : E2eTest {
  std::string credit;

  void SetUp() override {
    ASSERT_TRUE(StartDemo(pty));
    credit = CreditTextShown(pty);
  }

  void Enter(int times = 1) {
    for (int i = 0; i < times; ++i) TypeKey(pty, VTERM_KEY_ENTER);
  }

  // The results page is up: a key ends the program with 0 and the terminal
  // as it was, the results page left on the screen above the cursor.
  void PressKeyAndExpectCleanEnd(const Items& items) {
    unsigned long scrolledBefore = pty.scrolledLines;
    TypeText(pty, "x");
    ASSERT_TRUE(WaitExit(pty)) << DescribeStatus(pty.status);
    EXPECT_TRUE(EndedWith(pty, "exit 0"));
    EXPECT_TRUE(TerminalRestored(pty));
    int shift = static_cast<int>(pty.scrolledLines - scrolledBefore);
    EXPECT_LE(shift, 1);
    EXPECT_TRUE(ShowsScreen(pty, ResultsPage(items), shift));
  }
};

TEST_F(DemoTest, HelpPageCellByCell) {
  EXPECT_EQ(credit.size(), 35u);
  EXPECT_NE(credit.front(), ' ') << "the credit text fills its 35 cells";
  EXPECT_NE(credit.back(), ' ');
  for (char c : credit) EXPECT_TRUE(c >= 32 && c < 127) << "credit text: \"" << credit << "\"";
  EXPECT_TRUE(ShowsScreen(pty, HelpPage(credit)));
  EXPECT_TRUE(pty.cursorVisible);
  EXPECT_EQ(CursorRow(pty), 3);
  EXPECT_EQ(CursorCol(pty), 44);
  EXPECT_EQ(pty.scrolledLines, 0u);
  EXPECT_EQ(pty.bellCount, 0u);
}

TEST_F(DemoTest, EnterThroughEveryFieldListsTheTexts) {
  for (int n = 2; n <= 8; ++n) {
    Enter();
    const SampleField& f = kDemoFields[n - 1];
    ASSERT_TRUE(WaitFor(pty, [&](const Pty& p) { return CursorRow(p) == f.row && CursorCol(p) == f.col; }))
        << "Enter moves to field " << n << "; cursor at " << CursorRow(pty) << "," << CursorCol(pty);
  }
  Enter();
  ASSERT_TRUE(WaitForResults(pty)) << ScreenDump(pty);
  Items items{"", "", "", "", credit, "", "", ""};
  EXPECT_TRUE(ShowsScreen(pty, ResultsPage(items)));
  EXPECT_FALSE(pty.cursorVisible) << "finishing hides the cursor";
  ASSERT_NO_FATAL_FAILURE(PressKeyAndExpectCleanEnd(items));
}

TEST_F(DemoTest, TypingAndEditingInSeveralFields) {
  auto bells = [&](unsigned long n) {
    return WaitFor(pty, [n](const Pty& p) { return p.bellCount == n; });
  };
  // Field 1, digits and space: the letter is refused with the bell.
  TypeText(pty, "12a");
  ASSERT_TRUE(bells(1));
  Enter();
  // Field 2: "Hello", then Home and "Oh " in insert mode.
  TypeText(pty, "Hello");
  TypeKey(pty, VTERM_KEY_HOME);
  auto thin = std::make_pair(pty.cursorShape, pty.cursorBlink);
  TypeKey(pty, VTERM_KEY_INS);
  ASSERT_TRUE(WaitFor(pty, [&](const Pty& p) { return std::make_pair(p.cursorShape, p.cursorBlink) != thin; }))
      << "insert mode shows another cursor shape";
  TypeText(pty, "Oh ");
  TypeKey(pty, VTERM_KEY_INS);
  ASSERT_TRUE(WaitFor(pty, [&](const Pty& p) { return std::make_pair(p.cursorShape, p.cursorBlink) == thin; }));
  Enter();
  // Field 3, numeric: minus, one, full stop, five; e and plus refused, a
  // bell each even when typed in one burst.
  TypeText(pty, "-1.5e+");
  ASSERT_TRUE(bells(3)) << "bells: " << pty.bellCount;
  Enter();
  // Field 4 refuses Esc: the bell, and editing goes on in the same place.
  TypeText(pty, "abc");
  ASSERT_TRUE(WaitForText(pty, 9, 45, "abc"));
  TypeKey(pty, VTERM_KEY_ESCAPE);
  ASSERT_TRUE(bells(4));
  EXPECT_EQ(CursorCol(pty), 48);
  TypeText(pty, "d");
  ASSERT_TRUE(WaitForText(pty, 9, 45, "abcd"));
  Enter();
  // Field 5: copy the credit text, clear the field, type anew.
  TypeKey(pty, FunctionKey(4), VTERM_MOD_CTRL);
  TypeKey(pty, FunctionKey(3), VTERM_MOD_CTRL);
  TypeText(pty, "new");
  Enter();
  // Field 6, length 1: every character replaces the one before.
  TypeText(pty, "xyz");
  Enter();
  // Field 7: paste the copied credit text.
  TypeKey(pty, FunctionKey(5), VTERM_MOD_CTRL);
  Enter();
  // Field 8: Backspace takes back a typo; then finish.
  TypeText(pty, "enx");
  TypeKey(pty, VTERM_KEY_BACKSPACE);
  TypeText(pty, "d");
  Enter();
  ASSERT_TRUE(WaitForResults(pty)) << ScreenDump(pty);
  Items items{"12", "Oh Hello", "-1.5", "abcd", "new", "z", credit, "end"};
  EXPECT_TRUE(ShowsScreen(pty, ResultsPage(items)));
  EXPECT_EQ(pty.bellCount, 4u);
  ASSERT_NO_FATAL_FAILURE(PressKeyAndExpectCleanEnd(items));
}

TEST_F(DemoTest, EscInAnotherFieldEndsAtOnceWithTheCursorShown) {
  TypeText(pty, "7");
  ASSERT_TRUE(WaitForText(pty, 3, 44, "7"));
  TypeKey(pty, VTERM_KEY_DOWN);
  TypeText(pty, "hi");
  ASSERT_TRUE(WaitForText(pty, 5, 50, "hi"));
  TypeKey(pty, VTERM_KEY_ESCAPE);
  ASSERT_TRUE(WaitForResults(pty)) << ScreenDump(pty);
  // Untrimmed texts are padded with spaces, which look like the page: what
  // shows is that no clean-up ran, so the cursor is still visible.
  Items items{"7", "hi", "", "", credit, "", "", ""};
  EXPECT_TRUE(ShowsScreen(pty, ResultsPage(items)));
  EXPECT_EQ(pty.bellCount, 0u);
  EXPECT_TRUE(pty.cursorVisible) << "after Esc the cursor stays as the editor left it";
  EXPECT_EQ(CursorRow(pty), 25);
  EXPECT_EQ(CursorCol(pty), 32) << "just after \"Press any key to continue....\"";
  ASSERT_NO_FATAL_FAILURE(PressKeyAndExpectCleanEnd(items));
}

TEST_F(DemoTest, MovingBetweenFieldsRedrawsNothingAndPgDnGoesToField8) {
  TypeKey(pty, VTERM_KEY_PAGEDOWN);
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return CursorRow(p) == 17 && CursorCol(p) == 5; }));
  TypeKey(pty, VTERM_KEY_UP);
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return CursorRow(p) == 15 && CursorCol(p) == 24; }));
  TypeKey(pty, VTERM_KEY_PAGEUP);
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return CursorRow(p) == 3 && CursorCol(p) == 44; }));
  TypeKey(pty, VTERM_KEY_END, VTERM_MOD_CTRL);
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return CursorRow(p) == 3 && CursorCol(p) == 48; }));
  WaitQuiet(pty, 100);
  EXPECT_TRUE(ShowsScreen(pty, HelpPage(credit)));
  TypeKey(pty, FunctionKey(10), VTERM_MOD_CTRL);
  ASSERT_TRUE(WaitForResults(pty));
  Items items{"", "", "", "", credit, "", "", ""};
  EXPECT_TRUE(ShowsScreen(pty, ResultsPage(items)));
  ASSERT_NO_FATAL_FAILURE(PressKeyAndExpectCleanEnd(items));
}

// A click, reported as the terminal reports it once the demo has asked:
// field 5 at its tenth cell takes the cursor there, and typing goes on from
// that cell.
TEST_F(DemoTest, AClickOnField5AtItsTenthCellPutsTheCursorThere) {
  ASSERT_NE(pty.mouse, 0) << "the demo asks for mouse reports";
  Click(pty, 11, 39);
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return CursorRow(p) == 11 && CursorCol(p) == 39; }))
      << "cursor at " << CursorRow(pty) << "," << CursorCol(pty);
  TypeText(pty, "Z");
  TypeKey(pty, FunctionKey(10), VTERM_MOD_CTRL);
  ASSERT_TRUE(WaitForResults(pty));
  std::string edited = credit;
  edited[9] = 'Z';
  Items items{"", "", "", "", edited, "", "", ""};
  EXPECT_TRUE(ShowsScreen(pty, ResultsPage(items)));
  ASSERT_NO_FATAL_FAILURE(PressKeyAndExpectCleanEnd(items));
}

// --help and --version answer on standard output and end with 0, drawing
// nothing and leaving the terminal alone.
TEST(DemoArguments, HelpAndVersionPrintOnStandardOutput) {
  struct Case {
    const char* arg;
    std::string shows;
  };
  for (const Case& c : {Case{"--help", "usage: morvane-demo [--utf8]\r\n"
                                       "       morvane-demo --help | --version\r\n"},
                        Case{"--version", std::string("morvane-demo ") + MORVANE_VERSION_STRING + "\r\n"}}) {
    Pty pty;
    PtyOptions options = TestOptions();
    options.captureStderr = true;
    std::string error;
    ASSERT_TRUE(StartProgram(pty, {MORVANE_DEMO, c.arg}, options, &error)) << error;
    ASSERT_TRUE(WaitExit(pty));
    EXPECT_TRUE(EndedWith(pty, "exit 0")) << c.arg;
    EXPECT_EQ(pty.log.substr(0, c.shows.size()), c.shows) << c.arg;
    EXPECT_EQ(pty.capturedStderr, "") << c.arg;
    EXPECT_EQ(pty.log.find('\x1b'), std::string::npos) << c.arg << ": nothing drawn";
    ClosePty(pty);
  }
}

}  // namespace
}  // namespace morvane::e2e
