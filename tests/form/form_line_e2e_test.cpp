// SPDX-License-Identifier: MIT
// morvane-form's line mode and the terminal: a stop and `fg` in a real
// job-control shell, signals sent with `kill`, and a terminal the caller
// left in another state. Each way out leaves the caller's settings.
#include "form_test_support.h"

#include <signal.h>
#include <termios.h>

#include <cstdio>
#include <string>
#include <vector>

namespace morvane::e2e {
namespace {

constexpr char kSecret[] = "Qz7kXw3pLm";

bool EchoOn(const Pty& pty) { return (ReadTermios(pty).c_lflag & ECHO) != 0; }

// Ctrl-Z at a hidden prompt, then `fg`, in an interactive bash and dash:
// while the form is stopped the shell has its terminal as it was (echo
// on), and after `fg` the prompt shows again with echo off, so the secret
// typed then is never echoed. (bash puts its own settings back when a job
// stops, dash does not.)
TEST_F(FormTest, AHiddenPromptStoppedAndBroughtBackKeepsItsSecret) {
  const std::vector<std::vector<std::string>> shells = {{"/bin/bash", "--norc", "--noprofile", "-i"},
                                                        {"/bin/dash", "-i"}};
  for (const std::vector<std::string>& shell : shells) {
    SCOPED_TRACE(shell[0]);
    Restart();
    std::string answers = TempDir() + "/answers";
    PtyOptions options = TestOptions();
    options.extraEnv.insert(options.extraEnv.end(), {"PS1=$ ", "ENV=", "LC_ALL=C.UTF-8", "ACCESSIBLE="});
    std::string error;
    ASSERT_TRUE(StartProgram(pty, shell, options, &error)) << error;
    ASSERT_TRUE(WaitForLog("$ ")) << ScreenDump(pty);
    TypeBytes(pty, std::string(MORVANE_FORM) + " --line --field pw 12 PIN --hidden pw >" + answers + "\r");
    ASSERT_TRUE(WaitForLog("PIN: ")) << ScreenDump(pty);
    EXPECT_FALSE(EchoOn(pty));

    TypeBytes(pty, "\x1a");
    ASSERT_TRUE(WaitForLog("$ ", 2)) << ScreenDump(pty);
    WaitQuiet(pty, 100);
    // bash's line editor owns the terminal at its prompt; dash reads lines
    // with the terminal's own echo.
    if (shell[0] == "/bin/dash") {
      EXPECT_TRUE(EchoOn(pty)) << "the shell was left with echo off";
    }

    TypeBytes(pty, "fg\r");
    ASSERT_TRUE(WaitForLog("PIN: ", 2)) << "the prompt is shown again\n" << ScreenDump(pty);
    EXPECT_FALSE(EchoOn(pty));
    TypeBytes(pty, std::string(kSecret) + "\r");
    ASSERT_TRUE(WaitForLog("$ ", 3)) << ScreenDump(pty);
    EXPECT_EQ(ReadFile(answers), std::string("pw='") + kSecret + "'\n");
    EXPECT_EQ(pty.log.find(kSecret), std::string::npos) << "the hidden text was echoed";
    TypeBytes(pty, "exit\r");
    EXPECT_TRUE(WaitExit(pty));
  }
}

// Any signal whose default action ends the program, sent with `kill` at a
// hidden prompt, ends the form by that signal with the terminal as the
// caller had it; SIGHUP too, while the terminal is still there. A hang-up
// that takes the terminal away is "the terminal was lost" (status 4).
TEST_F(FormTest, TheLineModeEndsBySignalWithTheTerminalAsFound) {
  const std::vector<std::string> form = {"--line", "--field", "pw", "8", "PIN", "--hidden", "pw"};
  for (int sig : {SIGHUP, SIGUSR1, SIGALRM, SIGPIPE, SIGTERM, SIGINT, SIGUSR2, SIGRTMIN}) {
    SCOPED_TRACE(sig);
    Restart();
    ASSERT_NO_FATAL_FAILURE(StartForm(form, ScriptOptions()));
    ASSERT_TRUE(WaitForLog("PIN: "));
    SendSignal(pty, sig);
    ASSERT_TRUE(WaitExit(pty));
    EXPECT_TRUE(EndedWith(pty, "signal " + std::to_string(sig))) << pty.capturedStderr;
    EXPECT_EQ(TermiosDifference(pty.termiosBefore, ReadTermios(pty)), "");
    EXPECT_EQ(pty.capturedStderr, "");
  }

  Restart();
  ASSERT_NO_FATAL_FAILURE(StartForm(form, ScriptOptions()));
  ASSERT_TRUE(WaitForLog("PIN: "));
  HangUp(pty);
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(EndedWith(pty, "exit 4"));
  EXPECT_EQ(pty.capturedStderr, "morvane-form: the terminal was lost\n");
}

// The settings `stty -g` printed: input, output, control and local flags.
bool ParseStty(const std::string& text, termios& out) {
  unsigned i = 0, o = 0, c = 0, l = 0;
  if (std::sscanf(text.c_str(), "%x:%x:%x:%x", &i, &o, &c, &l) != 4) return false;
  out.c_iflag = i;
  out.c_oflag = o;
  out.c_cflag = c;
  out.c_lflag = l;
  return true;
}

// A terminal left raw, or without line editing, by the caller: the line
// mode reads one answer per line (Enter sending CR; two answers typed at
// once), and gives the caller's settings back.
TEST_F(FormTest, TheLineModeWorksOnATerminalLeftInAnotherState) {
  struct Case {
    const char* stty;
    const char* typed;  // both answers in one write
  } cases[] = {{"raw", "one\rtwo\r"}, {"-icanon", "one\rtwo\r"}, {"-icanon -icrnl", "one\ntwo\n"},
               {"-echo", "one\rtwo\r"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stty);
    Restart();
    std::string settings = TempDir() + "/settings";
    ASSERT_NO_FATAL_FAILURE(StartFormAfter(std::string("stty ") + c.stty + " </dev/tty && stty -g </dev/tty >" + settings,
                                           {"--line", "--field", "a", "5", "A", "--field", "b", "5", "B"},
                                           ScriptOptions()));
    ASSERT_TRUE(WaitForLog("A: ")) << ScreenDump(pty);
    termios caller{};
    ASSERT_TRUE(ParseStty(ReadFile(settings), caller)) << ReadFile(settings);
    TypeBytes(pty, c.typed);
    ASSERT_TRUE(WaitExit(pty)) << ScreenDump(pty);
    EXPECT_TRUE(EndedWith(pty, "exit 0")) << pty.capturedStderr;
    EXPECT_EQ(pty.capturedStdout, "a='one'\nb='two'\n");
    EXPECT_NE(pty.log.find("one"), std::string::npos) << "a visible answer is echoed";
    termios after = ReadTermios(pty);
    EXPECT_EQ(after.c_iflag, caller.c_iflag);
    EXPECT_EQ(after.c_oflag, caller.c_oflag);
    EXPECT_EQ(after.c_lflag, caller.c_lflag);
  }
}

}  // namespace
}  // namespace morvane::e2e
