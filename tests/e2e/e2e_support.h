// SPDX-License-Identifier: MIT
// What the end-to-end tests share: a fixture that runs a program on the
// harness's terminal, and the checks made after every way out.
#pragma once

#include "vterm_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace morvane::e2e {

using namespace morvane::harness;

// Options for a program under test on a terminal of `rows` x `cols`.
// Sanitizers are told to leave fatal signals to the program, so a crash
// ends by its signal in every build.
PtyOptions TestOptions(int rows = 25, int cols = 80);

// The terminal is as the program found it: termios equal to the settings
// before the start, cursor shown in the default shape, auto-wrap on,
// bracketed paste, Alt-as-escape and mouse reporting off, the kitty
// keyboard protocol popped, colours reset, main screen; and on a terminal
// that saves private modes, the user's own (Alt-sends-escape, bracketed
// paste, mouse reporting on) restored.
::testing::AssertionResult TerminalRestored(const Pty& pty);

// The program ended as `expected` says ("exit 0", "signal 15", ...).
::testing::AssertionResult EndedWith(const Pty& pty, const std::string& expected);
std::string DescribeStatus(const ProcessStatus& status);

// Row `row` shows `text` (code page 437 bytes, one per cell) from `col` on,
// every cell in colours `fg` on `bg`.
::testing::AssertionResult ShowsText(const Pty& pty, int row, int col, std::string_view text,
                                     int fg, int bg);

struct E2eTest : ::testing::Test {
  Pty pty;
  void TearDown() override { ClosePty(pty); }
  void Start(const std::string& program, const PtyOptions& options = TestOptions()) {
    std::string error;
    ASSERT_TRUE(StartProgram(pty, {program}, options, &error)) << error;
  }
  // Started with stdin, stdout or both not a terminal, or with TERM=dumb,
  // `program` says why on one line of stderr, exits non-zero and writes no
  // escape sequence.
  void ExpectRefusalWithoutATerminal(const std::string& program);
};

}  // namespace morvane::e2e
