// SPDX-License-Identifier: MIT
// morvane-busy-host: a console host that works between keys, for the
// measuring program's Ctrl-C step. It reads a key with the console, then
// works for four seconds without reading any, and again, until its input is
// gone. A Ctrl-C typed while it works must end it at once all the same: the
// console's input watcher raises it.
#include <morvane/console.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr std::chrono::seconds kWork(4);

// Busy on the processor, not asleep: the host's own thread never enters
// the console or the kernel while it works.
void Work() {
  auto until = std::chrono::steady_clock::now() + kWork;
  volatile std::uint64_t sink = 1;
  while (std::chrono::steady_clock::now() < until) {
    for (int i = 0; i < 4096; ++i) sink = sink * 6364136223846793005ull + 1442695040888963407ull;
  }
}

}  // namespace

int main() {
  std::string error;
  if (!morvane::OpenConsole(&error)) {
    std::fprintf(stderr, "morvane-busy-host: %s\n", error.c_str());
    return 1;
  }
  morvane::SetColor(7, 1);
  morvane::ClearScreen();
  morvane::Locate(1, 1);
  morvane::WriteText("Each key starts 4 seconds of work; Ctrl-C ends the program.");
  for (int keys = 1;; ++keys) {
    std::string key = morvane::WaitKey();
    if (key.empty() && morvane::InputLost()) break;
    morvane::Locate(3, 1);
    morvane::WriteText("keys worked on: " + std::to_string(keys));
    Work();
  }
  return 0;
}
