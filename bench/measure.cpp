// SPDX-License-Identifier: MIT
// morvane-measure: runs the demonstration, the previous release's
// demonstration and the ncurses form peer on pseudo-terminals in the same
// run, and prints (or writes) the figures page. See --help.
#include "bench_results.h"
#include "ctrl_c_step.h"
#include "pty_session.h"
#include "report.h"
#include "scenario.h"
#include "wine_step.h"

#include <sys/utsname.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Defaults from the build: the programs, the benchmark, the notes file.
#ifndef MORVANE_DEMO_PATH
#define MORVANE_DEMO_PATH ""
#endif
#ifndef MORVANE_PEER_PATH
#define MORVANE_PEER_PATH ""
#endif
#ifndef MORVANE_BENCH_PATH
#define MORVANE_BENCH_PATH ""
#endif
#ifndef MORVANE_FORM_PATH
#define MORVANE_FORM_PATH ""
#endif
#ifndef MORVANE_BUSY_HOST_PATH
#define MORVANE_BUSY_HOST_PATH ""
#endif
#ifndef MORVANE_PREVIOUS_PATH
// Unlike the other paths, this one is tested by PreviousByDefault before use, because its target
// is built separately and may not have been made.
#define MORVANE_PREVIOUS_PATH ""
#endif
#ifndef MORVANE_WINDOWS_DEMO_PATH
#define MORVANE_WINDOWS_DEMO_PATH ""
#endif
#ifndef MORVANE_WINE_PATH
#define MORVANE_WINE_PATH ""
#endif
#ifndef MORVANE_NOTES_PATH
#define MORVANE_NOTES_PATH ""
#endif

namespace {

using namespace morvane::bench;

// Member initialisers hold the defaults, and ParseOptions overwrites what the command line names.
// The program paths go through Skipped before use, so "none" can stand in for a path.
struct Options {
  std::string demo = MORVANE_DEMO_PATH;
  std::string peer = MORVANE_PEER_PATH;
  std::string bench = MORVANE_BENCH_PATH;
  std::string notes = MORVANE_NOTES_PATH;
  std::string form = MORVANE_FORM_PATH;
  int formRuns = 15;
  std::string previous;      // the previous release's demo; see PreviousByDefault
  std::string previousHost;  // empty: the busy host beside `previous`, if there
  std::string host = MORVANE_BUSY_HOST_PATH;
  int ctrlCRuns = 5;
  std::string windowsDemo = MORVANE_WINDOWS_DEMO_PATH;
  std::string wine = MORVANE_WINE_PATH;
  int wineKeys = 200;
  std::string write;  // where the page goes; standard output if empty
  bool dump = false;
  int limitKeys = 0;  // 0: 25 times the measured keys
  // ParseOptions writes some of these directly. The key limit and the echo program are filled in
  // by main after parsing, since the limit depends on the final number of keys.
  ScenarioOptions scenario;
};

// The defaults quoted here are plain text; the 15, 5 and 200 must be kept equal to formRuns,
// ctrlCRuns and wineKeys in Options.
constexpr const char* kUsage =
    "usage: morvane-measure [options]\n"
    "  --write FILE   write the figures page to FILE (and print the table)\n"
    "  --demo PATH    the demonstration program (default: the one built with this)\n"
    "  --peer PATH    the ncurses form peer; 'none' to skip it\n"
    "  --bench PATH   the Google Benchmark program; 'none' to skip it\n"
    "  --notes FILE   Markdown appended to the page; 'none' for no notes\n"
    "  --form PATH    morvane-form, measured beside dialog and whiptail; 'none' to skip it\n"
    "  --form-runs N  sessions per form tool (default 15)\n"
    "  --previous PATH\n"
    "                 the previous release's demonstration, measured beside this one;\n"
    "                 'none' to skip it. Default: the one the build target\n"
    "                 morvane-previous-demo makes from this repository's history (the\n"
    "                 commit in bench/previous_release), if it has been built; by hand:\n"
    "                 scripts/build-previous-demo.sh [COMMIT [OUTDIR]], then give\n"
    "                 OUTDIR/morvane-demo\n"
    "  --host PATH    morvane-busy-host, typed Ctrl-C while it works (default: the one\n"
    "                 built with this); 'none' to skip the Ctrl-C step\n"
    "  --previous-host PATH\n"
    "                 the same host on the previous release's library (default: the\n"
    "                 morvane-busy-host beside --previous, which the script builds)\n"
    "  --ctrl-c-runs N  Ctrl-C sessions per host (default 5)\n"
    "  --windows-demo PATH\n"
    "                 the Windows build of the demonstration, run under wine beside this\n"
    "                 one; 'none' to skip it. Default: build-windows/bin/morvane-demo.exe\n"
    "                 of this tree (scripts/test-windows.sh or the windows preset makes it)\n"
    "  --wine PATH    wine (default: the one the build found)\n"
    "  --wine-keys N  letters typed to it and to the demo beside it (default 200)\n"
    "  --keys N       typed characters measured per mode (default 40, at least 30 for the page)\n"
    "  --idle S       idle seconds measured (default 3)\n"
    "  --paste N      characters in the paste (default 20000)\n"
    "  --limit-keys N letters typed at the limit (default 25 times --keys)\n"
    "  --memory-runs N  sessions of each program whose peak memory counts, the measured\n"
    "                 one among them (default 7); the page shows their median\n"
    "  --dump         also print every byte the keys caused, escaped\n";

// Reads from left to right, so the last of two equal options wins. An unknown option returns
// false, which main turns into exit status 2; a missing value and --help end the program from
// inside.
bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Moves i past the value, so the loop does not read it as an option. The next word is taken
    // whatever it looks like: "--write --dump" names a file called --dump.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "morvane-measure: " << arg << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    // Counts go through atoi, which gives 0 for text that is no number, and max lifts that to 1:
    // "--form-runs x" means one run. --limit-keys 0 therefore becomes 1 and not the default, whose
    // mark is the 0 in Options. --paste has no lower bound.
    if (arg == "--write") o.write = value();
    else if (arg == "--demo") o.demo = value();
    else if (arg == "--peer") o.peer = value();
    else if (arg == "--bench") o.bench = value();
    else if (arg == "--notes") o.notes = value();
    else if (arg == "--form") o.form = value();
    else if (arg == "--form-runs") o.formRuns = std::max(1, std::atoi(value().c_str()));
    else if (arg == "--previous") o.previous = value();
    else if (arg == "--previous-host") o.previousHost = value();
    else if (arg == "--host") o.host = value();
    else if (arg == "--ctrl-c-runs") o.ctrlCRuns = std::max(1, std::atoi(value().c_str()));
    else if (arg == "--windows-demo") o.windowsDemo = value();
    else if (arg == "--wine") o.wine = value();
    else if (arg == "--wine-keys") o.wineKeys = std::max(1, std::atoi(value().c_str()));
    else if (arg == "--keys") o.scenario.keySamples = std::max(1, std::atoi(value().c_str()));
    else if (arg == "--idle") o.scenario.idleSeconds = std::max(0.1, std::atof(value().c_str()));
    else if (arg == "--paste") o.scenario.pasteLength = std::strtoul(value().c_str(), nullptr, 10);
    else if (arg == "--memory-runs") o.scenario.memorySessions = std::max(1, std::atoi(value().c_str()));
    else if (arg == "--limit-keys") o.limitKeys = std::max(1, std::atoi(value().c_str()));
    else if (arg == "--dump") o.dump = true;
    else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      std::exit(0);
    } else {
      std::cerr << "morvane-measure: unknown option " << arg << "\n" << kUsage;
      return false;
    }
  }
  return true;
}

