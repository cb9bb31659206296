// SPDX-License-Identifier: MIT
// Reliability end to end: every way out of the demo and of a crashing
// host, Ctrl-Z, input gone, no terminal, resize storms, and hostile texts
// that must reach the terminal only as glyphs.
#include "cp437_glyphs.h"
#include "demo_support.h"

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>

namespace morvane::e2e {
namespace {

using Items = std::array<std::string, 8>;

const char* const kCtrlF10 = "\x1b[21;5~";

bool WaitResultsAndPressKey(Pty& pty) {
  if (!WaitForResults(pty)) return false;
  TypeText(pty, "x");
  return true;
}

// ---- Every way out -----------------------------------------------------------

// The edit host's 4 s of work: a slow enter hook (entering field 2), and
// work with the console open after editing (finished with "work" in field 5).
// Each begins as soon as its key is taken, with nothing drawn first.
void StartSlowHook(Pty& p) {
  TypeKey(p, VTERM_KEY_DOWN);
  WaitQuiet(p, 300);
}

void StartHostWork(Pty& p) {
  TypeKey(p, VTERM_KEY_PAGEDOWN);
  EXPECT_TRUE(WaitFor(p, [](const Pty& q) { return CursorRow(q) == 10 && CursorCol(q) == 5; }));
  TypeText(p, "work");
  TypeBytes(p, kCtrlF10);
  WaitQuiet(p, 300);
}

// A signal key acts long before the 4 s of work are over: the target is
// 100 ms; the bound here only tells "at once" from "when the work is done".
constexpr int kActsWithinMs = 2000;

// Typed while the host works: the program ends by the key's signal at once.
std::function<void(Pty&)> EndsAtOnceBy(void (*start)(Pty&), const char* key) {
  return [start, key](Pty& p) {
    start(p);
    TypeBytes(p, key);
    EXPECT_TRUE(WaitExit(p, kActsWithinMs)) << "not ended at once: " << DescribeStatus(p.status);
  };
}

// Ctrl-Z typed while the host works stops it at once with the terminal
// given back; after `fg` the work and then editing go on.
std::function<void(Pty&)> StopsAtOnce(void (*start)(Pty&)) {
  return [start](Pty& p) {
    start(p);
    TypeBytes(p, "\x1a");
    ASSERT_TRUE(WaitStopped(p, kActsWithinMs)) << "not stopped at once: " << DescribeStatus(p.status);
    WaitQuiet(p, 100);
    EXPECT_TRUE(TerminalRestored(p)) << "while stopped";
    WriteToScreen(p, "\x1b[0m\x1b[H\x1b[2J$ fg\r\n");
    ResumeJob(p);
    ASSERT_TRUE(WaitContinued(p));
    TypeBytes(p, kCtrlF10);
  };
}

// Typed and pasted while the host works, Ctrl-C, Ctrl-\ and Ctrl-Z bytes
// inside the paste among them: nothing signals, nothing is lost, and the
// next text gets it all once the work is done.
void TypesAndPastesDuringHostWork(Pty& p) {
  StartHostWork(p);
  TypeText(p, "x");
  TypeBytes(p, "\x1b[200~a\x03" "b\x1c" "c\x1a" "d\x1b[201~");
  TypeText(p, "y");
  TypeBytes(p, kCtrlF10);
  ASSERT_TRUE(WaitExit(p));
  // Rows 20 and 21, one row up: the way out leaves the cursor below the page.
  EXPECT_EQ(RowText(p, 19, 1, 8), "finished") << ScreenDump(p);
  EXPECT_EQ(RowText(p, 20, 1, 8), "xabcdy  ");
}

struct WayOut {
  const char* name;
  const char* program;  // MORVANE_DEMO or MORVANE_EDIT_HOST
  std::function<void(Pty&)> act;
  const char* status;
};

void PrintTo(const WayOut& way, std::ostream* os) { *os << way.name; }

const WayOut kWaysOut[] = {
    {"Enter through every field", MORVANE_DEMO,
     [](Pty& p) {
       for (int i = 0; i < 8; ++i) TypeKey(p, VTERM_KEY_ENTER);
       WaitResultsAndPressKey(p);
     },
     "exit 0"},
    {"Ctrl-F10", MORVANE_DEMO,
     [](Pty& p) {
       TypeBytes(p, kCtrlF10);
       WaitResultsAndPressKey(p);
     },
     "exit 0"},
    {"Esc", MORVANE_DEMO,
     [](Pty& p) {
       TypeKey(p, VTERM_KEY_ESCAPE);
       WaitResultsAndPressKey(p);
     },
     "exit 0"},
    {"Ctrl-C typed", MORVANE_DEMO, [](Pty& p) { TypeBytes(p, "\x03"); }, "signal 2"},
    {"SIGTERM", MORVANE_DEMO, [](Pty& p) { SendSignal(p, SIGTERM); }, "signal 15"},
    {"SIGHUP", MORVANE_DEMO, [](Pty& p) { SendSignal(p, SIGHUP); }, "signal 1"},
    {"SIGQUIT", MORVANE_DEMO, [](Pty& p) { SendSignal(p, SIGQUIT); }, "signal 3"},
    {"SIGSEGV sent", MORVANE_DEMO, [](Pty& p) { SendSignal(p, SIGSEGV); }, "signal 11"},
    {"SIGABRT sent", MORVANE_DEMO, [](Pty& p) { SendSignal(p, SIGABRT); }, "signal 6"},
    {"host faults while editing", MORVANE_EDIT_HOST, [](Pty& p) { SendSignal(p, SIGUSR1); }, "signal 11"},
    {"host aborts while editing", MORVANE_EDIT_HOST, [](Pty& p) { SendSignal(p, SIGUSR2); }, "signal 6"},
    {"Ctrl-C during host work", MORVANE_EDIT_HOST, EndsAtOnceBy(StartHostWork, "\x03"), "signal 2"},
    {"Ctrl-backslash during host work", MORVANE_EDIT_HOST, EndsAtOnceBy(StartHostWork, "\x1c"), "signal 3"},
    {"Ctrl-Z during host work", MORVANE_EDIT_HOST, StopsAtOnce(StartHostWork), "exit 0"},
    {"Ctrl-C during a slow hook", MORVANE_EDIT_HOST, EndsAtOnceBy(StartSlowHook, "\x03"), "signal 2"},
    {"Ctrl-backslash during a slow hook", MORVANE_EDIT_HOST, EndsAtOnceBy(StartSlowHook, "\x1c"), "signal 3"},
    {"Ctrl-Z during a slow hook", MORVANE_EDIT_HOST, StopsAtOnce(StartSlowHook), "exit 0"},
    {"keys and a paste during host work", MORVANE_EDIT_HOST, TypesAndPastesDuringHostWork, "exit 0"},
};

struct WayOutTest : E2eTest, ::testing::WithParamInterface<WayOut> {};

TEST_P(WayOutTest, RestoresTheTerminal) {
  const WayOut& way = GetParam();
  if (std::string(way.program) == MORVANE_DEMO) {
    ASSERT_TRUE(StartDemo(pty));
    TypeText(pty, "1");
    ASSERT_TRUE(WaitForText(pty, 3, 44, "1"));
  } else {
    ASSERT_NO_FATAL_FAILURE(Start(way.program));
    ASSERT_TRUE(WaitForText(pty, 1, 1, "edit host"));
    ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return p.cursorVisible; }));
  }
  TypeKey(pty, VTERM_KEY_INS);  // a cursor shape that must be undone
  WaitQuiet(pty, 100);
  ASSERT_NE(TermiosDifference(pty.termiosBefore, ReadTermios(pty)), "") << "raw mode while editing";
  way.act(pty);
  ASSERT_TRUE(WaitExit(pty)) << "still " << DescribeStatus(pty.status) << "\n" << ScreenDump(pty);
  EXPECT_TRUE(EndedWith(pty, way.status));
  EXPECT_TRUE(TerminalRestored(pty));
}

