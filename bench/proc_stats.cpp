// SPDX-License-Identifier: MIT
// /proc readers. CPU time comes from each thread's schedstat (nanoseconds);
// where the kernel has no schedstat, from utime + stime in clock ticks.
#include "proc_stats.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace morvane::bench {

namespace {

// The number after "name:" in a /proc status file.
std::optional<std::uint64_t> StatusValue(const std::string& path, const std::string& name) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, name.size(), name) == 0 && line.size() > name.size() &&
        line[name.size()] == ':') {
      return std::stoull(line.substr(name.size() + 1));
    }
  }
  return std::nullopt;
}

std::optional<std::uint64_t> SchedstatNanoseconds(const std::string& dir) {
  std::ifstream in(dir + "/schedstat");
  std::uint64_t ns = 0;
  if (in >> ns) return ns;
  return std::nullopt;
}

// utime + stime from a stat file, in nanoseconds.
std::optional<std::uint64_t> StatNanoseconds(const std::string& dir) {
  std::ifstream in(dir + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto close = all.rfind(')');  // the command name may hold spaces
  if (close == std::string::npos) return std::nullopt;
  std::istringstream rest(all.substr(close + 2));
  std::string field;
  std::uint64_t utime = 0;
  std::uint64_t stime = 0;
  // Fields after the name: state is field 3; utime and stime are 14 and 15.
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  long ticks = sysconf(_SC_CLK_TCK);
  if (ticks <= 0) return std::nullopt;
  return (utime + stime) * 1'000'000'000ull / static_cast<std::uint64_t>(ticks);
}

// The stack pointers of the threads other than the main one that sit in a
// system call now ("nr args... sp pc" in their syscall file).
std::vector<std::uint64_t> OtherThreadsStackPointers(pid_t pid) {
  std::vector<std::uint64_t> pointers;
  std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(taskDir.c_str());
  if (dir == nullptr) return pointers;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.' || std::to_string(pid) == entry->d_name) continue;
    std::ifstream in(taskDir + "/" + entry->d_name + "/syscall");
    std::vector<std::string> fields;
    for (std::string field; in >> field;) fields.push_back(field);
    if (fields.size() < 3) continue;  // "running", or not readable
    pointers.push_back(std::stoull(fields[fields.size() - 2], nullptr, 16));
  }
  closedir(dir);
  return pointers;
}

}  // namespace

std::optional<ProcessCounters> ReadCounters(pid_t pid) {
  std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(taskDir.c_str());
  if (dir == nullptr) return std::nullopt;
  ProcessCounters sum;
  bool any = false;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::string thread = taskDir + "/" + entry->d_name;
    auto ns = SchedstatNanoseconds(thread);
    if (!ns) ns = StatNanoseconds(thread);
    auto voluntary = StatusValue(thread + "/status", "voluntary_ctxt_switches");
    auto involuntary = StatusValue(thread + "/status", "nonvoluntary_ctxt_switches");
    if (!ns || !voluntary || !involuntary) continue;
    sum.cpuNanoseconds += *ns;
    sum.voluntarySwitches += *voluntary;
    sum.involuntarySwitches += *involuntary;
    any = true;
  }
  closedir(dir);
  if (!any) return std::nullopt;
  return sum;
}

std::optional<std::uint64_t> ReadPeakResidentKiB(pid_t pid) {
  return StatusValue("/proc/" + std::to_string(pid) + "/status", "VmHWM");
}

std::optional<std::uint64_t> ReadThreadCount(pid_t pid) {
  return StatusValue("/proc/" + std::to_string(pid) + "/status", "Threads");
}

std::vector<ResidentPart> ReadResidentByMapping(pid_t pid) {
  std::vector<std::uint64_t> threadStacks = OtherThreadsStackPointers(pid);
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
  std::map<std::string, std::uint64_t> byName;
  std::string line;
  std::string current;
  while (std::getline(in, line)) {
    // A mapping's header: "start-end perms offset dev inode [name]".
    if (line.find('-') < line.find(' ') && std::isxdigit(static_cast<unsigned char>(line[0]))) {
      std::istringstream fields(line);
      std::string range, perms, offset, dev, inode, name;
      fields >> range >> perms >> offset >> dev >> inode;
      std::getline(fields >> std::ws, name);
      std::uint64_t start = std::stoull(range, nullptr, 16);
      std::uint64_t end = std::stoull(range.substr(range.find('-') + 1), nullptr, 16);
      bool stack = std::any_of(threadStacks.begin(), threadStacks.end(),
                               [&](std::uint64_t sp) { return sp >= start && sp < end; });
      if (name.empty()) name = stack ? "[thread stack]" : "[anon]";
      current = name.substr(name.rfind('/') + 1);  // no folders of this machine
      continue;
    }
    if (line.rfind("Rss:", 0) == 0) byName[current] += std::stoull(line.substr(4));
  }
  std::vector<ResidentPart> parts;
  for (const auto& [name, kib] : byName) {
    if (kib > 0) parts.push_back({name, kib});
  }
  std::sort(parts.begin(), parts.end(),
            [](const ResidentPart& a, const ResidentPart& b) { return a.kib > b.kib; });
  return parts;
}

}  // namespace morvane::bench
