// SPDX-License-Identifier: MIT
// morvane-form's --check as a script writes one: the text read as a line,
// in both modes, and a sign on the screen while a slow one runs.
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

// A check still running after 200 ms shows "Checking…" on the message
// line until it ends: then the refusal takes its place, or, when it
// passed, the line is empty again. A quick check shows nothing.
TEST_F(FormTest, ASlowCheckShowsThatItRuns) {
  struct Case {
    const char* what;
    const char* check;
    bool slow;
    const char* after;  // on the message line once it ended
  } cases[] = {
      {"slow, passed", "sleep 0.8", true, ""},
      {"slow, refused", "sleep 0.8; echo 'not that'; exit 1", true, "not that"},
      {"quick", "true", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    ASSERT_NO_FATAL_FAILURE(StartShown({"--field", "a", "5", "A", "--check", "a", c.check, "--field", "b", "5", "B"}));
    TypeBytes(pty, "x\r");
    if (c.slow) {
      EXPECT_TRUE(WaitForText(pty, 24, 3, "Checking\u2026", 700)) << ScreenDump(pty);
      EXPECT_EQ(CursorRow(pty), 3) << "the cursor stays in the field";
    }
    bool refused = *c.after != '\0';
    ASSERT_TRUE(WaitFor(pty, [&](const Pty& p) {
      return CursorRow(p) == (refused ? 3 : 4) && RowText(p, 24).find("Checking") == std::string::npos;
    })) << ScreenDump(pty);
    WaitQuiet(pty, 50);
    std::string messageLine = RowText(pty, 24);
    messageLine.erase(messageLine.find_last_not_of(' ') + 1);
    messageLine.erase(0, messageLine.find_first_not_of(' '));
    EXPECT_EQ(messageLine, c.after) << ScreenDump(pty);
    if (!c.slow) {
      EXPECT_EQ(pty.log.find("Checking"), std::string::npos);
    }
    TypeBytes(pty, "\x1b");
    ASSERT_TRUE(WaitExit(pty));
  }
}

}  // namespace
}  // namespace morvane::e2e
