// SPDX-License-Identifier: MIT
// The terminal layer on a real pseudo-terminal: a child process takes the
// terminal, the parent watches its settings, signals it and reads what it
// wrote. The child reports through a pipe, one line per fact.
#include "console/posix/terminal.h"

#include <morvane/console.h>
#include "emulator.h"
#include "pty_child.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace morvane {
namespace {

using detail::TerminalClose;
using detail::TerminalOpen;
using detail::TerminalRead;
using detail::TerminalSetMouseReporting;
using detail::TerminalSize;
using detail::TerminalTakeRepaint;
using detail::TerminalWrite;
using test::Child;
using test::CheckRaw;
using test::Difference;
using test::Finish;
using test::kWaitMs;
using test::ReadSome;
using test::Say;
using test::SettingsOf;
using test::Start;
using test::WaitForLine;

// Opens the terminal in the child and reports either the reason for a failure or the verdict of
// CheckRaw. That verdict becomes the first line of the transcript, which is why the expected lines
// of callers begin with "raw". The result is 0 on success, and callers return 1 from the child's
// body otherwise.
int OpenOrSay(int report) {
  std::string error;
  if (!TerminalOpen(&error)) {
    Say(report, "open failed: " + error);
    return 1;
  }
  Say(report, CheckRaw());
  return 0;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The search moves on by one character, not by the length of `part`, so overlapping matches count
// too: "aa" is found twice in "aaa". The sequences counted here cannot overlap themselves.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The tests look for these as whole strings, so the order of the modes and the absence of anything
// between them are part of what is checked. The off string also shows the cursor, which has no
// counterpart in the on string.
const char kModesOn[] = "\x1b[?7l\x1b[?2004h\x1b[?1036h";
const char kModesOff[] = "\x1b[?25h\x1b[?7h\x1b[?2004l\x1b[?1036l";
// xterm's save and restore of the private modes we change.
const char kSaveModes[] = "\x1b[?7;1000;1006;1036;2004s";
// The list must be the same as in kSaveModes, or a mode would be restored that was never saved. It
// includes the two mouse modes, although those go on only when mouse reporting is asked for.
const char kRestoreModes[] = "\x1b[?7;1000;1006;1036;2004r";

// ---- Opening and closing -------------------------------------------------------

TEST(Terminal, OpenThenCloseLeavesTheSettingsAsFound) {
  Child child;
  // The lambda runs in the child process. A failed EXPECT there would be recorded only in the
  // child's copy of the test framework, so the child just reports facts and the parent does the
  // checking.
  Start(child, [](int report) {
    if (OpenOrSay(report) != 0) return 1;
    TerminalClose();
    TerminalClose();  // a second close does nothing
    Say(report, CheckRaw());
    return 0;
  });
  termios before = child.found;
  int status = Finish(child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << child.lines;
  // Four characters are "raw" and its newline, so only the report made right after the open is
  // compared. The settings check below covers the state after the close.
  EXPECT_EQ(child.lines.substr(0, 4), "raw\n") << child.lines;
  EXPECT_EQ(Difference(before, SettingsOf(child)), "");
  // The user's modes saved, ours on, then everything back, with the cursor
  // below the page (the line feed comes out as CR LF: output processing is
  // left as found).
  EXPECT_EQ(child.output.find(std::string(kSaveModes) + kModesOn), 0u) << child.output;
  EXPECT_TRUE(Contains(child.output, "\x1b[0m\x1b[25H\r\n")) << child.output;
  EXPECT_TRUE(Contains(child.output, "\x1b[0 q")) << child.output;
  EXPECT_TRUE(Contains(child.output, kModesOff)) << child.output;
  // Never the alternate screen, never a query.
  EXPECT_FALSE(Contains(child.output, "1049"));
  // These ask for the cursor position and the device attributes. A terminal answers them through
  // its input, where the answer would mix with typed keys.
  EXPECT_FALSE(Contains(child.output, "\x1b[6n"));
  EXPECT_FALSE(Contains(child.output, "\x1b[c"));
}

TEST(Terminal, ExitWithoutCloseRestoresToo) {
  Child child;
  Start(child, [](int report) {
    if (OpenOrSay(report) != 0) return 1;
    // No close is called, so the restore has to come from something that exit() runs. Status 3
    // differs from the 1 of a failed open, and it must come through the restore unchanged.
    exit(3);
  });
  termios before = child.found;
  int status = Finish(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
  EXPECT_EQ(Difference(before, SettingsOf(child)), "");
  EXPECT_TRUE(Contains(child.output, kModesOff)) << child.output;
}

TEST(Terminal, RefusesWhatIsNotATerminalAndWritesNothing) {
  struct Case {
    const char* name;
    bool stdinTty;
    const char* reason;
  } cases[] = {{"pipe input", false, "standard input"}, {"pipe output", true, "standard output"}};
  for (const Case& c : cases) {
    bool stdinTty = c.stdinTty;
    int outPipe[2];
    ASSERT_EQ(pipe(outPipe), 0);
    Child child;
    Start(child, [&](int report) {
      // Standard output is a pipe in both cases, so in the first one neither stream is a terminal
      // and the error must still name standard input.
      if (!stdinTty) dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
      dup2(outPipe[1], STDOUT_FILENO);
      std::string error;
      bool opened = TerminalOpen(&error);
      Say(report, opened ? "opened" : error);
      return 0;
    });
    // The parent's copy of the write end has to go, or the pipe would not reach its end once the
    // child is gone.
    close(outPipe[1]);
    Finish(child);
    std::string written;
    while (ReadSome(outPipe[0], written, 100)) {
    }
    close(outPipe[0]);
    EXPECT_TRUE(Contains(child.lines, c.reason)) << c.name << ": " << child.lines;
    EXPECT_EQ(written, "") << c.name;
    // `written` is what went to the redirected standard output, `child.output` what reached the
    // pseudo-terminal. A refused open may touch neither.
    EXPECT_EQ(child.output, "") << c.name;
  }
}

TEST(Terminal, TheCursorEndsBelowThePageOnEverySize) {
  // The page has 25 lines. With 30 rows there is a row 26 to move to, and the next byte is already
  // another escape, not a line feed. With 25 rows the cursor goes to the last row and a line feed
  // scrolls the page up by one. With 24 the target is cut to row 24, again with a line feed.
  struct Case {
    int rows;
    const char* move;
  } cases[] = {{30, "\x1b[0m\x1b[26H\x1b"}, {25, "\x1b[0m\x1b[25H\r\n"}, {24, "\x1b[0m\x1b[24H\r\n"}};
  for (const Case& c : cases) {
    Child child;
    Start(child, 
        [](int report) {
          if (OpenOrSay(report) != 0) return 1;
          TerminalClose();
          return 0;
        },
        c.rows, 80);
    Finish(child);
    EXPECT_TRUE(Contains(child.output, c.move)) << c.rows << " rows: " << child.output;
  }
}

// ---- Input -------------------------------------------------------------------

TEST(Terminal, ReadGivesBytesTimesOutAndSeesTheEnd) {
  Child child;
  Start(child, [](int report) {
    signal(SIGHUP, SIG_IGN);  // the host keeps going after a hang-up
    if (OpenOrSay(report) != 0) return 1;
    char buf[64];
    Say(report, "timeout " + std::to_string(TerminalRead(buf, sizeof buf, 20)));
    Say(report, "ready");
    std::string got;
    // The four bytes may arrive in pieces, so reads are joined until all are there. A timeout (0)
    // or an error (-1) ends the loop, so a lost byte shows up as a short "got" line and not as a
    // hang.
    while (got.size() < 4) {
      int n = TerminalRead(buf, sizeof buf, 1000);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    Say(report, "got " + got);
    int n = 0;
    // The parent hangs up only after it has seen the "got" line, so the first reads here may still
    // time out with 0. The loop goes on until a read is negative, for at most 100 tries of 100 ms.
    for (int tries = 0; tries < 100 && (n = TerminalRead(buf, sizeof buf, 100)) >= 0; ++tries) {
    }
    Say(report, "after hang-up " + std::to_string(n));
    TerminalClose();
    return 0;
  });
  ASSERT_TRUE(WaitForLine(child, "ready")) << child.lines;
  // Enter arrives as CR, Ctrl-S is not eaten as flow control.
  ASSERT_EQ(write(child.master, "a\r\x13z", 4), 4);
  ASSERT_TRUE(WaitForLine(child, "got a\r\x13z")) << child.lines;
  close(child.master);  // the terminal hangs up
  // `child.master` gets a valid descriptor again, so that later use of the field does not hit a
  // closed or reused number.
  child.master = open("/dev/null", O_RDONLY);
  Finish(child);
  EXPECT_TRUE(Contains(child.lines, "timeout 0\n")) << child.lines;
  EXPECT_TRUE(Contains(child.lines, "after hang-up -1\n")) << child.lines;
}

// ---- Signals -------------------------------------------------------------------

TEST(Terminal, AnEndingSignalRestoresThenEndsAsByDefault) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    Child child;
    Start(child, [](int report) {
      if (OpenOrSay(report) != 0) return 1;
      Say(report, "ready");
      // Nothing in the child ends this loop. If a handler restored the terminal and then merely
      // returned, the child would stay here.
      for (;;) pause();
    });
    termios before = child.found;
    ASSERT_TRUE(WaitForLine(child, "ready")) << child.lines;
    kill(child.pid, sig);
    int status = Finish(child);
    // The wait status must name the signal itself. A handler that restored the terminal and then
    // called exit() would fail here, and a shell would not see that the program was interrupted.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << strsignal(sig);
    EXPECT_EQ(Difference(before, SettingsOf(child)), "") << strsignal(sig);
    EXPECT_TRUE(Contains(child.output, kModesOff)) << strsignal(sig);
  }
}

TEST(Terminal, AFaultRestoresTheTerminalToo) {
  Child child;
  Start(child, [](int report) {
    if (OpenOrSay(report) != 0) return 1;
    abort();
  });
  termios before = child.found;
  int status = Finish(child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT);
  EXPECT_EQ(Difference(before, SettingsOf(child)), "");
  EXPECT_TRUE(Contains(child.output, kModesOff));
}

// A handler may only write a flag of this kind. The child sets its own copy after the fork, so the
// parent's stays 0 and does not leak into later tests.
volatile sig_atomic_t hostSawInterrupt = 0;
void HostInterruptHandler(int) { hostSawInterrupt = 1; }

TEST(Terminal, AHostHandlerRunsAndTheTerminalIsTakenBack) {
  Child child;
  Start(child, [](int report) {
    signal(SIGINT, HostInterruptHandler);
    if (OpenOrSay(report) != 0) return 1;
    Say(report, "ready");
    // The 50 ms limit matters: if the signal lands between the test of the flag and the read, the
    // read still returns soon and the flag is looked at again.
    char buf[16];
    while (!hostSawInterrupt) TerminalRead(buf, sizeof buf, 50);
    Say(report, "host handler ran");
    Say(report, CheckRaw());
    Say(report, TerminalTakeRepaint() ? "repaint" : "no repaint");
    TerminalClose();
    // Opening put the terminal's own handling in front of the host's handler, so the close has to
    // put the host's back. With a null new action, sigaction only reports the current one.
    struct sigaction now {};
    sigaction(SIGINT, nullptr, &now);
    Say(report, now.sa_handler == HostInterruptHandler ? "host handler back" : "handler lost");
    return 0;
  });
  ASSERT_TRUE(WaitForLine(child, "ready")) << child.lines;
  kill(child.pid, SIGINT);
  int status = Finish(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(child.lines, "raw\nready\nhost handler ran\nraw\nrepaint\nhost handler back\n");
}

// With consoleSettings.hostHandlersKeepTerminal a host's own handler runs
// with the terminal still raw and silent; what is typed meanwhile waits for
// the next key read. The terminal goes back only when the handler ends the
// program after all. Without the setting it goes back before the handler.
int handlerReport = -1;
// Set as the handler's last step, so the main loop goes on only after the handler's sleep is over.
volatile sig_atomic_t hostHandlerDone = 0;

// Runs inside a signal handler, so it writes a fixed string directly and does not call Say, whose
// string arguments may allocate. If echo, line mode or signal keys are on, even one of them, the
// terminal counts as cooked.
void ReportRawFromHandler() {
  termios t{};
  tcgetattr(STDIN_FILENO, &t);
  const char* line = (t.c_lflag & (ECHO | ICANON | ISIG)) ? "handler: cooked\n" : "handler: raw\n";
  ssize_t ignored = write(handlerReport, line, std::strlen(line));
  (void)ignored;
  // The line is written before the sleep, so the parent can see it and type while the handler is
  // still running.
  timespec typing{0, 300'000'000};  // the parent types meanwhile
  nanosleep(&typing, nullptr);
}

void HandlerThatReturns(int) {
  ReportRawFromHandler();
  hostHandlerDone = 1;
}

// The usual way for a handler to do its work and still die by the signal: default action back,
// then the same signal again. By resetting the action it also displaces whatever the terminal
// layer had installed, and the terminal must be restored all the same.
void HandlerThatEndsByTheSignal(int sig) {
  ReportRawFromHandler();
  signal(sig, SIG_DFL);
  raise(sig);
}

void HandlerThatExits(int) {
  ReportRawFromHandler();
  exit(7);
}

TEST(Terminal, AHostsInterruptHandlerMayRunWithTheTerminalRawRestoredOnlyIfTheProgramEnds) {
  struct Case {
    const char* name;
    bool keep;
    void (*handler)(int);
    const char* during;
    const char* lines;  // after "ready" and the handler's line
  };
  // The expected transcript is "ready", then `during`, then `lines`. For "returns" that makes
  // "ready", "handler: raw", "raw", "keys zq". The two handlers that end the program have empty
  // `lines`, because the main loop never gets past its wait.
  const Case cases[] = {
      {"returns", true, HandlerThatReturns, "handler: raw", "raw\nkeys zq\n"},
      {"ends by the signal", true, HandlerThatEndsByTheSignal, "handler: raw", ""},
#ifndef __SANITIZE_THREAD__  // exit() runs destructors: not async-signal-safe, as ThreadSanitizer says
      {"exits", true, HandlerThatExits, "handler: raw", ""},
#endif
      {"returns, the setting off", false, HandlerThatReturns, "handler: cooked", "raw\n"},
  };
  for (const Case& c : cases) {
    Child child;
    // Static, so the lambda can use it without a capture. It is set before Start, so the child's
    // copy of memory already points at the right case.
    static const Case* current;
    current = &c;
    Start(child, [](int report) {
      handlerReport = report;
      signal(SIGINT, current->handler);
      consoleSettings.hostHandlersKeepTerminal = current->keep;
      // This test goes through the console's own open because it reads keys with PollKey and
      // WaitKey. OpenOrSay is not used, so the transcript starts with "ready" and not with "raw".
      if (!OpenConsole()) return 1;
      Say(report, "ready");
      std::string keys;
      while (!hostHandlerDone) keys += PollKey();
      Say(report, CheckRaw());
      // The keys may have been picked up by the loop above or may still be waiting, and both count
      // towards the two. They are checked only with the setting on, since otherwise they were
      // typed into a cooked terminal.
      if (current->keep) {
        while (keys.size() < 2) keys += WaitKey();
        Say(report, "keys " + keys);
      }
      CloseConsole();
      return 0;
    });
    termios before = child.found;
    ASSERT_TRUE(WaitForLine(child, "ready")) << c.name << ": " << child.lines;
    kill(child.pid, SIGINT);
    ASSERT_TRUE(WaitForLine(child, c.during)) << c.name << ": " << child.lines;
    // Typed only after the handler's line has arrived, so the keys fall into its 300 ms sleep.
    test::TypeToChild(child, "zq");
    int status = Finish(child);
    if (c.handler == HandlerThatReturns) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name;
    } else if (c.handler == HandlerThatExits) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << c.name;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << c.name;
    }
    EXPECT_EQ(child.lines, std::string("ready\n") + c.during + "\n" + c.lines) << c.name;
    // With the setting off, the terminal is cooked while the keys are typed, so they may be
    // echoed, and it is given back once for the handler and once more by the close. Neither check
    // would hold then.
    if (c.keep) {
      EXPECT_FALSE(Contains(child.output, "zq")) << c.name << ": typed text was echoed";
      EXPECT_EQ(Count(child.output, kModesOff), 1u) << c.name << ": given back once, at the end";
    }
    EXPECT_EQ(Difference(before, SettingsOf(child)), "") << c.name;
    EXPECT_TRUE(Contains(child.output, kModesOff)) << c.name;
  }
}

TEST(Terminal, AnIgnoredInterruptStaysIgnored) {
  Child child;
  Start(child, [](int report) {
    signal(SIGINT, SIG_IGN);
    if (OpenOrSay(report) != 0) return 1;
    // An ignored signal is simply dropped. If the open had replaced SIG_IGN with a handler of its
    // own that ends the program, the second "raw" would never be reported.
    raise(SIGINT);
    Say(report, CheckRaw());
    TerminalClose();
    return 0;
  });
  int status = Finish(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(child.lines, "raw\nraw\n");
}

volatile sig_atomic_t hostSawNotice = 0;
void HostNoticeHandler(int) { hostSawNotice = 1; }

// A timer's or a profiler's handler runs often: it is left to run alone,
// with no restore and repaint around it.
TEST(Terminal, AHostsHandlerOfANoticeSignalIsLeftAlone) {
  Child child;
  Start(child, [](int report) {
    signal(SIGALRM, HostNoticeHandler);
    if (OpenOrSay(report) != 0) return 1;
    // Taking the request also clears it. Done here, it removes one left over from the open, so the
    // later answer speaks of SIGALRM alone.
    TerminalTakeRepaint();
    raise(SIGALRM);
    Say(report, hostSawNotice ? "host handler ran" : "host handler did not run");
    Say(report, TerminalTakeRepaint() ? "repaint" : "no repaint");
    TerminalClose();
    return 0;
  });
  int status = Finish(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(child.lines, "raw\nhost handler ran\nno repaint\n");
  EXPECT_EQ(Count(child.output, kModesOff), 1u) << "restored by the close only";
}

TEST(Terminal, AHandlerTheHostSetsWhileOpenStaysAfterTheClose) {
  Child child;
  Start(child, [](int report) {
    if (OpenOrSay(report) != 0) return 1;
    // This replaces what the open installed for SIGINT. The close may put an old action back only
    // where its own is still in place, or it would undo the host's newer choice.
    signal(SIGINT, HostInterruptHandler);
    signal(SIGPIPE, SIG_IGN);
    TerminalClose();
    struct sigaction interrupt {};
    struct sigaction pipe {};
    sigaction(SIGINT, nullptr, &interrupt);
    sigaction(SIGPIPE, nullptr, &pipe);
    Say(report, interrupt.sa_handler == HostInterruptHandler ? "interrupt kept" : "interrupt lost");
    Say(report, pipe.sa_handler == SIG_IGN ? "pipe kept" : "pipe lost");
    return 0;
  });
  Finish(child);
  EXPECT_EQ(child.lines, "raw\ninterrupt kept\npipe kept\n");
}

// The child leads its own session, so its process group is orphaned and the
// kernel drops the stop itself: what remains to see is the terminal given
// back and taken again, with a repaint asked for.
TEST(Terminal, CtrlZGivesTheTerminalBackAndTakesItAgain) {
  Child child;
  Start(child, [](int report) {
    if (OpenOrSay(report) != 0) return 1;
    TerminalTakeRepaint();
    raise(SIGTSTP);
    Say(report, CheckRaw());
    Say(report, TerminalTakeRepaint() ? "repaint" : "no repaint");
    // The first call takes the request and the second must find none: one stop asks for one
    // repaint.
    Say(report, TerminalTakeRepaint() ? "repaint" : "no repaint");
    TerminalClose();
    return 0;
  });
  int status = Finish(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(child.lines, "raw\nraw\nrepaint\nno repaint\n");
  // Modes on, back off for the stop, on again.
  std::size_t first = child.output.find(kModesOn);
  std::size_t off = child.output.find(kModesOff, first);
  // If `off` was not found, the search starts at 0 and may hit the first kModesOn again. The check
  // on `off` fails in that case, so the result does not mislead.
  std::size_t again = child.output.find(kModesOn, off == std::string::npos ? 0 : off);
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(off, std::string::npos);
  EXPECT_NE(again, std::string::npos) << child.output;
}

TEST(Terminal, AResizeWakesTheReaderAndAsksForARepaint) {
  Child child;
  Start(child, [](int report) {
    if (OpenOrSay(report) != 0) return 1;
    Say(report, "ready");
    char buf[16];
    // Woken long before the timeout, with nothing read.
    Say(report, "read " + std::to_string(TerminalRead(buf, sizeof buf, 20000)));
    // A read gives 0 for a timeout as well, so this line is what shows that the resize was
    // noticed.
    Say(report, TerminalTakeRepaint() ? "repaint" : "no repaint");
    int rows = 0;
    int cols = 0;
    TerminalSize(&rows, &cols);
    Say(report, std::to_string(rows) + "x" + std::to_string(cols));
    TerminalClose();
    return 0;
  });
  ASSERT_TRUE(WaitForLine(child, "ready")) << child.lines;
  usleep(100 * 1000);  // let the child reach its wait
  // The terminal started with 25 rows, where the close would go to row 25 and feed a line. With 30
  // rows it has to go to row 26. Setting the size on the master makes the kernel send SIGWINCH to
  // the foreground group.
  winsize ws{};
  ws.ws_row = 30;
  ws.ws_col = 100;
  ioctl(child.master, TIOCSWINSZ, &ws);
  int status = Finish(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(child.lines, "raw\nready\nread 0\nrepaint\n30x100\n");
  // The restore learnt the new height.
  EXPECT_TRUE(Contains(child.output, "\x1b[26H")) << child.output;
}


// ---- A terminal that stops reading -----------------------------------------------

// Waits up to `timeoutMs` for the child to end, without reading its
// terminal; its wait status, or -1 if it was still there (it is killed then).
int WaitEndUnread(Child& child, int timeoutMs) {
  // With WNOHANG, waitpid gives 0 while the child still runs. The time is counted in sleeps of 10
  // ms, so the real wait can be a little longer than `timeoutMs`.
  for (int waited = 0; waited < timeoutMs; waited += 10) {
    int status = 0;
    if (waitpid(child.pid, &status, WNOHANG) == child.pid) return status;
    usleep(10 * 1000);
  }
  // SIGKILL cannot be caught, so the blocking wait that follows ends, and the child is reaped on
  // this path too. Callers must not wait for it again.
  kill(child.pid, SIGKILL);
  waitpid(child.pid, nullptr, 0);
  return -1;
}

TEST(Terminal, AnEndingSignalEndsTheProgramWhileItsTerminalReadsNothing) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    Child child;
    Start(child, [](int report) {
      if (OpenOrSay(report) != 0) return 1;
      Say(report, "ready");
      TerminalWrite(std::string(4 << 20, 'x'));  // far more than the terminal holds: blocks
      Say(report, "the write returned");
      return 0;
    });
    termios before = child.found;
    ASSERT_TRUE(WaitForLine(child, "ready")) << child.lines;
    usleep(300 * 1000);  // from here on nothing reads the terminal: the write is stuck
    auto sent = std::chrono::steady_clock::now();
    kill(child.pid, sig);
    int status = WaitEndUnread(child, 3000);
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
    ::testing::Test::RecordProperty(std::string("ms_to_end_by_") + sigabbrev_np(sig), static_cast<int>(took.count()));
    EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == sig)
        << strsignal(sig) << ": " << (status == -1 ? "still running" : "ended otherwise");
    // The output queue is full and nobody empties it, so a restore that waited for output to drain
    // would never get as far as the settings.
    EXPECT_EQ(Difference(before, SettingsOf(child)), "")
        << strsignal(sig) << ": the settings come back even when the restore bytes cannot be written";
  }
}

// ---- Forked children, job control, TERM -----------------------------------------

TEST(Terminal, AForkedChildLeavesTheTerminalToTheProcessThatOpenedIt) {
  // The helper inherits the opener's signal handlers and exit handlers through the fork. Each case
  // triggers one of them in the helper, and none may act on the terminal.
  struct Case {
    const char* name;
    void (*inHelper)();
  } cases[] = {
      {"exit(), as after a failed exec", [] { exit(1); }},
      {"an ending signal", [] { raise(SIGTERM); }},
      {"Ctrl-Z", [] { raise(SIGTSTP); }},
      {"a resize", [] { raise(SIGWINCH); }},
  };
  for (const Case& c : cases) {
    Child child;
    Start(child, [&](int report) {
      if (OpenOrSay(report) != 0) return 1;
      TerminalTakeRepaint();
      pid_t helper = fork();
      if (helper == 0) {
        c.inHelper();
        // Reached when the action returns, as for the resize. _exit skips the exit handlers, so
        // those cases test the signal alone.
        _exit(0);
      }
      // This waits for an end, not for a stop. It returns in the Ctrl-Z case too, because the
      // helper is in the same orphaned group and the kernel drops the stop.
      waitpid(helper, nullptr, 0);
      Say(report, CheckRaw());
      char buf[16];
      // A read that does not wait gives a wake-up caused by the helper the chance to come through
      // before the repaint request is looked at.
      TerminalRead(buf, sizeof buf, 0);
      Say(report, TerminalTakeRepaint() ? "repaint" : "no repaint");
      TerminalClose();
      return 0;
    });
    int status = Finish(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name;
    EXPECT_EQ(child.lines, "raw\nraw\nno repaint\n") << c.name;
    EXPECT_EQ(Count(child.output, kModesOff), 1u) << c.name << ": restored by the close only";
  }
}

TEST(Terminal, WithoutAControllingTerminalCtrlZKeepsTheTerminal) {
  Child child;
  Start(
      child,
      [](int report) {
        if (OpenOrSay(report) != 0) return 1;
        TerminalTakeRepaint();
        // Process 0 means the caller's whole process group, so the child must not share a group
        // with the test program.
        kill(0, SIGTSTP);  // as for a typed Ctrl-Z
        Say(report, CheckRaw());
        Say(report, TerminalTakeRepaint() ? "repaint" : "no repaint");
        TerminalClose();
        return 0;
      },
      25, 80, false);
  int status = Finish(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(child.lines, "raw\nraw\nno repaint\n");
  EXPECT_EQ(Count(child.output, kModesOff), 1u) << "no stop can happen: nothing is given back";
}

TEST(Terminal, TermDumbIsRefusedAndAnUnsetTermIsNot) {
  struct Case {
    const char* term;  // nullptr: unset
    bool opens;
  } cases[] = {{"dumb", false}, {nullptr, true}, {"", true}, {"vt100", true}};
  for (const Case& c : cases) {
    std::string name = c.term ? std::string("TERM=") + c.term : "TERM unset";
    Child child;
    Start(child, [&](int report) {
      if (c.term) {
        setenv("TERM", c.term, 1);
      } else {
        unsetenv("TERM");
      }
      std::string error;
      Say(report, TerminalOpen(&error) ? "opened" : error);
      // Also called after a refused open, where it must do nothing: the "dumb" case expects no
      // output at all.
      TerminalClose();
      return 0;
    });
    termios before = child.found;
    Finish(child);
    if (c.opens) {
      EXPECT_EQ(child.lines, "opened\n") << name;
    } else {
      EXPECT_TRUE(Contains(child.lines, "cannot move the cursor (TERM=dumb)")) << name << ": " << child.lines;
      // One newline means one report: the reason is a single line without a newline of its own.
      EXPECT_EQ(Count(child.lines, "\n"), 1u) << name;
      EXPECT_EQ(child.output, "") << name;
      EXPECT_EQ(Difference(before, SettingsOf(child)), "") << name;
    }
  }
}

// ---- The kitty keyboard protocol and the mouse ------------------------------------

const char kKittyPush[] = "\x1b[>1u";
// The protocol keeps a stack of flags in the terminal, so each push needs its own pop. A missing
// pop would leave the shell with changed keys.
const char kKittyPop[] = "\x1b[<u";
const char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
const char kMouseOff[] = "\x1b[?1006l\x1b[?1000l";

// The first of `parts` that does not follow the ones before it in `text`.
std::string FirstOutOfOrder(const std::string& text, std::initializer_list<std::string> parts) {
  // Each search starts behind the previous match, so bytes are not used twice, while other text
  // may lie between the parts. In "abcabc" the parts a, c, b are all found and the result is
  // empty; for b, a, a the second "a" is missing after position 4 and is returned.
  std::size_t at = 0;
  for (const std::string& part : parts) {
    std::size_t found = text.find(part, at);
    if (found == std::string::npos) return part;
    at = found + part.size();
  }
  return {};
}

TEST(Terminal, KittyKeysAndTheMouseAreOnWhileOpenAndOffOnEveryWayOut) {
  Child child;
  Start(child, [](int report) {
    if (OpenOrSay(report) != 0) return 1;
    // Turned on before the stop, so the resume has to turn it on again by itself.
    TerminalSetMouseReporting(true);
    raise(SIGTSTP);  // given back and taken again (an orphaned group does not stop)
    TerminalSetMouseReporting(false);
    TerminalSetMouseReporting(true);
    Say(report, "leaving");
    exit(0);
  });
  int status = Finish(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The expected order follows the child's calls: open, mouse on, everything off for the stop,
  // everything on again with the mouse included, mouse off, mouse on, everything off at exit.
  const std::string modesOff = std::string(kModesOff) + kMouseOff + kKittyPop;
  EXPECT_EQ(FirstOutOfOrder(child.output, {std::string(kModesOn) + kKittyPush, kMouseOn, modesOff,
                                           std::string(kModesOn) + kKittyPush + kMouseOn, kMouseOff, kMouseOn,
                                           modesOff}),
            "")
      << child.output;
  EXPECT_EQ(Count(child.output, kKittyPush), Count(child.output, kKittyPop));
  EXPECT_FALSE(Contains(child.output, "\x1b[?u")) << "no query: no answer can reach the shell after us";

  // A terminal without the protocol shows nothing of it.
  test::Emulator emu(25, 80);
  // The child's reports go through the pipe, so only the terminal layer's own bytes are fed here.
  // A sequence the emulator failed to swallow would leave visible characters in some cell.
  emu.Feed(child.output);
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      ASSERT_EQ(test::CellAt(emu, row, col).ch, ' ') << "row " << row << " col " << col;
    }
  }
}

TEST(Terminal, TheLinuxConsoleGetsNoKittyKeys) {
  Child child;
  Start(child, [](int report) {
    setenv("TERM", "linux", 1);
    if (OpenOrSay(report) != 0) return 1;
    TerminalClose();
    return 0;
  });
  Finish(child);
  // Shows that the terminal was really opened and given back. Without it the absence checks below
  // would also pass for an open that failed.
  EXPECT_TRUE(Contains(child.output, kModesOff)) << child.output;
  EXPECT_FALSE(Contains(child.output, kKittyPush));
  EXPECT_FALSE(Contains(child.output, kKittyPop));
  EXPECT_FALSE(Contains(child.output, kSaveModes)) << "it has no store of private modes";
  EXPECT_FALSE(Contains(child.output, kRestoreModes));
}

// The user's modes are saved before ours go on, at open and at every
// resume, and restored last on every way out, after the resets, so that a
// terminal without the store is left at the defaults as before.
TEST(Terminal, TheUsersModesAreSavedFirstAndRestoredLastOnEveryWayOut) {
  Child child;
  Start(child, [](int report) {
    if (OpenOrSay(report) != 0) return 1;
    TerminalSetMouseReporting(true);
    raise(SIGTSTP);  // given back and taken again (an orphaned group does not stop)
    Say(report, "leaving");
    exit(0);
  });
  int status = Finish(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Joined into single strings, these demand that nothing comes between the parts. The mouse is
  // missing from `on` because at the open it has not been asked for yet; the resume is matched as
  // `on` followed by kMouseOn.
  const std::string on = std::string(kSaveModes) + kModesOn + kKittyPush;
  const std::string off = std::string(kModesOff) + kMouseOff + kKittyPop + kRestoreModes;
  EXPECT_EQ(FirstOutOfOrder(child.output, {on, off, on + kMouseOn, off}), "") << child.output;
  // Two saves, by the open and by the resume, and two restores, by the stop and by the exit.
  EXPECT_EQ(Count(child.output, kSaveModes), 2u);
  EXPECT_EQ(Count(child.output, kRestoreModes), 2u);
  EXPECT_TRUE(child.output.ends_with(off)) << "nothing after the restore";
}

}  // namespace
}  // namespace morvane
