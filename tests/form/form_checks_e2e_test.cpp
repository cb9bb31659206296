// SPDX-License-Identifier: MIT
// morvane-form's --check as a script writes one: the text read as a line,
// in both modes.
#include "form_test_support.h"

#include <string>
#include <vector>

namespace morvane::e2e {
namespace {

struct Mode {
  const char* name;
  std::vector<std::string> extra;
  bool line;
};
const Mode kModes[] = {{"screen", {}, false}, {"line", {"--line"}, true}};

// A check that reads the text with `read`, which needs the line's end: a
// refused number keeps the user in the field, an accepted one finishes.
TEST_F(FormTest, ACheckReadsTheTextAsALine) {
  const std::string check = "read p && [ \"$p\" -le 65535 ] || { echo \"not a port: $p\"; exit 1; }";
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    Restart();
    std::vector<std::string> args = {"--field", "port", "5", "Port", "--class", "port", "digits", "--check", "port",
                                     check};
    args.insert(args.end(), mode.extra.begin(), mode.extra.end());
    ASSERT_NO_FATAL_FAILURE(StartForm(args, ScriptOptions()));
    if (mode.line) {
      ASSERT_TRUE(WaitForLog("Port: ")) << pty.log;
      TypeBytes(pty, "70000\r");
      ASSERT_TRUE(WaitForLog("not a port: 70000\r\nPort: ")) << pty.log;
      TypeBytes(pty, "443\r");
    } else {
      ASSERT_TRUE(WaitForText(pty, 25, 1, "Enter: next field")) << ScreenDump(pty);
      WaitQuiet(pty, 50);
      TypeBytes(pty, "70000\r");
      ASSERT_TRUE(WaitForText(pty, 24, 3, "not a port: 70000")) << ScreenDump(pty);
      TypeKey(pty, FunctionKey(3), VTERM_MOD_CTRL);
      TypeBytes(pty, "443\r");
    }
    ASSERT_TRUE(WaitExit(pty)) << ScreenDump(pty);
    EXPECT_TRUE(EndedWith(pty, "exit 0")) << pty.capturedStderr;
    EXPECT_EQ(pty.capturedStdout, "port='443'\n");
  }
}

}  // namespace
}  // namespace morvane::e2e
