// SPDX-License-Identifier: MIT
#include "e2e_support.h"

#include <csignal>
#include <cstdlib>

namespace morvane::e2e {

PtyOptions TestOptions(int rows, int cols) {
  PtyOptions options;
  options.rows = rows;
  options.cols = cols;
  const char* asan = std::getenv("ASAN_OPTIONS");
  // The caller's own options are kept in front and ours follow, because the sanitizer lets the
  // last setting of a repeated option win. "detect_leaks=0" becomes
  // "detect_leaks=0:handle_segv=0:" and so on.
  std::string value = asan ? std::string(asan) + ":" : std::string();
  value += "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0";
  options.extraEnv.push_back("ASAN_OPTIONS=" + value);
  // The colours the tests expect are the palette's, whatever terminal the
  // tests themselves run in.
  for (const char* name : {"COLORTERM", "NO_COLOR", "MORVANE_COLORS"}) {
    options.extraEnv.push_back(std::string(name) + "=");
  }
  return options;
}

// EndedWith compares these strings literally, so their wording is part of the tests. A stopped
// process still counts as running, and the exit code and signal are looked at only once it is
// over.
std::string DescribeStatus(const ProcessStatus& s) {
  if (s.running) return s.stopped ? "stopped" : "running";
  if (s.exited) return "exit " + std::to_string(s.exitCode);
  return "signal " + std::to_string(s.signal);
}

::testing::AssertionResult EndedWith(const Pty& pty, const std::string& expected) {
  std::string got = DescribeStatus(pty.status);
  if (got == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "ended with " << got << ", expected " << expected;
}

::testing::AssertionResult TerminalRestored(const Pty& pty) {
  // Problems are collected instead of returning at the first, so one failure lists everything left
  // behind.
  std::string problems;
  std::string termios = TermiosDifference(pty.termiosBefore, ReadTermios(pty));
  if (!termios.empty()) problems += "termios differ: " + termios + "\n";
  // The modes are checked twice where possible: as traced from the recorded output, and as the
  // emulated terminal now holds them.
  ModeTrace modes = TraceModes(pty.log);
  if (!modes.cursorVisible || !pty.cursorVisible) problems += "cursor left hidden\n";
  // Style 0 asks for the terminal's default cursor, so only a positive one counts as left behind.
  if (modes.cursorStyle > 0) problems += "cursor shape left at DECSCUSR " + std::to_string(modes.cursorStyle) + "\n";
  if (pty.cursorShape != VTERM_PROP_CURSORSHAPE_BLOCK) problems += "cursor not in the default block shape\n";
  if (!modes.autoWrap) problems += "auto-wrap left off\n";
  if (modes.bracketedPaste) problems += "bracketed paste left on\n";
  if (modes.altSendsEscape) problems += "xterm Alt-sends-escape left on\n";
  if (modes.altScreen || pty.altScreen) problems += "left on the alternate screen\n";
  if (modes.mouseReporting != 0 || modes.mouseSgr || pty.mouse != 0) problems += "mouse reporting left on\n";
  if (modes.kittyKeysPushed != 0) problems += "kitty keyboard protocol left on\n";
  // A user's own modes (xterm with metaSendsEscape, a shell's bracketed
  // paste, a mouse mode) come back on a terminal that saves private modes.
  ModeTrace user;
  user.altSendsEscape = true;
  user.bracketedPaste = true;
  user.mouseReporting = 1000;
  user.mouseSgr = true;
  // The same output is traced again, now starting from the user's modes. A program that merely
  // switches mouse reporting off at the end passes the checks above but fails here, where 1000 has
  // to come back.
  ModeTrace back = TraceModes(pty.log, user);
  if (!back.altSendsEscape || !back.bracketedPaste || back.mouseReporting != 1000 || !back.mouseSgr || !back.autoWrap) {
    problems += "the user's saved modes not restored\n";
  }
  // The pen is what the next text would be drawn with; -1 is the only value accepted as reset for
  // either colour.
  if (PenForeground(pty) != -1 || PenBackground(pty) != -1) {
    problems += "colours not reset (pen " + std::to_string(PenForeground(pty)) + " on " +
                std::to_string(PenBackground(pty)) + ")\n";
  }
  if (problems.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << problems;
}

::testing::AssertionResult ShowsText(const Pty& pty, int row, int col, std::string_view text, int fg,
                                     int bg) {
  // One byte stands for one cell, so the text's size is also the number of columns to read.
  std::string bytes = RowBytes437(pty, row, col, static_cast<int>(text.size()));
  if (bytes != text) {
    return ::testing::AssertionFailure() << "row " << row << " col " << col << " shows \""
                                         << RowText(pty, row, col, static_cast<int>(text.size()))
                                         << "\", expected \"" << text << "\"\n"
                                         << ScreenDump(pty);
  }
  // Colours are compared only after the text matched, and the first wrong cell ends the check.
  for (int c = col; c < col + static_cast<int>(text.size()); ++c) {
    ScreenCell cell = CellAt(pty, row, c);
    if (cell.fg != fg || cell.bg != bg) {
      return ::testing::AssertionFailure() << "row " << row << " col " << c << " is " << cell.fg << " on "
                                           << cell.bg << ", expected " << fg << " on " << bg;
    }
  }
  return ::testing::AssertionSuccess();
}

void E2eTest::ExpectRefusalWithoutATerminal(const std::string& program) {
  struct Case {
    const char* name;
    bool stdinIsTty, stdoutIsTty;
    const char* term;
  } cases[] = {
      {"stdin not a terminal", false, true, "xterm-256color"},
      {"stdout not a terminal", true, false, "xterm-256color"},
      {"neither", false, false, "xterm-256color"},
      {"a terminal that cannot move the cursor", true, true, "dumb"},
  };
  // The cases share the fixture's terminal, so each run closes the previous one and starts from a
  // fresh Pty, with no log or status carried over. TearDown closes the last.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClosePty(pty);
    pty = Pty{};
    PtyOptions options = TestOptions();
    options.stdinIsTty = c.stdinIsTty;
    options.stdoutIsTty = c.stdoutIsTty;
    options.term = c.term;
    options.captureStderr = true;
    // A fatal failure inside Start returns only from Start. This wrapper also ends the loop,
    // instead of waiting for a program that never started.
    ASSERT_NO_FATAL_FAILURE(Start(program, options));
    ASSERT_TRUE(WaitExit(pty));
    // Death by a signal fails as well: the refusal must be an ordinary exit with a non-zero code.
    EXPECT_TRUE(pty.status.exited && pty.status.exitCode != 0) << DescribeStatus(pty.status);
    const std::string& err = pty.capturedStderr;
    // The first newline must be the last character, which means exactly one complete line. The
    // test for empty is needed, because on an empty text size() - 1 wraps round to npos, the same
    // value find returns, and the comparison would hold.
    EXPECT_TRUE(!err.empty() && err.find('\n') == err.size() - 1) << "one line: \"" << err << "\"";
    EXPECT_EQ(err.find('\x1b'), std::string::npos);
    EXPECT_EQ(pty.capturedStdout.find('\x1b'), std::string::npos);
    // Standard error is captured apart from the terminal, so the refusal message itself does not
    // appear in this log.
    EXPECT_EQ(pty.log, "") << "nothing written to the terminal";
    EXPECT_EQ(TermiosDifference(pty.termiosBefore, ReadTermios(pty)), "");
  }
}

}  // namespace morvane::e2e
