// SPDX-License-Identifier: MIT
// The Windows build of morvane-form end to end, under wine, typed at on an
// 80x25 pseudo-terminal. Its standard input is the pty (wine gives a
// console only to a program whose standard input is a terminal); the form
// itself opens CONIN$ and CONOUT$. wine's console draws on the pty only
// when standard output is the pty too: the tests that look at the page
// take the answers with --output, and those of the answers on a pipe, as a
// script takes them, type without looking (the console keeps keys typed
// before the form opens, and the form reads them).
#include "e2e_support.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace morvane::e2e {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `path` as wine names it: its drive Z: is the root of the file system.
std::string WinePath(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return "Z:" + path;
}

struct WineFormTest : E2eTest {
  std::string answersFile = ::testing::TempDir() + "/wine_form_answers";
  // Standard output a pipe (the page not drawn on the pty), or the pty.
  void StartForm(std::vector<std::string> args, bool outputOnPipe = true) {
    PtyOptions options = TestOptions();
    options.stdoutIsTty = !outputOnPipe;
    options.captureStderr = true;
    args.insert(args.begin(), {MORVANE_WINE, MORVANE_WINDOWS_FORM});
    std::string error;
    ASSERT_TRUE(StartProgram(pty, args, options, &error)) << error;
  }
  // Starts the form drawn on the pty, its answers going to `answersFile`,
  // and waits for its key hint at the foot of the page.
  void StartShown(std::vector<std::string> args) {
    std::remove(answersFile.c_str());
    args.insert(args.end(), {"--output", WinePath(answersFile)});
    ASSERT_NO_FATAL_FAILURE(StartForm(std::move(args), false));
    ASSERT_TRUE(WaitForText(pty, 25, 1, "Enter: next field", 30000)) << ScreenDump(pty) << pty.capturedStderr;
    WaitQuiet(pty, 100);
  }
  void ExpectEnded(const std::string& status, const std::string& answers, const std::string& stderrText = "") {
    ASSERT_TRUE(WaitExit(pty, 30000)) << ScreenDump(pty);
    EXPECT_TRUE(EndedWith(pty, status)) << pty.capturedStderr;
    EXPECT_EQ(pty.capturedStdout, answers);
    EXPECT_EQ(pty.capturedStderr, stderrText);
    // The pty's settings as found, and the cursor shown again.
    EXPECT_EQ(TermiosDifference(pty.termiosBefore, ReadTermios(pty)), "");
    EXPECT_TRUE(pty.cursorVisible);
  }
  void Restart() {
    ClosePty(pty);
    pty = Pty{};
  }
};

// The row that shows `text` from column `col` on, or 0.
int RowShowing(const Pty& pty, const std::string& text, int col = 1) {
  for (int row = 1; row <= 25; ++row) {
    if (RowText(pty, row, col, static_cast<int>(text.size())) == text) return row;
  }
  return 0;
}

// Typed in, moved on with Enter, a refused character, finished with
// Ctrl-F10: the sh lines, LF-ended as on POSIX, and the page taken down.
TEST_F(WineFormTest, AFormFinishedOnTheConsole) {
  ASSERT_NO_FATAL_FAILURE(StartShown({"--title", "Sign up", "--field", "name", "20", "Name", "--field", "age", "3",
                                      "Age", "--class", "age", "digits"}));
  EXPECT_TRUE(WaitForText(pty, 1, 37, "Sign up")) << ScreenDump(pty);
  TypeText(pty, "Ada");
  TypeKey(pty, VTERM_KEY_ENTER);
  TypeText(pty, "3x6");  // the x is refused
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return RowText(p, 4, 7, 3) == "36 " && CursorRow(p) == 4; }))
      << ScreenDump(pty);
  TypeKey(pty, FunctionKey(10), VTERM_MOD_CTRL);
  ASSERT_NO_FATAL_FAILURE(ExpectEnded("exit 0", ""));
  EXPECT_EQ(ReadFile(answersFile), "name='Ada'\nage='36'\n");
  EXPECT_EQ(RowShowing(pty, "Sign up", 37), 0) << "the page is taken down\n" << ScreenDump(pty);
}

// Esc cancels: status 1, no answers; with --print-on-cancel the starting
// answers still come on the pipe, with status 1.
TEST_F(WineFormTest, AFormCancelledWritesNothing) {
  ASSERT_NO_FATAL_FAILURE(StartShown({"--field", "name", "20", "Name", "--value", "name", "Ada"}));
  TypeKey(pty, VTERM_KEY_ESCAPE);
  ASSERT_NO_FATAL_FAILURE(ExpectEnded("exit 1", ""));
  EXPECT_EQ(ReadFile(answersFile), "");
  Restart();
  ASSERT_NO_FATAL_FAILURE(StartForm({"--field", "name", "20", "Name", "--value", "name", "Ada", "--print-on-cancel"}));
  TypeKey(pty, VTERM_KEY_ESCAPE);
  ASSERT_NO_FATAL_FAILURE(ExpectEnded("exit 1", "name='Ada'\n"));
}

