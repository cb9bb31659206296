// SPDX-License-Identifier: MIT
// How morvane-form opens: --message shown until the first key, the cursor
// in the --start field, the fields before it passed by unchecked and
// checked on finishing; in the line mode the message and that field's
// prompt first.
#include "form_test_support.h"

#include <string>
#include <vector>

namespace morvane::e2e {
namespace {

const std::vector<std::string> kForm = {"--field",  "a",       "5",       "A", "--match", "a",       "^x",
                                        "A needs x", "--field", "b",       "5", "B",       "--field", "c",
                                        "5",        "C",       "--start", "c", "--message", "Check C"};

TEST_F(FormTest, TheFormOpensInTheStartFieldWithItsMessage) {
  ASSERT_NO_FATAL_FAILURE(StartShown(kForm));
  EXPECT_TRUE(WaitForText(pty, 24, 3, "Check C")) << ScreenDump(pty);
  EXPECT_EQ(CursorRow(pty), 5) << ScreenDump(pty);
  TypeBytes(pty, "9");
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return RowText(p, 24).find("Check C") == std::string::npos; }))
      << "the message goes with the first key\n"
      << ScreenDump(pty);
  EXPECT_EQ(CursorRow(pty), 5);
  TypeBytes(pty, kCtrlF10);
  ASSERT_TRUE(WaitForText(pty, 24, 3, "A needs x")) << "field a is checked on finishing\n" << ScreenDump(pty);
  EXPECT_EQ(CursorRow(pty), 3);
  TypeBytes(pty, "x" + kCtrlF10);
  ASSERT_TRUE(WaitExit(pty)) << ScreenDump(pty);
  EXPECT_TRUE(EndedWith(pty, "exit 0")) << pty.capturedStderr;
  EXPECT_EQ(pty.capturedStdout, "a='x'\nb=''\nc='9'\n");
}

TEST_F(FormTest, TheLineModeShowsTheMessageAndAsksTheStartFieldFirst) {
  std::vector<std::string> args = kForm;
  args.push_back("--line");
  ASSERT_NO_FATAL_FAILURE(StartForm(args, ScriptOptions()));
  ASSERT_TRUE(WaitForLog("Check C\r\nC: ")) << pty.log;
  TypeBytes(pty, "9\r");
  ASSERT_TRUE(WaitForLog("A: ")) << pty.log;
  TypeBytes(pty, "x\r");
  ASSERT_TRUE(WaitForLog("B: ")) << pty.log;
  TypeBytes(pty, "\r");
  ASSERT_TRUE(WaitExit(pty)) << pty.log;
  EXPECT_TRUE(EndedWith(pty, "exit 0")) << pty.capturedStderr;
  EXPECT_EQ(pty.capturedStdout, "a='x'\nb=''\nc='9'\n");
  EXPECT_NE(pty.log.find("C: 9\r\nA: x\r\nB: \r\n"), std::string::npos) << pty.log;
}

}  // namespace
}  // namespace morvane::e2e
