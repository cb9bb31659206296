// SPDX-License-Identifier: MIT
// The form's terminal on POSIX: its size from the terminal driver, input
// flushed with tcflush, the page taken down with escape sequences.
#include "form_terminal.h"

#include <morvane/console_types.h>

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace morvane::form {

int TerminalRows(int ttyFd) {
  winsize size{};
  if (ioctl(ttyFd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return morvane::kScreenRows;
  return size.ws_row;
}

void DiscardTypedAhead(int ttyFd) { tcflush(ttyFd, TCIFLUSH); }

void TakeDownThePage(int ttyFd) {
  constexpr char kClear[] = "\x1b[0m\x1b[H\x1b[2J";
  ssize_t ignored = write(ttyFd, kClear, sizeof kClear - 1);
  (void)ignored;
}

}  // namespace morvane::form
