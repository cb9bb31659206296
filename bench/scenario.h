// SPDX-License-Identifier: MIT
// The user session that the measuring program plays against each program:
// start and first paint, typing in field 2 in both modes, a large paste,
// three idle seconds, a lone Esc, and the results page; then, for the first
// program, Esc in the kitty keyboard protocol's form in a session of its own.
#pragma once

#include "proc_stats.h"
#include "pty_session.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace morvane::bench {

struct KeyFigures {
  int samples = 0;             // keys that caused output
  double medianBytes = 0;      // bytes written per key
  std::size_t minBytes = 0;
  std::size_t maxBytes = 0;
  double medianLatencyMs = 0;  // key written to first byte read
  double p90LatencyMs = 0;
  std::string exampleBytes;    // what one typical key caused, for the notes
};

// Typing at the limit: letters in quick succession, each answered before
// the next, the first byte read back without pause.
struct LimitFigures {
  int samples = 0;
  double medianLatencyUs = 0;        // key written to first byte read
  std::optional<double> cpuUsPerKey;  // the program's own CPU time per key
};

// Per-key figures taken on a terminal of another size than the page's.
struct SizedKeyFigures {
  int rows = 0;
  int cols = 0;
  KeyFigures keys;
};

// "80×24": how a terminal size is named on the page.
std::string SizeName(int rows, int cols);

struct Figures {
  bool ran = false;
  std::string error;  // why the run failed or what looked wrong

  std::size_t paintBytes = 0;
  double paintMs = 0;  // start to the last byte before output went quiet

  KeyFigures overwrite;  // middle of field 2
  KeyFigures insert;     // start of field 2
  LimitFigures limit;    // middle of field 2, overwrite

  // The first paint where COLORTERM says 24-bit colour.
  std::optional<std::size_t> paintBytesTruecolor;

  bool pasteBracketed = false;  // the program asked for bracketed paste
  std::size_t pasteBytes = 0;
  double pasteMs = 0;  // first byte of the paste written to the screen settled
  std::string pasteOutput;  // what the paste caused

  std::optional<double> escMs;  // Esc written to the first byte of the results page
  bool escShowedResults = false;
  // The same in a second session that has answered the kitty keyboard
  // protocol's query (`CSI ? 1 u`) and sends Esc as `CSI 27 u`; measured for
  // the first program only (the peer does not speak the protocol).
  std::optional<double> kittyEscMs;
  // The overwrite figures again, each in a session of its own on a terminal
  // smaller than the page (the demo shows a window onto it there); for the
  // first program only.
  std::vector<SizedKeyFigures> overwriteOnSmaller;

  std::optional<double> idleCpuPercent;  // of one core over the idle time
  std::optional<double> idleWakeupsPerSecond;
  std::size_t idleBytes = 0;

  // The process's, all its threads: the median of the sessions below.
  std::optional<std::uint64_t> peakResidentKiB;
  // Each session's, at the results page: the measured one's, then those
  // of the sessions started afresh for it alone.
  std::vector<std::uint64_t> peakResidentRunsKiB;
  std::vector<ResidentPart> residentParts;  // at the results page
  std::optional<std::uint64_t> threads;     // how many it has there
};

struct ScenarioOptions {
  int keySamples = 40;
  std::size_t pasteLength = 20000;
  double idleSeconds = 3.0;
  int limitKeys = 1000;  // letters typed at the limit
  // Sessions whose peak memory counts, the measured one among them; the
  // others are started afresh, painted, given the paste and Esc.
  int memorySessions = 7;
  // The raw echo program typed at along with the others at the limit.
  std::string echoProgram;
  std::vector<std::string> echoArgs;
};

// The paste alone against the demo in the UTF-8 text mode (`args`, e.g.
// --utf8): `length` characters of several scripts, wide ones among them,
// into field 2. Fills the paste figures of the result (ran: it settled).
Figures RunMixedScriptPaste(const std::string& demo, const std::vector<std::string>& args,
                            std::size_t length);

// A program as started on a pseudo-terminal: its arguments and the
// "NAME=value" assignments added to its environment.
struct Command {
  std::string path;
  std::vector<std::string> args;
  std::vector<std::string> env;
};

// The overwrite step alone, for each command in a session of its own on an
// 80x25 terminal, started afresh; the letters go to them in turn, then Esc
// and a key end each. A program may take up to `startLimit` for its first
// byte. One figure per command; nothing for one that did not paint or whose
// Esc did not bring up the results page (it was not the demo all along),
// and why in `errors`, one per command.
std::vector<std::optional<KeyFigures>> OverwriteInTurn(const std::vector<Command>& commands, int samples,
                                                       Millis startLimit, std::vector<std::string>& errors);

// The terminal sizes smaller than the page that the overwrite figures are
// taken on as well: xterm's default, where the window never moves while
// typing mid-field, and one narrower than field 2's end, where the first
// letter moves it a column.
inline constexpr std::pair<int, int> kSmallerTerminals[] = {{24, 80}, {12, 40}};

// Runs the whole session against each program, each on its own 80x25
// xterm-256color pseudo-terminal, and ends them. The per-key figures are
// taken from the programs in turn, key by key. Never hangs: every wait has
// a limit. One Figures per program, in order.
// The raw echo program's figures at the limit go to `echoLimit`.
std::vector<Figures> RunScenario(const std::vector<std::string>& programs,
                                 const ScenarioOptions& options, LimitFigures* echoLimit = nullptr);

// The pseudo-terminal's own floor: the median time from writing a byte to
// reading it back from a program that only echoes its input in raw mode.
std::optional<double> MeasureEchoFloor(const std::string& echoProgram,
                                       const std::vector<std::string>& args, int samples);

// For scale: the peak memory, in KiB, of a program that only waits
// (`sleep`), each start on a pseudo-terminal like the others'; the median
// of `sessions` starts.
std::optional<double> MeasureMemoryFloorKiB(int sessions);

}  // namespace morvane::bench
