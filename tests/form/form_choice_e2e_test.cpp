// SPDX-License-Identifier: MIT
// A choice field in morvane-form: stepped with Space, + and -, chosen by a
// first letter, --value choosing the starting one; in the line mode
// answered by name.
#include "form_test_support.h"

#include <string>
#include <vector>

namespace morvane::e2e {
namespace {

// The length of 1 gives way to the widest choice, "Later", so the field shows 5 cells. Starting on
// "No", the middle choice, leaves a neighbour on either side.
const std::vector<std::string> kForm = {"--field", "ok", "1", "Go on?", "--choice", "ok", "Yes|No|Later",
                                        "--value", "ok", "No"};

TEST_F(FormTest, AChoiceFieldIsSteppedAndChosenByLetter) {
  ASSERT_NO_FATAL_FAILURE(StartShown(kForm));
  int row = CursorRow(pty), col = CursorCol(pty);
  EXPECT_EQ(RowText(pty, row, col, 5), "No   ") << ScreenDump(pty);
  struct Step {
    const char* key;
    // The steps build on each other and wrap at both ends: from "No", Space gives "Later", + goes
    // round to "Yes", - goes back round to "Later", and - again gives "No". The letters then jump
    // in either case.
    const char* shown;
  } steps[] = {{" ", "Later"}, {"+", "Yes  "}, {"-", "Later"}, {"-", "No   "}, {"y", "Yes  "}, {"L", "Later"}};
  for (const Step& s : steps) {
    TypeBytes(pty, s.key);
    EXPECT_TRUE(WaitFor(pty, [&](const Pty& p) { return RowText(p, row, col, 5) == s.shown; }))
        << "after \"" << s.key << "\"\n"
        << ScreenDump(pty);
    EXPECT_EQ(CursorCol(pty), col) << "the cursor stays at the field's start";
  }
  TypeBytes(pty, "\r");
  ASSERT_TRUE(WaitExit(pty)) << ScreenDump(pty);
  EXPECT_TRUE(EndedWith(pty, "exit 0")) << pty.capturedStderr;
  EXPECT_EQ(pty.capturedStdout, "ok='Later'\n");
}

TEST_F(FormTest, TheLineModeAsksForAChoiceByName) {
  std::vector<std::string> args = kForm;
  args.push_back("--line");
  ASSERT_NO_FATAL_FAILURE(StartForm(args, ScriptOptions()));
  ASSERT_TRUE(WaitForLog("Go on? (Yes|No|Later) [No]: ")) << pty.log;
  TypeBytes(pty, "maybe\r");
  // The message and the new prompt are awaited as one text, since the first prompt is already in
  // the log and would match by itself.
  ASSERT_TRUE(WaitForLog("Choose one of Yes|No|Later.\r\nGo on? (Yes|No|Later) [No]: ")) << pty.log;
  // One letter is enough, as only "Later" starts with it; the answer comes out as the option is
  // spelled.
  TypeBytes(pty, "l\r");
  ASSERT_TRUE(WaitExit(pty)) << pty.log;
  EXPECT_TRUE(EndedWith(pty, "exit 0")) << pty.capturedStderr;
  EXPECT_EQ(pty.capturedStdout, "ok='Later'\n");
}

}  // namespace
}  // namespace morvane::e2e
