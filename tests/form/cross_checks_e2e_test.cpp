// SPDX-License-Identifier: MIT
// morvane-form's rules across fields end to end: --same (a password typed
// twice) and --form-check (a command that sees every answer on finishing).
#include "form_fixture.h"

#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

namespace morvane::e2e {
namespace {

using CrossChecks = FormScriptTest;

void ClearField(Pty& pty) { TypeKey(pty, FunctionKey(3), VTERM_MOD_CTRL); }

// The cursor settles on row `row` with `message` on the message line.
::testing::AssertionResult HeldWith(Pty& pty, int row, const std::string& message) {
  if (!WaitForText(pty, 24, 3, message)) return ::testing::AssertionFailure() << "no message\n" << ScreenDump(pty);
  WaitQuiet(pty, 80);
  if (CursorRow(pty) != row) {
    return ::testing::AssertionFailure() << "the cursor is on row " << CursorRow(pty) << "\n" << ScreenDump(pty);
  }
  return ::testing::AssertionSuccess();
}

bool OnRow(Pty& pty, int row) {
  return WaitFor(pty, [row](const Pty& p) { return CursorRow(p) == row; }) && WaitQuiet(pty, 80);
}

// A confirmation that differs keeps the user in it, whether finishing or
// leaving; neither field holds the user while the other is blank; a first
// field changed after the pair matched meets the rule again on finishing.
TEST_F(CrossChecks, AConfirmationThatDiffersKeepsTheUserInIt) {
  ASSERT_NO_FATAL_FAILURE(StartShown({"--field", "pw", "12", "Password", "--hidden", "pw", "--field", "pw2", "12",
                                      "Again", "--hidden", "pw2", "--same", "pw2", "pw", "The passwords differ"}));
  TypeBytes(pty, "abc\r");
  ASSERT_TRUE(OnRow(pty, 4)) << "the first field is left while the second is blank\n" << ScreenDump(pty);
  TypeBytes(pty, "abd\r");
  ASSERT_TRUE(HeldWith(pty, 4, "The passwords differ"));
  TypeKey(pty, VTERM_KEY_UP);
  ASSERT_TRUE(HeldWith(pty, 4, "The passwords differ")) << "leaving is refused too";
  ClearField(pty);
  TypeKey(pty, VTERM_KEY_UP);
  ASSERT_TRUE(OnRow(pty, 3)) << "a blank confirmation lets the user go back\n" << ScreenDump(pty);
  ClearField(pty);
  TypeBytes(pty, "xyz\rxyz");
  TypeKey(pty, VTERM_KEY_UP);
  ASSERT_TRUE(OnRow(pty, 3)) << "the pair matches\n" << ScreenDump(pty);
  ClearField(pty);
  TypeBytes(pty, kCtrlF10);
  ASSERT_TRUE(HeldWith(pty, 4, "The passwords differ")) << "the first field was changed after the match";
  TypeKey(pty, VTERM_KEY_UP);
  ASSERT_TRUE(OnRow(pty, 3)) << ScreenDump(pty);
  ASSERT_NO_FATAL_FAILURE(FinishWith("xyz" + kCtrlF10, "pw='xyz'\npw2='xyz'\n"));
  for (const char* secret : {"abc", "abd", "xyz"}) EXPECT_EQ(pty.log.find(secret), std::string::npos) << secret;
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// --form-check on finishing, every answer as JSON on its standard input: a
// first line "NAME: message" puts the cursor in NAME with the message,
// whichever field finishing started from; any other first line is shown as
// it is, the cursor where it was; exit 0 finishes.
TEST_F(CrossChecks, AFormCheckNamesTheFieldAtFault) {
  std::string dirTemplate = ::testing::TempDir() + "morvane-cross-XXXXXX";
  ASSERT_NE(mkdtemp(dirTemplate.data()), nullptr);
  std::string dir = dirTemplate;
  std::string seen = dir + "/seen";
  std::ofstream(dir + "/check.sh")
      << "answers=$(cat)\n"
         "printf '%s\\n' \"$answers\" >> '" << seen << "'\n"
         "case $answers in *'\"host\":\"ok\"'*) ;; *) echo 'host: No such host'; exit 1;; esac\n"
         "case $answers in *'\"user\":\"root\"'*) echo 'user: Not root'; exit 1;; esac\n"
         "case $answers in *'\"user\":\"who\"'*) echo 'who: knows'; exit 1;; esac\n";
  ASSERT_NO_FATAL_FAILURE(StartShown({"--field", "user", "10", "User", "--field", "host", "20", "Host",
                                      "--form-check", "sh '" + dir + "/check.sh'"}));
  TypeBytes(pty, "root" + kCtrlF10);
  ASSERT_TRUE(HeldWith(pty, 4, "No such host ")) << "finishing from the first field, the second named";
  TypeBytes(pty, "ok\r");
  ASSERT_TRUE(HeldWith(pty, 3, "Not root ")) << "finishing from the last field, the first named";
  TypeBytes(pty, kCtrlF10);
  ASSERT_TRUE(WaitFor(pty, [&](const Pty&) { return Lines(seen).size() == 3; }));
  ASSERT_TRUE(HeldWith(pty, 3, "Not root ")) << "finishing from the field named";
  ClearField(pty);
  TypeBytes(pty, "who");
  TypeKey(pty, VTERM_KEY_DOWN);
  ASSERT_TRUE(OnRow(pty, 4));
  TypeBytes(pty, kCtrlF10);
  ASSERT_TRUE(HeldWith(pty, 4, "who: knows")) << "no field of that name: the line as it is";
  TypeKey(pty, VTERM_KEY_UP);
  ClearField(pty);
  ASSERT_NO_FATAL_FAILURE(FinishWith("ann" + kCtrlF10, "user='ann'\nhost='ok'\n"));
  std::vector<std::string> got = Lines(seen);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0], "{\"user\":\"root\",\"host\":\"\"}");
  EXPECT_EQ(got[4], "{\"user\":\"ann\",\"host\":\"ok\"}");
}

// The line mode keeps the same rules: the paragraph and a field's help
// before its prompt, a pair that differs asked again from its first field
// (an empty answer keeping what was typed), the field the form check names
// asked again.
TEST_F(CrossChecks, TheLineModeKeepsTheRules) {
  ASSERT_NO_FATAL_FAILURE(StartForm({"--line", "--text", "Set a password\\nfor the web", "--field", "pw", "8",
                                     "Password", "--hidden", "pw", "--help", "pw", "Eight or more", "--field",
                                     "pw2", "8", "Again", "--hidden", "pw2", "--same", "pw2", "pw", "They differ",
                                     "--field", "host", "10", "Host", "--form-check",
                                     "grep -q '\"host\":\"ok\"' || { echo 'host: Not ok'; exit 1; }"},
                                    ScriptOptions()));
  auto shows = [&](const std::string& text) {
    return WaitFor(pty, [&](const Pty& p) { return p.log.find(text) != std::string::npos; });
  };
  ASSERT_TRUE(shows("Set a password\r\nfor the web\r\nEight or more\r\nPassword: ")) << pty.log;
  TypeBytes(pty, "abc\r");
  ASSERT_TRUE(shows("Again: ")) << pty.log;
  TypeBytes(pty, "abd\r");
  ASSERT_TRUE(shows("They differ\r\nEight or more\r\nPassword [unchanged if empty]: ")) << pty.log;
  TypeBytes(pty, "\r");
  ASSERT_TRUE(shows("Again [unchanged if empty]: ")) << pty.log;
  TypeBytes(pty, "abc\r");
  ASSERT_TRUE(shows("Host: ")) << pty.log;
  TypeBytes(pty, "no\r");
  ASSERT_TRUE(shows("Not ok\r\nHost [no]: ")) << pty.log;
  TypeBytes(pty, "ok\r");
  ASSERT_TRUE(WaitExit(pty)) << pty.log;
  EXPECT_TRUE(EndedWith(pty, "exit 0")) << pty.capturedStderr;
  EXPECT_EQ(pty.capturedStdout, "pw='abc'\npw2='abc'\nhost='ok'\n");
  EXPECT_EQ(pty.log.find("abc"), std::string::npos) << "a hidden answer was echoed";
}

}  // namespace
}  // namespace morvane::e2e
