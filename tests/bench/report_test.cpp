// SPDX-License-Identifier: MIT
// The figures page's verdicts: each target judged against the figures of
// the same run, at its boundary, from a small set of figures; and the wine
// row, with its figures or the reason it has none.
#include "bench/report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace morvane::bench {
namespace {

Figures Ran() {
  Figures f;
  f.ran = true;
  f.limit.samples = 1000;
  return f;
}

// A run where every target is met: the echo answers in 100 µs at 20 µs of
// CPU a key, the peer in 150 µs at 50 µs.
ReportInput Passing() {
  ReportInput in;
  in.demo = Ran();
  in.peer = Ran();
  in.previous = Ran();
  in.previousRelease = "b5d6319";
  in.echoLimit = LimitFigures{1000, 100.0, 20.0};
  in.demo.limit.medianLatencyUs = 110;
  in.demo.limit.cpuUsPerKey = 25;
  in.peer.limit.medianLatencyUs = 150;
  in.peer.limit.cpuUsPerKey = 50;
  in.demo.idleWakeupsPerSecond = 0;
  in.demo.peakResidentKiB = 2000;
  in.demo.peakResidentRunsKiB = {1990, 2000, 2010};
  in.ctrlC = CtrlCFigures{5, {1, 2, 3, 4, 5}, 3.0, 5.0, ""};
  in.options.memorySessions = 3;
  return in;
}

// The table row whose figure starts with `figure`, as the page has it.
std::string RowOf(const std::string& page, const std::string& figure) {
  std::istringstream lines(page);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("| " + figure, 0) == 0) return line;
  }
  return "";
}

std::string VerdictOf(const std::string& page, const std::string& figure) {
  std::string row = RowOf(page, figure);
  if (row.find("**missed**") != std::string::npos) return "missed";
  if (row.find("| met |") != std::string::npos) return "met";
  return row.empty() ? "no row" : "not judged";
}

constexpr const char* kLatency = "typing at the limit: key to first byte over the raw echo's";
constexpr const char* kCpu = "typing at the limit: CPU time per key over the raw echo's";
constexpr const char* kCtrlC = "Ctrl-C 1 s into 4 s of work";
constexpr const char* kWakeups = "idle: wake-ups per second";
constexpr const char* kMemory = "peak resident memory";

TEST(MeasureReportTest, EveryTargetOfThePassingRunIsMet) {
  std::string page = FormatReport(Passing());
  for (const char* figure : {kLatency, kCpu, kCtrlC, kWakeups, kMemory}) {
    EXPECT_EQ(VerdictOf(page, figure), "met") << figure << "\n" << RowOf(page, figure);
  }
  EXPECT_NE(page.find("| previous release (`b5d6319`) |"), std::string::npos);
  EXPECT_NE(RowOf(page, kMemory).find("1.95 (1.94–1.96)"), std::string::npos) << RowOf(page, kMemory);
}

struct Change {
  const char* what;
  void (*apply)(ReportInput&);
  const char* figure;
  const char* verdict;
};

// Each case moves one figure to just inside or just past its target.
const Change kChanges[] = {
    {"latency at 1.1 x the echo's + 5 us", [](ReportInput& in) { in.demo.limit.medianLatencyUs = 115; },
     kLatency, "met"},
    {"latency past it", [](ReportInput& in) { in.demo.limit.medianLatencyUs = 115.5; }, kLatency, "missed"},
    {"CPU over the echo's at a third of the peer's", [](ReportInput& in) { in.demo.limit.cpuUsPerKey = 30; },
     kCpu, "met"},
    {"CPU past it", [](ReportInput& in) { in.demo.limit.cpuUsPerKey = 30.5; }, kCpu, "missed"},
    {"the previous release's CPU does not count",
     [](ReportInput& in) { in.previous->limit.cpuUsPerKey = 90; }, kCpu, "met"},
    {"Ctrl-C at 50 ms", [](ReportInput& in) { in.ctrlC->ms.back() = 50, in.ctrlC->worstMs = 50; }, kCtrlC, "met"},
    {"Ctrl-C past 50 ms", [](ReportInput& in) { in.ctrlC->ms.back() = 50.5, in.ctrlC->worstMs = 50.5; }, kCtrlC,
     "missed"},
    {"a run that did not end by SIGINT", [](ReportInput& in) { in.ctrlC->ms.pop_back(); }, kCtrlC, "missed"},
    {"a fraction of an idle wake-up a second", [](ReportInput& in) { in.demo.idleWakeupsPerSecond = 0.3; },
     kWakeups, "missed"},
    {"peak memory at 2 MiB", [](ReportInput& in) { in.demo.peakResidentKiB = 2048; }, kMemory, "met"},
    {"peak memory past it", [](ReportInput& in) { in.demo.peakResidentKiB = 2049; }, kMemory, "missed"},
    {"no raw echo: nothing to judge latency by", [](ReportInput& in) { in.echoLimit.reset(); }, kLatency,
     "no row"},
};

TEST(MeasureReportTest, EachTargetIsJudgedAtItsBoundary) {
  for (const Change& change : kChanges) {
    ReportInput in = Passing();
    change.apply(in);
    std::string page = FormatReport(in);
    EXPECT_EQ(VerdictOf(page, change.figure), change.verdict) << change.what << "\n" << RowOf(page, change.figure);
  }
}

constexpr const char* kWine = "overwrite, the Windows build under wine";

// The wine row: the Windows build's median and p90 in the demo's column,
// the demo's of the same keys beside them; the reason where it did not run.
TEST(MeasureReportTest, TheWineRowShowsItsFiguresOrWhyThereAreNone) {
  ReportInput in = Passing();
  EXPECT_EQ(RowOf(FormatReport(in), kWine), "") << "no row where the step was not asked for";

  in.wine = WineFigures{};
  in.wine->keys = 200;
  in.wine->windows.medianLatencyMs = 1.25;
  in.wine->windows.p90LatencyMs = 1.875;
  in.wine->posix.medianLatencyMs = 0.25;
  in.wine->posix.p90LatencyMs = 0.3;
  std::string page = FormatReport(in);
  std::string row = RowOf(page, kWine);
  EXPECT_NE(row.find("median (p90) of 200 keys; morvane-demo's, in turn with it: 0.250 (0.300)) | 1.250 (1.875) |"),
            std::string::npos)
      << row;
  EXPECT_NE(page.find("- **Under wine**"), std::string::npos);

  in.wine->notMeasured = "wine not found";
  page = FormatReport(in);
  row = RowOf(page, kWine);
  EXPECT_NE(row.find("key to first byte, ms | not measured: wine not found |"), std::string::npos) << row;
  EXPECT_EQ(page.find("- **Under wine**"), std::string::npos);
}

// Without the Windows build or wine the step says which is missing, and
// starts nothing.
TEST(MeasureReportTest, TheWineStepSaysWhatIsMissing) {
  const std::string self = "/proc/self/exe";  // present and runnable
  struct Case {
    std::string wine, windowsDemo, reason;
  } cases[] = {
      {self, "no-such-dir/morvane-demo.exe", "no Windows build"},
      {"no-such-dir/wine", self, "wine not found"},
      {"", self, "wine not found"},
  };
  for (const Case& c : cases) {
    WineFigures f = MeasureUnderWine(c.wine, c.windowsDemo, self, 10);
    EXPECT_EQ(f.notMeasured.rfind(c.reason, 0), 0u) << c.wine << " " << c.windowsDemo << ": " << f.notMeasured;
  }
}

}  // namespace
}  // namespace morvane::bench
