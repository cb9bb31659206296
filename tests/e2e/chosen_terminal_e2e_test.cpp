// SPDX-License-Identifier: MIT
// The console on a terminal the host chose (OpenConsoleOnPath "/dev/tty"),
// with standard input /dev/null and standard output a pipe: the page is
// drawn on the terminal, keys are read from it, every way out restores it,
// and the pipe receives the host's own lines and nothing else.
#include "e2e_support.h"

#include <csignal>

namespace morvane::e2e {
namespace {

struct ChosenTerminalTest : E2eTest {
  // The host on /dev/tty, its standard streams off the terminal.
  void StartOnTty(PtyOptions options = TestOptions()) {
    options.stdinIsTty = false;
    options.stdoutIsTty = false;
    options.captureStderr = true;
    std::string error;
    ASSERT_TRUE(StartProgram(pty, {MORVANE_CONSOLE_HOST, "--on", "/dev/tty"}, options, &error)) << error;
    ASSERT_TRUE(WaitForText(pty, 1, 1, "console host")) << ScreenDump(pty) << pty.capturedStderr;
    ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return p.cursorVisible; }));
    WaitQuiet(pty, 100);
  }
};

TEST_F(ChosenTerminalTest, DrawsAndReadsKeysThereAndLeavesStdoutToTheHost) {
  ASSERT_NO_FATAL_FAILURE(StartOnTty());
  TypeKey(pty, VTERM_KEY_RIGHT);
  ASSERT_TRUE(WaitForText(pty, 24, 1, "key 1: 0 77 ")) << ScreenDump(pty);
  TypeBytes(pty, "q");
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(EndedWith(pty, "exit 0"));
  EXPECT_TRUE(TerminalRestored(pty));
  EXPECT_EQ(pty.capturedStdout, "before\nafter\n") << "the pipe holds the host's lines alone";
  EXPECT_EQ(pty.capturedStderr, "");
}

// Every way out gives the terminal back, the modes (mouse reporting, the
// kitty protocol) popped: a signal, a crash, exit() without closing.
TEST_F(ChosenTerminalTest, EveryWayOutRestoresTheChosenTerminal) {
  struct Case {
    const char* name;
    const char* keys;  // typed after mouse reporting is switched on
    int sig;           // or sent
    const char* ending;
  } cases[] = {
      {"SIGTERM", "", SIGTERM, "signal 15"},
      {"SIGINT typed", "\x03", 0, "signal 2"},
      {"segmentation fault", "s", 0, "signal 11"},
      {"exit() without closing", "x", 0, "exit 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClosePty(pty);
    pty = Pty{};
    ASSERT_NO_FATAL_FAILURE(StartOnTty());
    TypeBytes(pty, "c");
    ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return p.mouse != 0; }));
    if (c.sig != 0) SendSignal(pty, c.sig);
    TypeBytes(pty, c.keys);
    ASSERT_TRUE(WaitExit(pty)) << DescribeStatus(pty.status);
    EXPECT_TRUE(EndedWith(pty, c.ending));
    EXPECT_TRUE(TerminalRestored(pty));
    EXPECT_EQ(pty.capturedStdout, "before\n");
  }
}

TEST_F(ChosenTerminalTest, CtrlZStopsAndResumeRepaints) {
  ASSERT_NO_FATAL_FAILURE(StartOnTty());
  TypeBytes(pty, "\x1a");
  ASSERT_TRUE(WaitStopped(pty)) << DescribeStatus(pty.status);
  WaitQuiet(pty, 100);
  EXPECT_TRUE(TerminalRestored(pty)) << "while stopped";
  WriteToScreen(pty, "\x1b[0m\x1b[H\x1b[2J$ fg\r\n");
  ResumeJob(pty);
  ASSERT_TRUE(WaitContinued(pty));
  ASSERT_TRUE(WaitForText(pty, 25, 1, "last row")) << "repainted\n" << ScreenDump(pty);
  TypeKey(pty, VTERM_KEY_LEFT);
  EXPECT_TRUE(WaitForText(pty, 24, 1, "key 1: 0 75 ")) << ScreenDump(pty);
  TypeBytes(pty, "q");
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(TerminalRestored(pty));
}

TEST_F(ChosenTerminalTest, HangUpIsInputLost) {
  PtyOptions options = TestOptions();
  options.forwardHangup = false;
  ASSERT_NO_FATAL_FAILURE(StartOnTty(options));
  HangUp(pty);
  ASSERT_TRUE(WaitExit(pty)) << DescribeStatus(pty.status);
  EXPECT_TRUE(EndedWith(pty, "exit 4"));
}

TEST_F(ChosenTerminalTest, APathThatIsNoTerminalIsOneLineAndNothingDrawn) {
  for (const char* path : {"/dev/null", "/nonexistent/tty"}) {
    SCOPED_TRACE(path);
    ClosePty(pty);
    pty = Pty{};
    PtyOptions options = TestOptions();
    options.stdoutIsTty = false;
    options.captureStderr = true;
    std::string error;
    ASSERT_TRUE(StartProgram(pty, {MORVANE_CONSOLE_HOST, "--on", path}, options, &error)) << error;
    ASSERT_TRUE(WaitExit(pty));
    EXPECT_TRUE(EndedWith(pty, "exit 2"));
    const std::string& err = pty.capturedStderr;
    EXPECT_TRUE(!err.empty() && err.find('\n') == err.size() - 1) << err;
    EXPECT_EQ(pty.log, "");
    EXPECT_EQ(pty.capturedStdout, "");
  }
}

}  // namespace
}  // namespace morvane::e2e