// Each answer format on the pipe, byte for byte as on POSIX (no CR put
// before a LF), with a value beyond ASCII given on the command line and
// one typed.
TEST_F(WineFormTest, EveryFormatComesOnThePipeAsOnPosix) {
  struct Case {
    const char* format;
    std::string answers;
  };
  const std::string town = "M\xc3\xbcnchen";
  const Case cases[] = {
      {"sh", "town='" + town + "'\nn='42'\n"},
      {"json", "{\"status\":\"finished\",\"values\":{\"town\":\"" + town + "\",\"n\":\"42\"}}\n"},
      {"nul", std::string("town=") + town + '\0' + "n=42" + '\0'},
      {"lines", town + "\n42\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    Restart();
    ASSERT_NO_FATAL_FAILURE(StartForm({"--field", "town", "20", "Town", "--value", "town", town, "--field", "n",
                                       "2", "N", "--class", "n", "digits", "--format", c.format}));
    TypeKey(pty, VTERM_KEY_DOWN);
    TypeText(pty, "42");
    TypeKey(pty, FunctionKey(10), VTERM_MOD_CTRL);
    ASSERT_NO_FATAL_FAILURE(ExpectEnded("exit 0", c.answers));
  }
}

// A usage error is found before the console is touched (status 2),
// --timeout ends an untouched form with status 124, and Ctrl-C ends it
// with 130, as an interrupted command's status on POSIX.
TEST_F(WineFormTest, AUsageErrorATimeOutAndCtrlCEndWithTheirStatuses) {
  ASSERT_NO_FATAL_FAILURE(StartForm({"--field", "1bad", "3", "Code"}));
  ASSERT_NO_FATAL_FAILURE(ExpectEnded(
      "exit 2", "", "morvane-form: field name \"1bad\" is not a name ([A-Za-z_][A-Za-z0-9_]*)\n"));
  Restart();
  ASSERT_NO_FATAL_FAILURE(StartForm({"--field", "code", "3", "Code", "--timeout", "1"}));
  ASSERT_NO_FATAL_FAILURE(ExpectEnded("exit 124", "", "morvane-form: timed out\n"));
  Restart();
  ASSERT_NO_FATAL_FAILURE(StartShown({"--field", "code", "3", "Code"}));
  TypeText(pty, "12");
  TypeBytes(pty, "\x03");
  ASSERT_NO_FATAL_FAILURE(ExpectEnded("exit 130", ""));
  EXPECT_EQ(ReadFile(answersFile), "");
}

// The line mode: plain prompts on the console, the console's own line
// editing, a hidden field read with echo off; Ctrl-D on an empty line, the
// end of input, cancels. (Ctrl-Z, the console's own, would stop wine on
// the pty.)
TEST_F(WineFormTest, TheLineModeAsksEachFieldOnTheConsole) {
  std::remove(answersFile.c_str());
  ASSERT_NO_FATAL_FAILURE(StartForm({"--line", "--title", "Log in", "--field", "user", "10", "User", "--field",
                                     "pin", "6", "PIN", "--hidden", "pin", "--class", "pin", "digits", "--output",
                                     WinePath(answersFile)},
                                    false));
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return RowShowing(p, "User: ") > 0; }, 30000)) << ScreenDump(pty);
  TypeText(pty, "ada");
  TypeKey(pty, VTERM_KEY_ENTER);
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return RowShowing(p, "PIN: ") > 0; })) << ScreenDump(pty);
  TypeText(pty, "12x");
  TypeKey(pty, VTERM_KEY_ENTER);
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return RowShowing(p, "Only digits here.") > 0; })) << ScreenDump(pty);
  TypeText(pty, "1234");
  TypeKey(pty, VTERM_KEY_ENTER);
  ASSERT_NO_FATAL_FAILURE(ExpectEnded("exit 0", ""));
  EXPECT_EQ(ReadFile(answersFile), "user='ada'\npin='1234'\n");
  EXPECT_EQ(RowShowing(pty, "Log in"), 1) << ScreenDump(pty);
  EXPECT_EQ(pty.log.find("1234"), std::string::npos) << "the hidden text was echoed";

  Restart();
  ASSERT_NO_FATAL_FAILURE(StartForm({"--line", "--field", "user", "10", "User"}, false));
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return RowShowing(p, "User: ") > 0; }, 30000)) << ScreenDump(pty);
  // wine takes the pty out of its line discipline (where Ctrl-D would be
  // its end of file) only as the console is read.
  WaitQuiet(pty, 300);
  TypeBytes(pty, "\x04");
  ASSERT_NO_FATAL_FAILURE(ExpectEnded("exit 1", ""));
}

