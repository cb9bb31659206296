// SPDX-License-Identifier: MIT
// What the kernel counts for a running program: CPU time, sleeps that ended
// in a wake-up, and memory. Read from /proc, summed over its threads.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvane::bench {

struct ProcessCounters {
  std::uint64_t cpuNanoseconds = 0;      // time on a CPU, all threads
  std::uint64_t voluntarySwitches = 0;   // each one a sleep and a wake-up
  std::uint64_t involuntarySwitches = 0;
};

// Nothing when the process is gone or /proc cannot be read.
std::optional<ProcessCounters> ReadCounters(pid_t pid);

// Peak resident memory (VmHWM) in KiB: the whole process's, whose threads
// share one address space, so every thread's stack and heap are in it.
std::optional<std::uint64_t> ReadPeakResidentKiB(pid_t pid);

// How many threads the process has now.
std::optional<std::uint64_t> ReadThreadCount(pid_t pid);

struct ResidentPart {
  // A mapped file's name without its folder, or [heap], [stack] (the main
  // thread's), [thread stack] (the others', where each waits in a system
  // call), [anon].
  std::string name;
  std::uint64_t kib = 0;
};

// Resident memory now, by mapping (from smaps), largest first.
std::vector<ResidentPart> ReadResidentByMapping(pid_t pid);

}  // namespace morvane::bench
