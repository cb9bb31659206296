// SPDX-License-Identifier: MIT
// Ctrl-C while the program works: a host that works four seconds after
// each key (morvane-busy-host) is typed a key and, one second into the
// work, Ctrl-C; the time runs from writing that byte to the program's end
// by SIGINT, which the console's input watcher raises.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace morvane::bench {

struct CtrlCFigures {
  int runs = 0;                  // sessions tried (0: not run)
  std::vector<double> ms;        // each run that ended by SIGINT in time
  std::optional<double> medianMs;
  std::optional<double> worstMs;
  std::string error;             // runs that did not end so, and how they ended
};

// `runs` sessions of each host (an empty path: not run), each on an 80x25
// pseudo-terminal of its own; the hosts take turns, run by run, so that
// whatever else the machine does falls on all of them alike. One
// CtrlCFigures per host, in order.
std::vector<CtrlCFigures> MeasureCtrlCWhileWorking(const std::vector<std::string>& hosts, int runs);

}  // namespace morvane::bench
