// SPDX-License-Identifier: MIT
// morvane-form beside the shell's usual form tools, dialog --form and
// whiptail --inputbox, with the same fields, and a floor: a shell that only
// prints the same labels. Each runs on an 80x25 pseudo-terminal of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvane::bench {

struct FormToolFigures {
  std::string name;     // as shown in the table
  std::string command;  // as run, for the notes
  bool ran = false;
  std::string error;
  std::optional<double> startupMs;     // median: start to the last byte of the first paint
  std::optional<double> bytesPerChar;  // median bytes written for one typed letter
  std::optional<double> escMs;         // median: Esc written to the program gone
  std::optional<std::uint64_t> peakKiB;  // VmHWM while the form is shown
};

struct FormComparison {
  int runs = 0;  // start-ups (and Esc sessions) per tool
  std::vector<FormToolFigures> tools;  // morvane-form, dialog, whiptail, the floor
};

// Runs each tool `runs` times from start to first paint, and `runs` times
// through typing and Esc. `form` is the morvane-form to measure; dialog and
// whiptail are taken from /usr/bin (a missing one is reported, not run).
FormComparison CompareFormTools(const std::string& form, int runs);

// The page's section: the table, the targets, how it was measured.
// `demoPeakKiB` is the demo's peak memory from the same run.
std::string FormatFormComparison(const FormComparison& comparison, std::optional<std::uint64_t> demoPeakKiB);

}  // namespace morvane::bench
