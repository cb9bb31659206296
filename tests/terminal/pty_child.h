// SPDX-License-Identifier: MIT
// A child process on a real pseudo-terminal, for tests of the terminal
// layer: the child takes the terminal and reports through a pipe, one line
// per fact; the parent watches the terminal's settings, signals the child,
// types to it and reads what it wrote.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>

namespace morvane::test {

inline constexpr int kWaitMs = 5000;

struct Child {
  pid_t pid = -1;
  int master = -1;
  int slave = -1;   // kept open by the parent so the output stays readable
  int report = -1;  // the child's lines
  std::string output;  // what the child wrote to the terminal
  std::string lines;   // what it reported
  termios found{};     // the terminal's settings before the child ran

  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child();
};

// Lines from the child's body: `Say(fd, "text")`.
void Say(int fd, const std::string& text);

void ResetSignal(int sig);

// Starts `body` in `child`, a process whose controlling terminal, standard input and
// standard output are a new pseudo-terminal of `rows` x `cols` (without
// `controlling`, the child has no controlling terminal at all). TERM names
// an xterm unless the body sets it. The body's return value is the child's
// exit status.
void Start(Child& child, const std::function<int(int report)>& body, int rows = 25, int cols = 80,
           bool controlling = true);

// Reads what is there on `fd` within `timeoutMs`, appending to `into`.
// False at end of file.
bool ReadSome(int fd, std::string& into, int timeoutMs);

// Waits until the child has reported `line` (keeping its terminal output
// drained meanwhile).
bool WaitForLine(Child& child, const std::string& line);

// Writes all of `bytes` to the child's terminal, reading its output
// meanwhile so that neither side blocks the other.
void TypeToChild(Child& child, const std::string& bytes);

// Waits for the child to end; returns its wait status. Collects the rest of
// its reports and terminal output.
int Finish(Child& child);

termios SettingsOf(const Child& child);

// Empty when the two agree in every flag, control character and speed.
std::string Difference(const termios& a, const termios& b);

// In the child: what is wrong with the raw mode now, "raw" when nothing.
std::string CheckRaw();

}  // namespace morvane::test
