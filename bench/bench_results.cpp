// SPDX-License-Identifier: MIT
// The benchmark's JSON is read by looking for the few keys we need in each
// entry of its "benchmarks" list; Google Benchmark writes one key per line.
#include "bench_results.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace morvane::bench {

namespace {

// Everything `program` writes on standard output, run with `args`.
std::optional<std::string> Capture(const std::string& program, std::vector<std::string> args) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return std::nullopt;
  pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    // Both original descriptors go once standard output refers to the pipe, so the program starts
    // with no spare handles on it.
    close(pipeFds[0]);
    close(pipeFds[1]);
    // These pointers lead into `program` and `args`, so neither may change between here and execv;
    // execv also needs the closing null pointer.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers inherited
    // from the parent, and the 127 makes the parent return nothing.
    _exit(127);
  }
  // The parent has to give up its write end, or read would never report end of file and the loop
  // below would not finish.
  close(pipeFds[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) != 0;) {
    if (n > 0) out.append(buf, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  int status = 0;
  // Waiting comes after reading to the end: a child with more output than the pipe holds would
  // otherwise block while the parent waited for it.
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

// The value after `"key": ` in `text` from `from` on, before `end`.
std::optional<std::string> ValueOf(const std::string& text, const std::string& key,
                                   std::size_t from, std::size_t end) {
  std::string quoted = "\"" + key + "\":";
  std::size_t at = text.find(quoted, from);
  // A match at or past `end` belongs to a later entry, so a key missing from this one is not
  // borrowed from the next.
  if (at == std::string::npos || at >= end) return std::nullopt;
  at += quoted.size();
  while (at < text.size() && text[at] == ' ') ++at;
  std::size_t stop = text.find_first_of(",\n}", at);
  std::string value = text.substr(at, stop - at);
  if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

// Units other than these three, "ns" among them, pass through unchanged; 2.5 with "us" gives 2500.
double NanosecondsPer(double time, const std::string& unit) {
  if (unit == "us") return time * 1e3;
  if (unit == "ms") return time * 1e6;
  if (unit == "s") return time * 1e9;
  return time;
}

}  // namespace

std::optional<std::vector<BenchFigure>> RunBenchmarks(const std::string& program,
                                                      std::string* error) {
  auto json = Capture(program, {"--benchmark_format=json"});
  if (!json) {
    if (error) *error = "could not run " + program;
    return std::nullopt;
  }
  std::vector<BenchFigure> figures;
  std::size_t list = json->find("\"benchmarks\"");
  for (std::size_t at = json->find("\"name\":", list); list != std::string::npos &&
                                                       at != std::string::npos;) {
    std::size_t next = json->find("\"name\":", at + 1);
    // An entry's stretch runs from its "name" key to the next one, or to the end of the text for
    // the last entry.
    std::size_t end = next == std::string::npos ? json->size() : next;
    BenchFigure figure;
    figure.name = ValueOf(*json, "name", at, end).value_or("");
    auto rate = ValueOf(*json, "items_per_second", at, end);
    auto time = ValueOf(*json, "real_time", at, end);
    auto unit = ValueOf(*json, "time_unit", at, end);
    if (rate) figure.itemsPerSecond = std::strtod(rate->c_str(), nullptr);
    if (time) figure.nanosecondsPerIteration =
        NanosecondsPer(std::strtod(time->c_str(), nullptr), unit.value_or("ns"));
    if (!figure.name.empty()) figures.push_back(figure);
    at = next;
  }
  if (figures.empty()) {
    if (error) *error = program + " printed no benchmark figures";
    return std::nullopt;
  }
  return figures;
}

}  // namespace morvane::bench
