// SPDX-License-Identifier: MIT
// A fixture for morvane-form on a pseudo-terminal as a script runs it:
// standard input /dev/null, standard output a pipe, standard error
// captured, a UTF-8 locale.
#pragma once

#include "e2e_support.h"

#include <string>
#include <vector>

namespace morvane::e2e {

inline const std::string kCtrlF10 = "\x1b[21;5~";

struct FormScriptTest : E2eTest {
  PtyOptions ScriptOptions(int rows = 25) {
    PtyOptions options = TestOptions(rows);
    options.stdinIsTty = false;
    options.stdoutIsTty = false;
    options.captureStderr = true;
    options.extraEnv.push_back("LC_ALL=C.UTF-8");
    options.extraEnv.push_back("ACCESSIBLE=");
    return options;
  }
  void StartForm(std::vector<std::string> args, const PtyOptions& options) {
    args.insert(args.begin(), MORVANE_FORM);
    std::string error;
    ASSERT_TRUE(StartProgram(pty, args, options, &error)) << error;
  }
  // Starts the form on a terminal of `rows` rows and waits for its key
  // hint on the row given.
  void StartShown(std::vector<std::string> args, int rows = 25, int hintRow = 25) {
    ASSERT_NO_FATAL_FAILURE(StartForm(std::move(args), ScriptOptions(rows)));
    ASSERT_TRUE(WaitForText(pty, hintRow, 1, "Enter: next field")) << ScreenDump(pty) << pty.capturedStderr;
    WaitQuiet(pty, 50);
  }
  // Ends the form with `keys` and expects `answers` on the pipe.
  void FinishWith(const std::string& keys, const std::string& answers) {
    TypeBytes(pty, keys);
    ASSERT_TRUE(WaitExit(pty)) << ScreenDump(pty);
    EXPECT_TRUE(EndedWith(pty, "exit 0")) << pty.capturedStderr;
    EXPECT_EQ(pty.capturedStdout, answers);
    EXPECT_TRUE(TerminalRestored(pty));
  }
  void Restart() {
    ClosePty(pty);
    pty = Pty{};
  }
};

}  // namespace morvane::e2e
