// SPDX-License-Identifier: MIT
// Runs the Google Benchmark program and keeps the figures the page shows.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace morvane::bench {

struct BenchFigure {
  std::string name;
  double itemsPerSecond = 0;
  double nanosecondsPerIteration = 0;
};

// Runs `program` with JSON output and reads each benchmark's rate and time.
// Nothing if it could not be run or printed nothing usable.
std::optional<std::vector<BenchFigure>> RunBenchmarks(const std::string& program,
                                                      std::string* error);

}  // namespace morvane::bench
