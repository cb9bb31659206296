// SPDX-License-Identifier: MIT
// A small host of the console for the end-to-end tests. It draws a test
// page, then reads keys: most are echoed as their codes on row 24, a few
// act (see kActions), so a test can drive every way the console is used and
// every way a program ends.
//
// The page:
//   row 1       "console host" in light grey on blue, the rest black on grey
//   row 2       "0123456789ABCDEF" in columns 1-16, cell n in colour n on 15-n
//   rows 3-19   "row NN" in column 1 and "|" in column 80
//   rows 20-23  every code 0-255 as a glyph, 80 to a row, in white on black
//   row 24      "key N:" and the codes of the last key
//   row 25      "last row" and "#" in column 80, the bottom-right cell
// The cursor waits visible, thin, at row 3 column 10.
#include <morvane/console.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

using namespace morvane;

namespace {

constexpr int kPageFg = 0;
constexpr int kPageBg = 7;

void DrawPage() {
  SetColor(kPageFg, kPageBg);
  ClearScreen();
  SetColor(7, 1);
  Locate(1, 1);
  WriteText("console host");
  for (int n = 0; n < 16; ++n) {
    SetColor(n, 15 - n);
    Locate(2, n + 1);
    WriteText(std::string(1, "0123456789ABCDEF"[n]));
  }
  SetColor(kPageFg, kPageBg);
  for (int row = 3; row <= 19; ++row) {
    char label[16];
    std::snprintf(label, sizeof label, "row %02d", row);
    Locate(row, 1);
    WriteText(label);
    Locate(row, 80);
    WriteText("|");
  }
  SetColor(15, 0);
  for (int code = 0; code < 256; ++code) {
    Locate(20 + code / 80, 1 + code % 80);
    WriteText(std::string(1, static_cast<char>(code)));
  }
  SetColor(kPageFg, kPageBg);
  Locate(25, 1);
  WriteText("last row");
  Locate(25, 80);
  WriteText("#");
  Locate(3, 10, 1, kShapeThinTop, kShapeBottom);
}

// Row 24: how many keys came, and the codes of the last one.
void EchoKey(int count, const std::string& key) {
  std::string line = "key " + std::to_string(count) + ":";
  for (unsigned char c : key) line += " " + std::to_string(c);
  line.resize(80, ' ');
  SetColor(kPageFg, kPageBg);
  Locate(24, 1);
  WriteText(line);
  Locate(3, 10);
}

// The cell that 'w' flips, to measure what one changed cell costs.
void FlipCell() {
  static bool flipped = false;
  flipped = !flipped;
  SetColor(kPageFg, kPageBg);
  Locate(12, 40);
  WriteText(flipped ? "B" : "A");
  Locate(3, 10);
}

// 'W': a host that shows what it is doing, then works for 3 seconds away
// from any key read; only UpdateScreen brings the line to the terminal
// before the work ends.
void ShowThenWork() {
  SetColor(kPageFg, kPageBg);
  Locate(12, 40);
  WriteText("working");
  UpdateScreen();
  std::this_thread::sleep_for(std::chrono::seconds(3));
}

// A real fault: a write to a page that allows no access (not a null
// pointer, which the undefined-behaviour sanitizer would catch first).
[[noreturn]] void CrashBySegfault() {
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile int*>(page) = 1;
  std::abort();  // not reached
}

// A stack overflow: every call keeps a frame, and the recursion never ends
// (the test is on a volatile, so the compiler cannot prove it).
volatile int recursionGuard = 0;
[[gnu::noinline]] int Recurse(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  if (recursionGuard < 0) return frame[0];
  return Recurse(depth + 1) + frame[0];
}

// A write to a pipe whose reader is gone, as a host that loses its helper.
[[noreturn]] void WriteToAClosedPipe() {
  int fds[2];
  if (pipe(fds) == 0) {
    close(fds[0]);
    ssize_t ignored = write(fds[1], "x", 1);
    (void)ignored;
  }
  std::abort();  // not reached
}

// A helper process that fails and calls exit(), as after a failed exec.
void ForkAFailingHelper() {
  pid_t helper = fork();
  if (helper == 0) std::exit(1);
  if (helper > 0) waitpid(helper, nullptr, 0);
}

// `console_host --on PATH` draws on the terminal at PATH instead of its
// standard streams, and writes one line on standard output before it draws
// and one when 'q' ends it, as a host that keeps its standard output for
// its answers.
bool onChosenTerminal = false;

// Acts on `key` if it is one of the action keys; false for any other key.
// q: close the console and end with 0     x: exit(3) without closing it
// s: a real segmentation fault            a: abort()
// r: a stack overflow                      t: a trap instruction (SIGILL)
// p: a write to a closed pipe (SIGPIPE)    f: fork a helper that calls exit()
// c: mouse reporting on
// o / i: thin / half-cell cursor          h / v: hide / show the cursor
// w: flip the cell at row 12 column 40    b: the bell
// m: move the cursor to row 10 column 30  u: the UTF-8 text mode
// W: "working" shown at once, then 3 s of work
bool Act(const std::string& key) {
  if (key.size() != 1) return false;
  switch (key[0]) {
    case 'q':
      CloseConsole();
      if (onChosenTerminal) std::printf("after\n");
      std::exit(0);
    case 'x': std::exit(3);
    case 's': CrashBySegfault();
    case 'a': std::abort();
    case 'r': std::exit(Recurse(0));
    case 't': __builtin_trap();
    case 'p': WriteToAClosedPipe();
    case 'f': ForkAFailingHelper(); return true;
    case 'c': SetMouseReporting(true); return true;
    case 'o': Locate(std::nullopt, std::nullopt, 1, kShapeThinTop, kShapeBottom); return true;
    case 'i': Locate(std::nullopt, std::nullopt, 1, kShapeHalfTop, kShapeBottom); return true;
    case 'h': Locate(std::nullopt, std::nullopt, 0); return true;
    case 'v': Locate(std::nullopt, std::nullopt, 1); return true;
    case 'w': FlipCell(); return true;
    case 'b': Beep(); return true;
    case 'm': Locate(10, 30); return true;
    case 'u': SetTextMode(TextMode::Utf8); return true;
    case 'W': ShowThenWork(); return true;
    default: return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  onChosenTerminal = argc == 3 && std::string(argv[1]) == "--on";
  bool opened = onChosenTerminal ? OpenConsoleOnPath(argv[2], &error) : OpenConsole(&error);
  if (!opened) {
    std::fprintf(stderr, "console_host: %s\n", error.c_str());
    return 2;
  }
  if (onChosenTerminal) {
    std::printf("before\n");
    std::fflush(stdout);
  }
  DrawPage();
  for (int count = 1;; ++count) {
    std::string key = WaitKey();
    if (key.empty() && InputLost()) {
      CloseConsole();
      return 4;
    }
    if (!Act(key)) EchoKey(count, key);
  }
}
