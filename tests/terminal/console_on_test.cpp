// SPDX-License-Identifier: MIT
// OpenConsoleOn on real pseudo-terminals, in child processes: a second
// terminal is refused while a console is open, and the console keeps a
// descriptor of its own, so the host's may close and its number be reused.
#include <morvane/console.h>

#include "pty_child.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace morvane {
namespace {

using test::Child;
using test::Difference;
using test::Finish;
using test::Say;
using test::SettingsOf;
using test::Start;

// Shows the cursor (?25h), turns automatic wrap on (?7h), and switches bracketed paste (?2004l)
// and xterm's metaSendsEscape (?1036l) off. It is searched for as one unbroken run, so the order
// counts as well as the values.
const char kModesOff[] = "\x1b[?25h\x1b[?7h\x1b[?2004l\x1b[?1036l";

// What the other terminal's master side has to read now.
std::string Pending(int master) {
  std::string bytes;
  test::ReadSome(master, bytes, 100);
  return bytes;
}

TEST(ConsoleOn, ASecondTerminalIsRefusedWhileAConsoleIsOpenAndTheSameOneIsNot) {
  Child child;
  Start(child, [](int report) {
    int other = -1;
    int otherSlave = -1;
    // The child holds both ends of this second terminal, so it can read on the master anything the
    // console wrote to the slave.
    if (openpty(&other, &otherSlave, nullptr, nullptr, nullptr) != 0) return 1;
    termios otherBefore{};
    tcgetattr(otherSlave, &otherBefore);
    int mine = dup(STDIN_FILENO);
    std::string error;
    Say(report, OpenConsoleOn(mine, &error) ? "open" : "open failed: " + error);
    Say(report, OpenConsoleOn(otherSlave, &error) ? "second taken" : "second refused: " + error);
    Say(report, OpenConsoleOnPath(ttyname(otherSlave), &error) ? "path taken" : "path refused");
    // A different descriptor number from `mine` but the same terminal: being accepted shows that
    // the terminal decides, not the number.
    Say(report, OpenConsoleOn(STDOUT_FILENO, &error) ? "same again" : "same refused: " + error);
    WriteText("drawn");
    PollKey();
    termios otherAfter{};
    tcgetattr(otherSlave, &otherAfter);
    Say(report, Difference(otherBefore, otherAfter).empty() ? "other untouched" : "other changed");
    Say(report, Pending(other).empty() ? "nothing on the other" : "written on the other");
    CloseConsole();
    return 0;
  });
  int status = Finish(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The reports are compared whole, so the order of the Say calls and the exact wording of the
  // refusal are part of the check.
  EXPECT_EQ(child.lines,
            "open\nsecond refused: a console is already open on another terminal\npath refused\n"
            "same again\nother untouched\nnothing on the other\n");
  EXPECT_NE(child.output.find("drawn"), std::string::npos);
}

TEST(ConsoleOn, TheHostMayCloseItsDescriptorAndReuseTheNumber) {
  Child child;
  Start(child, [](int report) {
    int fd = dup(STDIN_FILENO);
    std::string error;
    if (!OpenConsoleOn(fd, &error)) {
      Say(report, "open failed: " + error);
      return 1;
    }
    // The number goes to a log file.
    close(fd);
    // A new descriptor takes the lowest free number, often the one just closed. If fd was 5 and 4
    // is also free, the file gets 4 and dup2 puts it on 5 too.
    std::FILE* file = std::tmpfile();
    if (file == nullptr) return 1;
    int log = fileno(file);
    if (log != fd) dup2(log, fd);
    WriteText("on the terminal");
    PollKey();
    CloseConsole();
    // Measured after CloseConsole, so stray bytes from the drawing or the restore would both
    // count: the end offset is the file's size.
    off_t logged = lseek(fd, 0, SEEK_END);
    Say(report, logged == 0 ? "log empty" : "log holds " + std::to_string(logged) + " bytes");
    close(fd);
    std::fclose(file);
    return 0;
  });
  termios before = child.found;
  int status = Finish(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(child.lines, "log empty\n");
  EXPECT_NE(child.output.find("on the terminal"), std::string::npos);
  EXPECT_NE(child.output.find(kModesOff), std::string::npos) << "the restore reached the terminal";
  EXPECT_EQ(Difference(before, SettingsOf(child)), "");
}

}  // namespace
}  // namespace morvane