INSTANTIATE_TEST_SUITE_P(EveryWay, WayOutTest, ::testing::ValuesIn(kWaysOut),
                         [](const ::testing::TestParamInfo<WayOut>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c) {
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           }
                           return name;
                         });

// ---- Ctrl-Z, input gone, no terminal -------------------------------------------

struct DemoReliabilityTest : E2eTest {
  std::string credit;
  void StartIt(const PtyOptions& options = TestOptions()) {
    ASSERT_TRUE(StartDemo(pty, options));
    credit = CreditTextShown(pty);
  }
  // Waits for the help page with `items` in the fields.
  ::testing::AssertionResult WaitForHelpPage(const Items& items, int timeoutMs = kDefaultTimeoutMs) {
    if (WaitFor(pty, [&](const Pty& p) { return static_cast<bool>(ShowsScreen(p, HelpPage(credit, items))); },
                timeoutMs)) {
      return ::testing::AssertionSuccess();
    }
    return ShowsScreen(pty, HelpPage(credit, items));
  }
  // Ctrl-F10 and a key on the results page: the demo ends with 0 and
  // leaves the terminal as it found it.
  void FinishAndCheckRestored() {
    TypeBytes(pty, kCtrlF10);
    ASSERT_TRUE(WaitResultsAndPressKey(pty));
    ASSERT_TRUE(WaitExit(pty));
    EXPECT_TRUE(EndedWith(pty, "exit 0"));
    EXPECT_TRUE(TerminalRestored(pty));
  }
};

