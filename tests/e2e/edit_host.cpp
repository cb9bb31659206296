// SPDX-License-Identifier: MIT
// A host of EditFields for the end-to-end tests of hostile texts and faults.
//
// Fields 1-4 (rows 2-5, column 9, length 64) start with every code 0-255,
// 64 to a field, in order. Field 5 (row 10, column 5, length 70) starts
// empty: the target of pastes. While editing, SIGUSR1 makes the program
// fault for real (a write to a page that allows no access) and SIGUSR2 makes it
// abort, so a crash strikes in the middle of the editor's loop.
//
// Entering field 2 runs a slow enter hook: 4 s of work (no console call,
// no system call) before the editor goes on. Finished with field 5 holding
// "work", the host works 4 s with the console open, then asks for one more
// text (row 22, column 5, length 40): what was typed meanwhile goes there.
//
// After editing, row 20 tells how it ended ("finished", "abandoned",
// "input lost") and row 21 shows field 5's text (after the work, the last
// text's); then the console is closed and the program ends with 0.
#include <morvane/console.h>
#include <morvane/edit_fields.h>

#include <sys/mman.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

using namespace morvane;

namespace {

// A real fault: a write to a page that allows no access (not a null
// pointer, which the undefined-behaviour sanitizer would catch first).
void FaultNow(int) {
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile int*>(page) = 1;
}

void AbortNow(int) { std::abort(); }

// Work that neither reads keys nor makes a system call.
void Work() {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  volatile unsigned long sum = 0;
  while (std::chrono::steady_clock::now() < end) {
    for (int i = 0; i < 1000; ++i) sum = sum + static_cast<unsigned long>(i);
  }
}

FieldTable OneMoreText() {
  FieldTable t;
  t.count = 1;
  for (auto* column : {&t.row, &t.col, &t.length, &t.escLocked, &t.inputClass}) column->assign(2, 0);
  t.item.assign(2, std::string());
  t.row[1] = 22;
  t.col[1] = 5;
  t.length[1] = 40;
  return t;
}

FieldTable HostileTable() {
  FieldTable t;
  t.count = 5;
  for (auto* column : {&t.row, &t.col, &t.length, &t.escLocked, &t.inputClass}) column->assign(6, 0);
  t.item.assign(6, std::string());
  for (int n = 1; n <= 4; ++n) {
    t.row[n] = static_cast<std::int16_t>(1 + n);
    t.col[n] = 9;
    t.length[n] = 64;
    for (int code = (n - 1) * 64; code < n * 64; ++code) t.item[n] += static_cast<char>(code);
  }
  t.row[5] = 10;
  t.col[5] = 5;
  t.length[5] = 70;
  return t;
}

const char* Describe(EditResult result) {
  switch (result) {
    case EditResult::Finished: return "finished";
    case EditResult::Abandoned: return "abandoned";
    case EditResult::InputLost: return "input lost";
    case EditResult::TimedOut: return "timed out";
    case EditResult::BadTable: return "bad table";
  }
  return "?";
}

}  // namespace

int main() {
  std::string error;
  if (!OpenConsole(&error)) return 2;
  // Neither signal is the console's: each turns into a real fault, which
  // the console's handlers of SIGSEGV and SIGABRT must deal with.
  std::signal(SIGUSR1, FaultNow);
  std::signal(SIGUSR2, AbortNow);

  SetColor(7, 0);
  ClearScreen();
  Locate(1, 1);
  WriteText("edit host");
  editorSettings.enterHook = [](int field) {
    if (field == 2) Work();
  };
  FieldTable table = HostileTable();
  EditResult result = EditFields(table);
  std::string shown = table.item[5];
  if (result == EditResult::Finished && shown == "work") {
    Work();
    FieldTable more = OneMoreText();
    result = EditFields(more);
    shown = more.item[1];
  }

  SetColor(7, 0);
  Locate(20, 1);
  WriteText(Describe(result));
  Locate(21, 1);
  WriteText(shown);
  CloseConsole();
  return 0;
}
