// SPDX-License-Identifier: MIT
// morvane-form's answers and time: --output to what is not a regular file,
// no file left behind when no answers are written, --timeout for any
// positive time and over a check that runs, and a check that leaves a
// process behind holding its output.
#include "form_test_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace morvane::e2e {
namespace {

const std::vector<std::string> kOneField = {"--field", "a", "10", "A", "--value", "a", "x"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Answers to /dev/null, /dev/tty and a FIFO with a reader: written as to
// any file (only a regular file is emptied first).
TEST_F(FormTest, AnswersGoToADeviceOrAFifo) {
  ASSERT_NO_FATAL_FAILURE(StartShown(With(kOneField, {"--output", "/dev/null"})));
  TypeBytes(pty, "\r");
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(EndedWith(pty, "exit 0")) << pty.capturedStderr;
  EXPECT_EQ(pty.capturedStderr, "");

  Restart();
  ASSERT_NO_FATAL_FAILURE(StartShown(With(kOneField, {"--output", "/dev/tty"})));
  TypeBytes(pty, "\r");
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(EndedWith(pty, "exit 0")) << pty.capturedStderr;
  EXPECT_TRUE(TerminalRestored(pty));
  EXPECT_NE(pty.log.find("a='x'\r\n"), std::string::npos) << "after the restore, on the terminal";

  Restart();
  std::string dir = TempDir();
  std::string fifo = dir + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  pid_t reader = fork();
  if (reader == 0) {
    execl("/bin/sh", "sh", "-c", "cat \"$0\" >\"$0.read\"", fifo.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_NO_FATAL_FAILURE(StartShown(With(kOneField, {"--output", fifo})));
  TypeBytes(pty, "\r");
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(EndedWith(pty, "exit 0")) << pty.capturedStderr;
  int status = 0;
  waitpid(reader, &status, 0);
  EXPECT_EQ(ReadFile(fifo + ".read"), "a='x'\n");
}

// A missing --output file is made only when the answers are written: a
// cancel, a timeout or no terminal leaves none; a file already there is
// left as it was.
TEST_F(FormTest, NoAnswersNoOutputFile) {
  struct Case {
    const char* what;
    std::vector<std::string> extra;
    const char* keys;
    const char* ending;
    bool noTerminal = false;
  } cases[] = {
      {"Esc", {}, "\x1b", "exit 1"},
      {"the timeout", {"--timeout", "0.2"}, "", "exit 124"},
      {"no terminal", {}, "", "exit 3", true},
  };
  std::string dir = TempDir();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool existing : {false, true}) {
      Restart();
      std::string file = dir + "/answers";
      unlink(file.c_str());
      if (existing) WriteFile(file, "kept\n");
      PtyOptions options = ScriptOptions();
      options.noControllingTerminal = c.noTerminal;
      ASSERT_NO_FATAL_FAILURE(StartForm(With(With(kOneField, {"--output", file}), c.extra), options));
      if (!c.noTerminal) {
        ASSERT_TRUE(WaitForText(pty, 25, 1, "Enter: next field")) << ScreenDump(pty) << pty.capturedStderr;
        WaitQuiet(pty, 50);
      }
      TypeBytes(pty, c.keys);
      ASSERT_TRUE(WaitExit(pty));
      EXPECT_TRUE(EndedWith(pty, c.ending)) << pty.capturedStderr;
      if (existing) {
        EXPECT_EQ(ReadFile(file), "kept\n");
      } else {
        EXPECT_FALSE(Exists(file)) << "an empty output file was left";
      }
    }
  }
}

struct Mode {
  const char* name;
  std::vector<std::string> extra;
  bool line;
};
const Mode kModes[] = {{"screen", {}, false}, {"line", {"--line"}, true}};

bool WaitReady(FormTest& test, const Mode& mode) {
  if (mode.line) return test.WaitForLog("A: ");
  bool shown = WaitForText(test.pty, 25, 1, "Enter: next field");
  WaitQuiet(test.pty, 50);
  return shown;
}

// Any positive --timeout ends the form at once, in both modes.
TEST_F(FormTest, ATinyTimeoutEndsTheFormAtOnce) {
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    Restart();
    ASSERT_NO_FATAL_FAILURE(StartForm(With(With(kOneField, {"--timeout", "0.0000001"}), mode.extra), ScriptOptions()));
    ASSERT_TRUE(WaitExit(pty)) << ScreenDump(pty);
    EXPECT_TRUE(EndedWith(pty, "exit 124")) << pty.capturedStderr;
    EXPECT_EQ(pty.capturedStdout, "");
    if (!mode.line) {
      EXPECT_TRUE(TerminalRestored(pty));
    }
  }
}

// A check that would outlast the form's time is cut short by it, and the
// form ends as timed out: on leaving a field and on finishing, both modes.
TEST_F(FormTest, TheFormsTimeoutBoundsItsChecks) {
  struct Case {
    const char* what;
    bool twoFields;
  } cases[] = {{"finishing", false}, {"leaving a field", true}};
  std::string dir = TempDir();
  for (const Mode& mode : kModes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(mode.name) + ", " + c.what);
      Restart();
      std::string marker = dir + "/check-ended";
      unlink(marker.c_str());
      std::vector<std::string> args = {"--field", "a", "10", "A", "--timeout", "1", "--check",
                                       "a",       "sleep 3; touch " + marker};
      if (c.twoFields) args.insert(args.end(), {"--field", "b", "10", "B"});
      ASSERT_NO_FATAL_FAILURE(StartForm(With(args, mode.extra), ScriptOptions()));
      ASSERT_TRUE(WaitReady(*this, mode)) << ScreenDump(pty);
      TypeBytes(pty, "x\r");
      ASSERT_TRUE(WaitExit(pty)) << ScreenDump(pty);
      EXPECT_TRUE(EndedWith(pty, "exit 124")) << pty.capturedStderr;
      EXPECT_EQ(pty.capturedStdout, "") << "no answers after the time ran out";
      EXPECT_EQ(pty.capturedStderr, "morvane-form: timed out\n");
      usleep(100000);
      EXPECT_FALSE(Exists(marker)) << "the check ran on past the form's time";
    }
  }
}

// A check that leaves a background process holding its output: its
// result counts once the check itself has ended (its first line kept),
// not when the process lets go, long after.
TEST_F(FormTest, ACheckEndsWhenItsShellEnds) {
  ASSERT_NO_FATAL_FAILURE(StartShown({"--field", "a", "10", "A", "--check-timeout", "60", "--check", "a",
                                      "grep -q ok || { echo 'say ok'; sleep 60 & exit 1; }; sleep 60 &"}));
  TypeBytes(pty, "no\r");
  ASSERT_TRUE(WaitForText(pty, 24, 3, "say ok")) << ScreenDump(pty);
  TypeKey(pty, VTERM_KEY_HOME);
  TypeBytes(pty, "ok\r");
  ASSERT_TRUE(WaitExit(pty)) << ScreenDump(pty);
  EXPECT_TRUE(EndedWith(pty, "exit 0")) << pty.capturedStderr;
  EXPECT_EQ(pty.capturedStdout, "a='ok'\n");
}

}  // namespace
}  // namespace morvane::e2e