TEST_F(DemoReliabilityTest, CtrlZStopsRestoredAndEditingGoesOnRepainted) {
  ASSERT_NO_FATAL_FAILURE(StartIt());
  TypeText(pty, "12");
  TypeKey(pty, VTERM_KEY_INS);
  ASSERT_TRUE(WaitForText(pty, 3, 44, "12"));
  WaitQuiet(pty, 100);
  auto insertShape = std::make_pair(pty.cursorShape, pty.cursorBlink);

  TypeBytes(pty, "\x1a");
  ASSERT_TRUE(WaitStopped(pty)) << DescribeStatus(pty.status);
  WaitQuiet(pty, 100);
  EXPECT_TRUE(TerminalRestored(pty)) << "while stopped";

  WriteToScreen(pty, "\x1b[0m\x1b[H\x1b[2J$ fg\r\n");  // the shell, meanwhile
  ResumeJob(pty);
  ASSERT_TRUE(WaitContinued(pty));
  ASSERT_TRUE(WaitFor(pty, [&](const Pty& p) { return static_cast<bool>(ShowsScreen(p, HelpPage(credit, {"12"}))); }))
      << ShowsScreen(pty, HelpPage(credit, {"12"})).message();
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return p.cursorVisible && CursorRow(p) == 3 && CursorCol(p) == 46; }));
  EXPECT_EQ(std::make_pair(pty.cursorShape, pty.cursorBlink), insertShape) << "still in insert mode";

  TypeKey(pty, VTERM_KEY_HOME, VTERM_MOD_CTRL);
  TypeText(pty, "3");
  ASSERT_TRUE(WaitForText(pty, 3, 44, "312")) << "editing goes on, in insert mode";
  TypeBytes(pty, kCtrlF10);
  ASSERT_TRUE(WaitResultsAndPressKey(pty));
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(EndedWith(pty, "exit 0"));
  EXPECT_TRUE(TerminalRestored(pty));
}

// Ctrl-Z, `bg` and `fg` in every order that matters: after each `fg` the
// page is back at once, with no key pressed. One step a letter:
//   z  Ctrl-Z typed: the demo stops
//   b  `bg`: it goes on in the background, the terminal stays the shell's
//   t  a line typed at the shell's prompt meanwhile: the demo's read in the
//      background stops it (SIGTTIN), and the shell reads the line
//   k  `kill -TSTP` while in the background: stopped again
//   f  `fg`: the terminal back to the demo, then SIGCONT
struct JobSteps {
  const char* steps;
};