// The one test for whether a step is wanted; main asks it before each optional step.
bool Skipped(const std::string& path) { return path.empty() || path == "none"; }

std::string Machine() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  // Stays when /proc/cpuinfo cannot be opened or has no such line, as on some architectures.
  std::string model = "unknown processor";
  while (std::getline(cpuinfo, line)) {
    // rfind with position 0 looks at the start of the line only, so this is a starts-with test.
    if (line.rfind("model name", 0) == 0) {
      // The 2 steps over the colon and the space after it. The first processor's entry stands for
      // the whole machine.
      model = line.substr(line.find(':') + 2);
      break;
    }
  }
  // Zeroed, so that if uname fails its fields read as empty strings.
  utsname u{};
  uname(&u);
  // hardware_concurrency may return 0 where the count is not known, and the page would then show
  // 0.
  return model + ", " + std::to_string(std::thread::hardware_concurrency()) + " logical CPUs, " +
         u.sysname + " " + u.release;
}

std::string UtcNow() {
  std::time_t now = std::time(nullptr);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  return buf;
}

// A file that cannot be opened gives an empty string and no error, so a wrong --notes path leaves
// the page without notes but does not stop the run.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The children must not outlive an interrupted run.
void OnSignal(int sig) {
  // The sessions go first, because the raise below ends this process. With the default action
  // restored, the caller sees an end by that signal and not an ordinary exit status.
  EndAllSessions();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// The pseudo-terminal floor's far side: echo every byte back, raw.
int EchoChild() {
  termios raw{};
  tcgetattr(STDIN_FILENO, &raw);
  // In the terminal's usual mode the kernel would echo the bytes itself and hold input back until
  // a newline; raw mode leaves the echo to the loop below.
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  // Sent after the mode change, so that once this word arrives at the other end, raw mode has been
  // requested.
  if (write(STDOUT_FILENO, "ready", 5) != 5) return 1;
  char buf[256];
  // Ends on 0 or on an error, which is how the far end's closing shows itself; both count as a
  // normal finish.
  for (ssize_t n; (n = read(STDIN_FILENO, buf, sizeof buf)) > 0;) {
    // A short write counts as a failure too, since the echo would then lack bytes.
    if (write(STDOUT_FILENO, buf, static_cast<std::size_t>(n)) != n) return 1;
  }
  return 0;
}

std::string SelfPath() {
  char buf[4096];
  // readlink adds no terminating zero, so the string is built from the returned length. A failure
  // gives an empty path.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

// The previous release's demo where the build has made it (the target
// morvane-previous-demo), else none.
std::string PreviousByDefault() {
  std::string built = MORVANE_PREVIOUS_PATH;
  // Gives "none" when the program is not there, which main treats like the same word on the
  // command line: the comparison is left out without an error.
  return !built.empty() && access(built.c_str(), X_OK) == 0 ? built : std::string("none");
}

// The folder part of a path ("." for none).
std::string FolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  // The slash is dropped and callers add their own. "out/morvane-demo" gives "out", and
  // "/morvane-demo" gives an empty string, so that adding "/release" still names a file in the
  // root.
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The commit the build script wrote beside the previous release's demo.
std::string ReleaseBeside(const std::string& demo) {
  // A demo given by hand may have no such file beside it; the commit then stays empty. Reading by
  // word also drops the newline at the end.
  std::ifstream in(FolderOf(demo) + "/release");
  std::string commit;
  in >> commit;
  return commit;
}

void Dump(const char* name, const Figures& f) {
  // Programs that were skipped or failed have no bytes to show.
  if (!f.ran) return;
  std::cout << name << " overwrite key: " << Escaped(f.overwrite.exampleBytes, 100000) << "\n";
  std::cout << name << " insert key:    " << Escaped(f.insert.exampleBytes, 100000) << "\n";
  // The size is that of the whole output, though the text after it is cut.
  std::cout << name << " paste (" << f.pasteOutput.size()
            << " bytes, first 2000 shown): " << Escaped(f.pasteOutput, 2000) << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  // Tested before the options are parsed, as ParseOptions would refuse the word as unknown. This
  // is how the program, started again by its own path, becomes the echo side of a terminal.
  if (argc == 2 && std::string(argv[1]) == "--echo-child") return EchoChild();
  Options o;
  if (!ParseOptions(argc, argv, o)) return 2;
  // Done after parsing, so a --previous on the command line, "none" included, wins over the
  // build's own.
  if (o.previous.empty()) o.previous = PreviousByDefault();
  // Installed before the first session starts, so an interrupt during a measurement ends the
  // children as well.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGHUP, OnSignal);
  // Writing to a pipe that nobody reads then returns an error to the writer instead of ending the
  // whole run.
  std::signal(SIGPIPE, SIG_IGN);

  ReportInput in;
  in.machine = Machine();
  in.date = UtcNow();
  bool previousWanted = !Skipped(o.previous);
  // The page names the commands as anyone runs them from the tree's top,
  // whatever paths this run was given.
  in.command = previousWanted ? "cmake --preset dev && cmake --build --preset dev --target morvane-measure morvane-previous-demo && "
                                "build/bin/morvane-measure --write docs/performance.md"
                              : "build/bin/morvane-measure --write docs/performance.md";
  // The places are fixed: demo, previous release, peer. A skipped program leaves an empty string
  // and does not shorten the list, because the results are picked out below by index 0, 1 and 2.
  std::vector<std::string> programs{Skipped(o.demo) ? std::string() : o.demo,
                                    previousWanted ? o.previous : std::string(),
                                    Skipped(o.peer) ? std::string() : o.peer};
  std::cerr << "measuring the programs on pseudo-terminals ...\n";
  // Worked out here because --keys may come after --limit-keys on the command line. With 40 keys
  // the default is 1000.
  o.scenario.limitKeys = o.limitKeys > 0 ? o.limitKeys : 25 * o.scenario.keySamples;
  o.scenario.echoProgram = SelfPath();
  o.scenario.echoArgs = {"--echo-child"};
  // Has to follow the lines above, so that the report gets the settings the run really used.
  in.options = o.scenario;
  // The value must exist before its address is passed on. If no sample was taken it is reset
  // below, so the report sees no figure instead of one made of zeros.
  in.echoLimit.emplace();
  std::vector<Figures> figures = RunScenario(programs, o.scenario, &*in.echoLimit);
  if (in.echoLimit->samples == 0) in.echoLimit.reset();
  in.demo = figures[0];
  in.peer = figures[2];
  if (previousWanted) {
    in.previous = figures[1];
    in.previousRelease = ReleaseBeside(o.previous);
    // Reported but not counted: a previous release that fails does not change the exit status, and
    // neither does the peer.
    if (!in.previous->ran) std::cerr << "previous release: " << in.previous->error << "\n";
  }
  if (!Skipped(o.demo) && !in.demo.ran) std::cerr << "morvane-demo: " << in.demo.error << "\n";
  if (!Skipped(o.peer) && !in.peer.ran) std::cerr << "ncurses peer: " << in.peer.error << "\n";
  if (!Skipped(o.demo)) {
    // A run of its own with --utf8, apart from the scenario above, whose programs are given by
    // path alone.
    in.demoMixedPaste = RunMixedScriptPaste(o.demo, {"--utf8"}, o.scenario.pasteLength);
    if (!in.demoMixedPaste.ran) std::cerr << "morvane-demo --utf8: " << in.demoMixedPaste.error << "\n";
  }
  if (!Skipped(o.windowsDemo)) {
    std::cerr << "measuring the Windows build under wine ...\n";
    in.wine = MeasureUnderWine(o.wine, o.windowsDemo, Skipped(o.demo) ? std::string() : o.demo, o.wineKeys);
    // An empty reason means the measurement succeeded; Dump's wine line below relies on the same
    // test.
    if (!in.wine->notMeasured.empty()) {
      std::cerr << "under wine (" << o.windowsDemo << "): not measured: " << in.wine->notMeasured << "\n";
    }
  }
  in.echoFloorMs = MeasureEchoFloor(SelfPath(), {"--echo-child"}, o.scenario.keySamples);
  in.memoryFloorKiB = MeasureMemoryFloorKiB(o.scenario.memorySessions);
  if (!Skipped(o.host)) {
    std::string previousHost = o.previousHost;
    // The host beside the previous demo is looked for only when none was named. If it is not
    // executable it is dropped silently, whereas a path given by hand is not tested here, so its
    // failure ends up in the step's own error.
    if (previousHost.empty() && previousWanted) {
      previousHost = FolderOf(o.previous) + "/morvane-busy-host";
      if (access(previousHost.c_str(), X_OK) != 0) previousHost.clear();
    }
    // Turns "none" into an empty path, which MeasureCtrlCWhileWorking passes over while keeping
    // its place in the results. Index 1 therefore exists below even without a previous host.
    if (Skipped(previousHost)) previousHost.clear();
    std::cerr << "typing Ctrl-C while a host works ...\n";
    auto ctrlC = MeasureCtrlCWhileWorking({o.host, previousHost}, o.ctrlCRuns);
    in.ctrlC = ctrlC[0];
    if (!previousHost.empty()) in.previousCtrlC = ctrlC[1];
  }
  if (!Skipped(o.bench)) {
    std::cerr << "running " << o.bench << " ...\n";
    // The reason goes to benchError and into the report; a benchmark that fails does not fail the
    // run.
    in.bench = RunBenchmarks(o.bench, &in.benchError);
  }
  if (!Skipped(o.form)) {
    std::cerr << "measuring morvane-form beside dialog and whiptail ...\n";
    in.forms = CompareFormTools(o.form, o.formRuns);
  }
  if (!Skipped(o.notes)) in.notes = ReadFile(o.notes);
  EndAllSessions();

  std::string page = FormatReport(in);
  if (o.dump) {
    Dump("morvane-demo", in.demo);
    if (in.previous) Dump("previous release", *in.previous);
    Dump("ncurses peer", in.peer);
    if (in.wine && in.wine->notMeasured.empty()) {
      std::cout << "under wine overwrite key: " << Escaped(in.wine->windows.exampleBytes, 100000) << "\n";
    }
  }
  if (o.write.empty()) {
    std::cout << page;
  } else {
    std::ofstream out(o.write);
    out << page;
    // A file that could not be opened leaves the stream in a failed state too, so this one test
    // covers opening as well as writing.
    if (!out) {
      std::cerr << "morvane-measure: cannot write " << o.write << "\n";
      return 1;
    }
    // Prints the page up to its first second-level heading. Without such a heading find returns
    // npos, and the whole page is printed.
    std::cout << page.substr(0, page.find("\n## "));
    std::cout << "\nwritten to " << o.write << "\n";
  }
  bool demoWanted = !Skipped(o.demo);
  // A step that could not run at all fails the run; figures never do.
  bool ctrlCFailed = in.ctrlC && in.ctrlC->ms.empty();
  // One session ended by SIGINT is enough to pass: four misses out of five do not fail the run,
  // five do.
  if (ctrlCFailed) std::cerr << "morvane-busy-host: " << in.ctrlC->error << "\n";
  // A skipped demo is no failure. Status 1 stands for a step that did not run or a page that could
  // not be written, 2 for a bad command line.
  return (demoWanted && !in.demo.ran) || ctrlCFailed ? 1 : 0;
}
