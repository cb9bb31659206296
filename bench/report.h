// SPDX-License-Identifier: MIT
// The figures page: one Markdown table with the programs side by side
// (the demo, the previous release's demo where it ran, the ncurses peer),
// the ratios and the targets, then how it was measured and the bytes
// behind the per-key figures.
#pragma once

#include "bench_results.h"
#include "ctrl_c_step.h"
#include "form_compare.h"
#include "scenario.h"
#include "wine_step.h"

#include <optional>
#include <string>
#include <vector>

namespace morvane::bench {

struct ReportInput {
  Figures demo;
  Figures peer;
  // The previous release's demo, through the same session; its commit.
  std::optional<Figures> previous;
  std::string previousRelease;
  Figures demoMixedPaste;  // the demo in the UTF-8 mode, the paste alone
  std::optional<std::vector<BenchFigure>> bench;
  std::string benchError;
  std::string machine;   // one line: processor, cores, kernel
  std::string date;      // when it ran, UTC
  std::string command;   // the command that regenerates the page
  std::string notes;     // hand-written notes appended as they are
  std::optional<double> echoFloorMs;  // a raw echo's key-to-byte time
  std::optional<LimitFigures> echoLimit;  // the raw echo typed at the limit
  std::optional<double> memoryFloorKiB;   // `sleep`'s peak memory
  ScenarioOptions options;
  std::optional<FormComparison> forms;  // morvane-form beside dialog and whiptail
  // Ctrl-C while morvane-busy-host works, on this library and on the
  // previous release's.
  std::optional<CtrlCFigures> ctrlC;
  std::optional<CtrlCFigures> previousCtrlC;
  // The Windows build of the demo under wine, in turn with the demo.
  std::optional<WineFigures> wine;
};

std::string FormatReport(const ReportInput& input);

// Bytes as C-style escapes ("\e[5;50H"), for showing what a key wrote.
std::string Escaped(const std::string& bytes, std::size_t limit);

}  // namespace morvane::bench