void PrintTo(const JobSteps& job, std::ostream* os) { *os << job.steps; }

struct JobControlTest : DemoReliabilityTest, ::testing::WithParamInterface<JobSteps> {};

TEST_P(JobControlTest, AfterFgThePageIsBackAtOnce) {
  ASSERT_NO_FATAL_FAILURE(StartIt());
  TypeText(pty, "12");
  ASSERT_TRUE(WaitForText(pty, 3, 44, "12"));
  WaitQuiet(pty, 100);
  for (const char* step = GetParam().steps; *step; ++step) {
    SCOPED_TRACE(std::string("step ") + *step);
    switch (*step) {
      case 'z':
        TypeBytes(pty, "\x1a");
        ASSERT_TRUE(WaitStopped(pty)) << DescribeStatus(pty.status);
        WaitQuiet(pty, 100);
        EXPECT_TRUE(TerminalRestored(pty)) << "while stopped";
        break;
      case 'b':
        // It runs on in the background; one stopped in its read (step t)
        // reads again and is stopped again at once, as any program is.
        BackgroundJob(pty);
        WaitQuiet(pty, 200);
        ASSERT_TRUE(pty.status.running) << DescribeStatus(pty.status);
        EXPECT_EQ(TermiosDifference(pty.termiosBefore, ReadTermios(pty)), "") << "the shell's settings stay";
        break;
      case 't':
        TypeBytes(pty, "ls\r");
        ASSERT_TRUE(WaitStopped(pty)) << "a read in the background stops: " << DescribeStatus(pty.status);
        ShellReadsInput(pty);
        WaitQuiet(pty, 100);
        break;
      case 'k':
        SendSignal(pty, SIGTSTP);
        ASSERT_TRUE(WaitStopped(pty)) << DescribeStatus(pty.status);
        break;
      case 'f':
        WriteToScreen(pty, "\x1b[0m\x1b[H\x1b[2J$ fg\r\n");  // the shell's own text
        ResumeJob(pty);
        ASSERT_TRUE(WaitContinued(pty));
        ASSERT_TRUE(WaitForHelpPage({"12"}, 3000)) << "repainted with no key pressed";
        ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return p.cursorVisible && CursorRow(p) == 3 && CursorCol(p) == 46; }));
        EXPECT_NE(TermiosDifference(pty.termiosBefore, ReadTermios(pty)), "") << "raw mode again";
        break;
    }
  }
  TypeText(pty, "3");
  ASSERT_TRUE(WaitForText(pty, 3, 44, "123")) << "editing goes on";
  FinishAndCheckRestored();
}

INSTANTIATE_TEST_SUITE_P(EveryOrder, JobControlTest,
                         ::testing::Values(JobSteps{"zf"}, JobSteps{"zbf"}, JobSteps{"zbtf"}, JobSteps{"zbkf"},
                                           JobSteps{"zbtbf"}, JobSteps{"zfzbtf"}),
                         [](const ::testing::TestParamInfo<JobSteps>& info) { return std::string(info.param.steps); });

// Started with no controlling terminal there is no job control: Ctrl-Z
// keeps the terminal, and editing goes on.
TEST_F(DemoReliabilityTest, WithoutJobControlCtrlZChangesNothing) {
  PtyOptions options = TestOptions();
  options.noControllingTerminal = true;
  ASSERT_NO_FATAL_FAILURE(StartIt(options));
  TypeText(pty, "12");
  ASSERT_TRUE(WaitForText(pty, 3, 44, "12"));
  WaitQuiet(pty, 100);
  std::size_t mark = pty.log.size();
  TypeBytes(pty, "\x1a");
  WaitQuiet(pty, 200);
  EXPECT_FALSE(pty.status.stopped);
  EXPECT_NE(TermiosDifference(pty.termiosBefore, ReadTermios(pty)), "") << "still raw";
  EXPECT_EQ(pty.log.find("\x1b[?2004l", mark), std::string::npos) << "nothing given back";
  TypeKey(pty, VTERM_KEY_DOWN);
  TypeText(pty, "x");
  ASSERT_TRUE(WaitForText(pty, 5, 50, "x")) << "keys act: Down moved to field 2\n" << ScreenDump(pty);
  FinishAndCheckRestored();
}

