// SPDX-License-Identifier: MIT
// The Windows build of the demonstration end to end, under wine: its
// console drawn on an 80x25 pseudo-terminal (wine's console does so when
// there is no display) read back through libvterm, and typed at as an
// xterm types, which wine's console turns into the key events the Windows
// back end reads. wine's console loses some background colours on the way
// (a light-grey foreground on another background comes out plain), so the
// checks here are of text, the cursor and the ending, not of colours.
#include "e2e_support.h"

namespace morvane::e2e {
namespace {

struct WineDemoTest : E2eTest {
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(StartProgram(pty, {MORVANE_WINE, MORVANE_WINDOWS_DEMO}, TestOptions(), &error)) << error;
    ASSERT_TRUE(WaitFor(pty, [](const Pty& p) {
      return RowText(p, 24, 5, 10) == "Ctrl End &" && CursorRow(p) == 3 && CursorCol(p) == 44;
    }, 30000)) << "no help page\n" << ScreenDump(pty);
    WaitQuiet(pty, 200);
  }
};

TEST_F(WineDemoTest, TypingARefusedCharacterCtrlF10AndAKeyToEnd) {
  EXPECT_NE(RowText(pty, 1).find("MORVANE"), std::string::npos) << ScreenDump(pty);
  // Field 1 takes digits and spaces only: the x is refused.
  TypeText(pty, "12");
  TypeText(pty, "x");
  TypeText(pty, "3");
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return RowText(p, 3, 44, 5) == "123  " && CursorCol(p) == 47; }))
      << ScreenDump(pty);
  TypeKey(pty, VTERM_KEY_DOWN);
  TypeText(pty, "Windows");
  ASSERT_TRUE(WaitForText(pty, 5, 50, "Windows")) << ScreenDump(pty);

  TypeKey(pty, FunctionKey(10), VTERM_MOD_CTRL);
  ASSERT_TRUE(WaitForText(pty, 25, 3, "Press any key to continue....")) << ScreenDump(pty);
  EXPECT_EQ(RowText(pty, 5, 2, 14), "item$(1) = 123") << ScreenDump(pty);
  EXPECT_EQ(RowText(pty, 6, 2, 18), "item$(2) = Windows");

  // The results page stays, moved up a line at most by the line break
  // that leaves the cursor below it.
  unsigned long scrolledBefore = pty.scrolledLines;
  TypeText(pty, "q");
  ASSERT_TRUE(WaitExit(pty, 30000)) << DescribeStatus(pty.status);
  EXPECT_TRUE(EndedWith(pty, "exit 0"));
  int shift = static_cast<int>(pty.scrolledLines - scrolledBefore);
  EXPECT_LE(shift, 1);
  EXPECT_EQ(RowText(pty, 5 - shift, 2, 14), "item$(1) = 123") << ScreenDump(pty);
  EXPECT_EQ(RowText(pty, 25 - shift, 3, 29), "Press any key to continue....");
  // The pty's settings as found and the cursor shown again. (wine's console
  // leaves its last colours set on the pty: that is its own affair.)
  EXPECT_EQ(TermiosDifference(pty.termiosBefore, ReadTermios(pty)), "");
  EXPECT_TRUE(pty.cursorVisible);
}

}  // namespace
}  // namespace morvane::e2e