// A --check through cmd.exe, a batch file reading the text on its standard
// input (through `more`: wine's `set /p` drops the last character of a
// text that no line end follows): its first line is the refusal on the message line, the cursor
// stays, and the form finishes once the check passes.
TEST_F(WineFormTest, ACheckThroughCmdRefusesAValue) {
  std::string dir = ::testing::TempDir();
  std::string batch = dir + "/answer_check.cmd";
  std::ofstream(batch, std::ios::binary) << "@echo off\r\n"
                                            // all of standard input, with its line's end or without
                                            "for /f \"delims=\" %%a in ('more') do set v=%%a\r\n"
                                            "if \"%v%\"==\"42\" exit /b 0\r\n"
                                            "echo %v% is not the answer\r\n"
                                            "exit /b 3\r\n";
  ASSERT_NO_FATAL_FAILURE(StartShown({"--field", "answer", "4", "Answer", "--check", "answer", WinePath(batch)}));
  TypeText(pty, "41");
  TypeKey(pty, FunctionKey(10), VTERM_MOD_CTRL);
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return RowShowing(p, "41 is not the answer", 3) > 0; }, 30000))
      << ScreenDump(pty);
  EXPECT_EQ(CursorRow(pty), 3) << "the cursor stays in the field";
  TypeKey(pty, VTERM_KEY_BACKSPACE);
  TypeText(pty, "2");
  TypeKey(pty, FunctionKey(10), VTERM_MOD_CTRL);
  ASSERT_NO_FATAL_FAILURE(ExpectEnded("exit 0", ""));
  EXPECT_EQ(ReadFile(answersFile), "answer='42'\n");
}

// With no man(1) on Windows, --help is the manual, as text.
TEST_F(WineFormTest, HelpIsTheManual) {
  ASSERT_NO_FATAL_FAILURE(StartForm({"--help"}));
  ASSERT_TRUE(WaitExit(pty, 30000));
  EXPECT_TRUE(EndedWith(pty, "exit 0")) << pty.capturedStderr;
  EXPECT_EQ(pty.capturedStdout.rfind("NAME\n       morvane-form - ", 0), 0u) << pty.capturedStdout.substr(0, 200);
  for (const char* heading : {"\nSYNOPSIS\n", "\nEXIT STATUS\n", "       --check NAME COMMAND\n"}) {
    EXPECT_NE(pty.capturedStdout.find(heading), std::string::npos) << heading;
  }
  EXPECT_EQ(pty.capturedStdout.find('\r'), std::string::npos);
}

// --match in the C++ library's extended grammar, "." one character of a
// UTF-8 text; and a check still running at --check-timeout is killed with
// its job and refuses, the form going on.
TEST_F(WineFormTest, AMatchAndACheckOutOfTime) {
  std::string batch = ::testing::TempDir() + "/endless_check.cmd";
  std::ofstream(batch, std::ios::binary) << "@echo off\r\n:again\r\ngoto again\r\n";
  ASSERT_NO_FATAL_FAILURE(StartShown({"--field", "town", "10", "Town", "--match", "town", "^M.nchen$",
                                      "Only Munich", "--field", "code", "4", "Code", "--check", "code",
                                      WinePath(batch), "--check-timeout", "1"}));
  TypeText(pty, "Mnchen");
  TypeKey(pty, VTERM_KEY_ENTER);
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return RowShowing(p, "Only Munich", 3) > 0; })) << ScreenDump(pty);
  TypeKey(pty, VTERM_KEY_HOME);
  TypeText(pty, "M\xc3\xbcnchen");  // over the old text
  TypeKey(pty, VTERM_KEY_ENTER);
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return CursorRow(p) == 4; })) << "M\u00fcnchen matches\n" << ScreenDump(pty);
  TypeText(pty, "7");
  TypeKey(pty, VTERM_KEY_ENTER);
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return RowShowing(p, "the check took too long", 3) > 0; }, 10000))
      << ScreenDump(pty);
  EXPECT_EQ(CursorRow(pty), 4) << "the cursor stays in the field";
  TypeKey(pty, VTERM_KEY_ESCAPE);
  ASSERT_NO_FATAL_FAILURE(ExpectEnded("exit 1", ""));
}

}  // namespace
}  // namespace morvane::e2e