// CPU time (user and system) the process has used, in clock ticks.
long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

TEST_F(DemoReliabilityTest, AnIdleEditorDoesNotSpin) {
  ASSERT_NO_FATAL_FAILURE(StartIt());
  long before = CpuTicks(pty.pid);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < end) Pump(pty, 50);
  long used = CpuTicks(pty.pid) - before;
  RecordProperty("cpu_ticks_in_one_idle_second", static_cast<int>(used));
  EXPECT_LT(used, sysconf(_SC_CLK_TCK) / 2) << "a waiting editor must sleep, not poll in a loop";
}

// How many times the process has gone to sleep of its own accord, summed
// over its threads (the library's input watcher among them): each wake-up
// of a waiting program ends in one.
long VoluntarySwitches(pid_t pid) {
  long sum = -1;
  std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks)) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("voluntary_ctxt_switches:")) {
        sum = std::max(sum, 0L) + std::stol(line.substr(line.find(':') + 1));
      }
    }
  }
  return sum;
}

TEST_F(DemoReliabilityTest, AnIdleEditorNeverWakesUp) {
  ASSERT_NO_FATAL_FAILURE(StartIt());
  WaitQuiet(pty, 200);
  long before = VoluntarySwitches(pty.pid);
  ASSERT_GE(before, 0);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < end) Pump(pty, 50);
  long wakeUps = VoluntarySwitches(pty.pid) - before;
  RecordProperty("wake_ups_in_one_idle_second", static_cast<int>(wakeUps));
  EXPECT_LE(wakeUps, 1) << "a waiting editor sleeps until a key, a signal or a resize comes";

  // And it still repaints at once on a resize.
  WriteToScreen(pty, "\x1b[0m\x1b[H\x1b[2Jgarbage");
  Resize(pty, 26, 90);
  EXPECT_TRUE(WaitFor(pty, [](const Pty& p) { return RowText(p, 1).find("garbage") == std::string::npos; }, 2000))
      << ScreenDump(pty);
}

TEST_F(DemoReliabilityTest, InputGoneEndsTheDemo) {
  PtyOptions options = TestOptions();
  options.forwardHangup = false;  // the reads fail, and no signal comes
  ASSERT_NO_FATAL_FAILURE(StartIt(options));
  auto start = std::chrono::steady_clock::now();
  HangUp(pty);
  ASSERT_TRUE(WaitExit(pty, 3000)) << "the demo must not wait on a terminal that is gone: "
                                   << DescribeStatus(pty.status);
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  RecordProperty("ms_from_hang_up_to_end", static_cast<int>(took.count()));
  EXPECT_TRUE(pty.status.exited) << DescribeStatus(pty.status);
}

TEST_F(DemoReliabilityTest, HangUpEndsTheDemo) {
  ASSERT_NO_FATAL_FAILURE(StartIt());
  HangUp(pty);
  ASSERT_TRUE(WaitExit(pty, 3000)) << DescribeStatus(pty.status);
  // SIGHUP passed on by the shell, or the failed read, whichever is first.
  EXPECT_TRUE(EndedWith(pty, "signal 1") || (pty.status.exited && pty.status.exitCode != 0))
      << DescribeStatus(pty.status);
}

TEST_F(DemoReliabilityTest, WithoutATerminalOneLineOnStderrAndNoEscapes) {
  ExpectRefusalWithoutATerminal(MORVANE_DEMO);
}

// ---- Resize storms ---------------------------------------------------------------

TEST_F(DemoReliabilityTest, ResizeStormThenTheRightScreen) {
  ASSERT_NO_FATAL_FAILURE(StartIt());
  TypeText(pty, "5");
  ASSERT_TRUE(WaitForText(pty, 3, 44, "5"));
  struct Size {
    int rows, cols;
  } const sizes[] = {{1, 1}, {100, 300}, {24, 80}, {2, 3}, {25, 79}, {50, 200}, {10, 40}, {26, 81}, {1, 80}, {25, 1}};
  for (int change = 0; change < 100; ++change) {
    Size s = sizes[change % 10];
    Resize(pty, s.rows, s.cols);
    Pump(pty, 10);  // a hundred changes in about a second
  }
  EXPECT_TRUE(pty.status.running) << DescribeStatus(pty.status);

  Resize(pty, 25, 80);
  ASSERT_TRUE(WaitFor(pty, [&](const Pty& p) { return static_cast<bool>(ShowsScreen(p, HelpPage(credit, {"5"}))); }))
      << ShowsScreen(pty, HelpPage(credit, {"5"})).message();
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return p.cursorVisible && CursorRow(p) == 3 && CursorCol(p) == 45; }));

  // Larger than the page: the page at the top left, the rest blank.
  Resize(pty, 30, 100);
  ASSERT_TRUE(WaitFor(pty, [&](const Pty& p) { return static_cast<bool>(ShowsScreen(p, HelpPage(credit, {"5"}))); }));
  for (int row = 1; row <= 30; ++row) {
    int from = row <= 25 ? 81 : 1;
    EXPECT_EQ(RowText(pty, row, from), std::string(static_cast<std::size_t>(100 - from + 1), ' ')) << "row " << row;
  }

  TypeText(pty, "6");
  ASSERT_TRUE(WaitForText(pty, 3, 44, "56")) << "editing goes on";
  TypeBytes(pty, kCtrlF10);
  ASSERT_TRUE(WaitResultsAndPressKey(pty));
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(EndedWith(pty, "exit 0"));
  EXPECT_TRUE(TerminalRestored(pty));
}

// ---- Hostile texts -----------------------------------------------------------------

// Field 5 of the edit host: row 10, columns 5-74.
constexpr int kPasteRow = 10;
constexpr int kPasteCol = 5;
constexpr int kPasteLength = 70;

// What a paste of `typed` from the first column leaves in a field of
// `length`: it fills the field as far as it goes, and the rest is dropped
// (with one bell).
std::string PasteFilled(const std::string& typed, int length) {
  std::string field = typed.substr(0, static_cast<std::size_t>(length));
  field.resize(static_cast<std::size_t>(length), ' ');
  return field;
}

std::string PrintableAsciiOf(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    if (c >= 32 && c < 127) out += c;
  }
  return out;
}

std::string EveryByte() {
  std::string bytes;
  for (int code = 0; code < 256; ++code) bytes += static_cast<char>(code);
  return bytes;
}


struct HostileTest : E2eTest {
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start(MORVANE_EDIT_HOST));
    ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return p.cursorVisible && CursorRow(p) == 2 && CursorCol(p) == 9; }))
        << ScreenDump(pty);
    WaitQuiet(pty, 100);
  }

  // Moves to field 5 and pastes `bytes` between the bracketed-paste marks.
  std::string PasteIntoField5(const std::string& bytes, bool throughEncoder) {
    TypeKey(pty, VTERM_KEY_PAGEDOWN);
    EXPECT_TRUE(WaitFor(pty, [](const Pty& p) { return CursorRow(p) == kPasteRow && CursorCol(p) == kPasteCol; }));
    WaitQuiet(pty, 100);
    std::size_t mark = pty.log.size();
    if (throughEncoder) {
      TypePaste(pty, bytes);
    } else {
      TypeBytes(pty, "\x1b[200~" + bytes + "\x1b[201~");
    }
    WaitQuiet(pty, 300);
    return pty.log.substr(mark);
  }
};

TEST_F(HostileTest, StartingTextsWithEveryByteShowAsGlyphs) {
  for (int code = 0; code < 256; ++code) {
    int row = 2 + code / 64, col = 9 + code % 64;
    ScreenCell cell = CellAt(pty, row, col);
    EXPECT_EQ(cell.ch, GlyphOf(static_cast<unsigned char>(code))) << "code " << code;
    EXPECT_EQ(cell.fg, kFieldFg) << "code " << code;
    EXPECT_EQ(cell.bg, kFieldBg) << "code " << code;
  }
  EXPECT_EQ(FindForeignControl(pty.log), "");
  EXPECT_EQ(pty.bellCount, 0u);
  EXPECT_EQ(pty.title, "");
  EXPECT_TRUE(ShowsText(pty, 1, 1, "edit host", 7, 0)) << "nothing moved, cleared or scrolled";
  EXPECT_EQ(pty.scrolledLines, 0u);
  TypeBytes(pty, kCtrlF10);
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(EndedWith(pty, "exit 0"));
  EXPECT_TRUE(TerminalRestored(pty));
}

TEST_F(HostileTest, PastedRawBytesReachTheTerminalOnlyAsGlyphs) {
  ASSERT_TRUE(TraceModes(pty.log).bracketedPaste) << "bracketed paste is on while editing";
  const std::string crafted = "\x1b]0;pwned\x07\x1b[6n\x1b[2J\x1b" "c\x9b" "2J\x05\x0e";
  // Ctrl-C, Ctrl-\ and Ctrl-Z bytes among them: inside a paste they are
  // text, never signals, so the program goes on.
  const std::string pasted = crafted + EveryByte();
  std::string written = PasteIntoField5(pasted, false);
  EXPECT_EQ(FindForeignControl(written, true), "") << "bytes written for the paste";
  EXPECT_EQ(pty.bellCount, 1u) << "one bell for what did not fit";
  EXPECT_EQ(pty.title, "");
  EXPECT_EQ(RowBytes437(pty, kPasteRow, kPasteCol, kPasteLength),
            PasteFilled(PrintableAsciiOf(pasted), kPasteLength))
      << "a paste arrives as its printable characters; controls are dropped";
  EXPECT_TRUE(ShowsText(pty, 1, 1, "edit host", 7, 0)) << "nothing moved, cleared or scrolled";
  EXPECT_EQ(CursorRow(pty), kPasteRow) << "a paste never moves to another field";
  TypeBytes(pty, kCtrlF10);
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(EndedWith(pty, "exit 0"));
  EXPECT_TRUE(TerminalRestored(pty));
}

TEST_F(HostileTest, PastedGlyphsOfEveryCodeStoreOnlyPrintableCharacters) {
  std::string glyphs;
  for (int code = 0; code < 256; ++code) glyphs += Utf8(GlyphOf(static_cast<unsigned char>(code)));
  std::string written = PasteIntoField5(glyphs, true);
  EXPECT_EQ(FindForeignControl(written, true), "");
  EXPECT_EQ(pty.bellCount, 1u) << "one bell for what did not fit";
  // Code 0 shows as a space; the glyphs of 1-31 and 127 are not typed as
  // controls; 128-255 are not printable: only 32-126 are stored.
  std::string typed = " " + PrintableAsciiOf(EveryByte());
  EXPECT_EQ(RowBytes437(pty, kPasteRow, kPasteCol, kPasteLength), PasteFilled(typed, kPasteLength));
  EXPECT_EQ(CursorRow(pty), kPasteRow);
  TypeKey(pty, VTERM_KEY_ESCAPE);
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(EndedWith(pty, "exit 0"));
  EXPECT_TRUE(TerminalRestored(pty));
}

}  // namespace
}  // namespace morvane::e2e
