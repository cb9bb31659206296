// SPDX-License-Identifier: MIT
// The measured session. Every program gets exactly the same keys; the only
// difference is the paste, which arrives between bracketed-paste markers
// only if the program has asked the terminal for them, as a real terminal
// would do it.
#include "scenario.h"

#include "median.h"
#include "proc_stats.h"
#include "pty_session.h"

#include <algorithm>
#include <vector>

namespace morvane::bench {

namespace {

// Keys as xterm sends them. The arrows depend on the cursor-key mode the
// program has set (see CursorKey).
constexpr char kDown = 'B';
constexpr char kUp = 'A';
constexpr char kLeft = 'D';
constexpr std::string_view kInsert = "\x1b[2~";
constexpr std::string_view kBackspace = "\x7f";
constexpr std::string_view kEsc = "\x1b";
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

constexpr int kRows = 25;
constexpr int kCols = 80;

// Output that has stopped for this long counts as settled.
constexpr Millis kPaintQuiet(300);
constexpr Millis kKeyQuiet(60);
constexpr Millis kPasteQuiet(300);
// How long a key may take to show its first byte.
constexpr Millis kFirstByteWait(1000);
// No single step may take longer than these.
constexpr Millis kStepLimit(3000);
constexpr Millis kPasteLimit(60000);

double MsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// An arrow key: CSI in normal cursor-key mode, SS3 once the program has
// switched on application mode (DECCKM, CSI ? 1 h), as ncurses does with
// keypad(); this is what a terminal sends.
std::string CursorKey(const PtySession& session, char final) {
  auto on = session.output.rfind("\x1b[?1h");
  auto off = session.output.rfind("\x1b[?1l");
  bool application = on != std::string::npos && (off == std::string::npos || off < on);
  return std::string(application ? "\x1bO" : "\x1b[") + final;
}

// A key whose effect is not measured: write it and let the screen settle.
void Press(PtySession& session, std::string_view key) {
  WriteAll(session, key, kStepLimit);
  ReadUntilQuiet(session, kKeyQuiet, kStepLimit, kFirstByteWait);
}

void Press(PtySession& session, char arrow) { Press(session, CursorKey(session, arrow)); }

struct TimedKey {
  std::size_t bytes = 0;
  std::optional<double> latencyMs;
  std::string text;
};

// A measured key: bytes it caused until output went quiet, and the time
// from writing it to the first byte read back.
TimedKey PressTimed(PtySession& session, std::string_view key, Millis quiet, Millis limit) {
  auto sent = Clock::now();
  OutputSpan during = WriteAll(session, key, limit);
  OutputSpan after = ReadUntilQuiet(session, quiet, limit, during.first ? Millis(0) : limit);
  TimedKey result;
  result.bytes = during.bytes + after.bytes;
  result.text = during.text + after.text;
  auto first = during.first ? during.first : after.first;
  if (first) result.latencyMs = MsBetween(sent, *first);
  return result;
}

KeyFigures Summarise(const std::vector<TimedKey>& keys) {
  KeyFigures figures;
  std::vector<std::size_t> bytes;
  std::vector<double> latencies;
  for (const TimedKey& key : keys) {
    if (!key.latencyMs) continue;
    bytes.push_back(key.bytes);
    latencies.push_back(*key.latencyMs);
  }
  figures.samples = static_cast<int>(latencies.size());
  if (bytes.empty()) return figures;
  figures.medianBytes = Median(bytes).value_or(0);
  figures.minBytes = *std::min_element(bytes.begin(), bytes.end());
  figures.maxBytes = *std::max_element(bytes.begin(), bytes.end());
  figures.medianLatencyMs = Median(latencies).value_or(0);
  figures.p90LatencyMs = Percentile90(latencies).value_or(0);
  // The example is a key whose byte count is the median one.
  for (const TimedKey& key : keys) {
    if (key.latencyMs && static_cast<double>(key.bytes) >= figures.medianBytes) {
      figures.exampleBytes = key.text;
      break;
    }
  }
  return figures;
}

// Printable letters only, so that every one is a typed character in field 2.
char SampleLetter(int i) { return static_cast<char>('a' + i % 26); }

// One program under measurement.
struct Subject {
  std::string program;
  PtySession session;
  Figures figures;
};

// The order in which the programs get key `i`: turn about, so that neither
// always goes first.
std::vector<std::size_t> TurnOrder(std::size_t count, int i) {
  std::vector<std::size_t> order;
  for (std::size_t n = 0; n < count; ++n) order.push_back(n);
  if (i % 2 == 1) std::reverse(order.begin(), order.end());
  return order;
}

// The key that puts the field back after a measured letter.
enum class Undo { StepLeft, Backspace };

void PressUndo(PtySession& session, Undo undo) {
  if (undo == Undo::StepLeft) {
    Press(session, kLeft);
  } else {
    Press(session, kBackspace);
  }
}

// Measured letters, given to the programs in turn key by key so that a
// disturbance of the machine falls on all of them alike.
std::vector<KeyFigures> TimedLetters(std::vector<Subject*>& subjects, int samples, char firstLetter,
                                     Undo undo) {
  std::vector<std::vector<TimedKey>> keys(subjects.size());
  for (int i = 0; i < samples; ++i) {
    std::string letter(1, static_cast<char>(firstLetter + i % 26));
    for (std::size_t n : TurnOrder(subjects.size(), i)) {
      PtySession& session = subjects[n]->session;
      keys[n].push_back(PressTimed(session, letter, kKeyQuiet, kFirstByteWait));
      PressUndo(session, undo);
    }
  }
  std::vector<KeyFigures> figures;
  for (const auto& k : keys) figures.push_back(Summarise(k));
  return figures;
}

// Overwrite mode, middle of field 2: type a prefix, then measure single
// letters, stepping back after each so that the cursor stays mid-field.
void MeasureOverwrite(std::vector<Subject*>& subjects, int samples) {
  for (Subject* s : subjects) {
    Press(s->session, kDown);  // field 1 to field 2
    Press(s->session, "The quick br");
  }
  auto figures = TimedLetters(subjects, samples, 'a', Undo::StepLeft);
  for (std::size_t n = 0; n < subjects.size(); ++n) subjects[n]->figures.overwrite = figures[n];
}

// Typing at the limit, in the middle of field 2: the programs (and the raw
// echo, which only sends each key back) get each letter in turn, its first
// byte is read without pause, then Left and a short settle. The CPU time
// the kernel counts for each program over the run gives its cost per key
// (the letters and the Lefts alike).
constexpr Millis kLimitQuiet(2);

struct AtTheLimit {
  PtySession* session;
  LimitFigures* figures;
};

void MeasureAtTheLimit(std::vector<AtTheLimit>& runs, int samples) {
  std::vector<std::vector<double>> latencies(runs.size());
  std::vector<std::optional<ProcessCounters>> before;
  for (AtTheLimit& run : runs) before.push_back(ReadCounters(run.session->pid));
  for (int i = 0; i < samples; ++i) {
    std::string letter(1, SampleLetter(i));
    for (std::size_t n : TurnOrder(runs.size(), i)) {
      PtySession& session = *runs[n].session;
      auto sent = Clock::now();
      WriteAll(session, letter, kFirstByteWait);
      OutputSpan answer = ReadFirstBySpinning(session, kLimitQuiet, kFirstByteWait);
      if (answer.first) latencies[n].push_back(1000 * MsBetween(sent, *answer.first));
      WriteAll(session, CursorKey(session, kLeft), kFirstByteWait);
      ReadUntilQuiet(session, kLimitQuiet, kFirstByteWait, kFirstByteWait);
    }
  }
  for (std::size_t n = 0; n < runs.size(); ++n) {
    LimitFigures& f = *runs[n].figures;
    f.samples = static_cast<int>(latencies[n].size());
    f.medianLatencyUs = Median(latencies[n]).value_or(0);
    auto after = ReadCounters(runs[n].session->pid);
    if (before[n] && after && samples > 0) {
      f.cpuUsPerKey = static_cast<double>(after->cpuNanoseconds - before[n]->cpuNanoseconds) / 1000 /
                      (2.0 * samples);
    }
  }
}

// Insert mode, first column of field 2: each letter pushes the text right,
// and Backspace takes it out again so the field never fills up.
void MeasureInsert(std::vector<Subject*>& subjects, int samples) {
  for (Subject* s : subjects) {
    Press(s->session, kUp);  // re-entering a field puts the cursor in its first column
    Press(s->session, kDown);
    Press(s->session, kInsert);
  }
  auto figures = TimedLetters(subjects, samples, 'A', Undo::Backspace);
  for (std::size_t n = 0; n < subjects.size(); ++n) {
    subjects[n]->figures.insert = figures[n];
    Press(subjects[n]->session, kInsert);  // back to overwrite
  }
}

// True if the last bracketed-paste switch the program sent turned it on.
bool AskedForBracketedPaste(const std::string& output) {
  auto on = output.rfind("\x1b[?2004h");
  auto off = output.rfind("\x1b[?2004l");
  if (on == std::string::npos) return false;
  return off == std::string::npos || off < on;
}

// `length` characters: the phrase repeated (`phrase` is UTF-8; whole
// characters are counted).
std::string PasteText(std::string_view phrase, std::size_t length) {
  std::string text;
  std::size_t characters = 0;
  for (std::size_t i = 0; characters < length; i = (i + 1) % phrase.size()) {
    text += phrase[i];
    auto next = static_cast<unsigned char>(phrase[(i + 1) % phrase.size()]);
    if ((next & 0xC0) != 0x80) ++characters;
  }
  return text;
}

void MeasurePaste(PtySession& session, std::size_t length, Figures& figures,
                  std::string_view phrase = "The quick brown fox jumps over the lazy dog. ") {
  Press(session, kUp);
  Press(session, kDown);
  std::string text = PasteText(phrase, length);
  figures.pasteBracketed = AskedForBracketedPaste(session.output);
  if (figures.pasteBracketed) text = std::string(kPasteStart) + text + std::string(kPasteEnd);

  auto sent = Clock::now();
  OutputSpan during = WriteAll(session, text, kPasteLimit);
  OutputSpan after = ReadUntilQuiet(session, kPasteQuiet, kPasteLimit,
                                    during.first ? Millis(0) : Millis(5000));
  figures.pasteBytes = during.bytes + after.bytes;
  figures.pasteOutput = during.text + after.text;
  auto last = after.last ? after.last : during.last;
  figures.pasteMs = last ? MsBetween(sent, *last) : 0;
  if (during.timedOut || after.timedOut) figures.error += "paste did not settle in time; ";
}

void MeasureIdle(PtySession& session, double seconds, Figures& figures) {
  auto before = ReadCounters(session.pid);
  auto start = Clock::now();
  auto span = Millis(static_cast<long>(seconds * 1000));
  OutputSpan idle = ReadUntilQuiet(session, span, span);
  auto after = ReadCounters(session.pid);
  double elapsedS = MsBetween(start, Clock::now()) / 1000;
  figures.idleBytes = idle.bytes;
  if (!before || !after || elapsedS <= 0) return;
  double cpuS = static_cast<double>(after->cpuNanoseconds - before->cpuNanoseconds) / 1e9;
  figures.idleCpuPercent = 100 * cpuS / elapsedS;
  figures.idleWakeupsPerSecond =
      static_cast<double>(after->voluntarySwitches - before->voluntarySwitches) / elapsedS;
}

// Esc in field 2, which lets it end editing: the effect is the results page.
void MeasureEsc(PtySession& session, Figures& figures) {
  TimedKey esc = PressTimed(session, kEsc, kPaintQuiet, kStepLimit);
  figures.escMs = esc.latencyMs;
  figures.escShowedResults = esc.text.find("item$(2)") != std::string::npos;
  if (!figures.escShowedResults) figures.error += "Esc did not bring up the results page; ";
}

bool StartAndPaint(Subject& subject, const std::string& program, int rows = kRows, int cols = kCols);

// Esc as a terminal speaking the kitty keyboard protocol sends it, after
// answering the protocol's query the way such a terminal does: no wait.
void MeasureKittyEsc(const std::string& program, Figures& figures) {
  Subject subject;
  if (!StartAndPaint(subject, program)) return;
  WriteAll(subject.session, "\x1b[?1u", kStepLimit);
  ReadUntilQuiet(subject.session, kKeyQuiet, kStepLimit, kKeyQuiet);
  TimedKey esc = PressTimed(subject.session, "\x1b[27u", kPaintQuiet, kStepLimit);
  if (esc.text.find("item$(2)") != std::string::npos) {
    figures.kittyEscMs = esc.latencyMs;
  } else {
    figures.error += "Esc in the kitty protocol's form did not bring up the results page; ";
  }
  WriteAll(subject.session, "x", kStepLimit);
  EndSession(subject.session, Millis(2000));
}

// Peak memory in sessions of their own, the programs in turn, session by
// session: the first paint, the paste and Esc, the steps that use the most,
// then VmHWM at the results page. One session is not enough: where the
// system puts the shared libraries changes with every start, and with it
// how many of their pages the kernel maps in beside the ones touched.
void MeasurePeakInFreshSessions(std::vector<Subject*>& live, const ScenarioOptions& options) {
  for (int run = 1; run < options.memorySessions; ++run) {
    for (Subject* s : live) {
      Subject fresh;
      if (!StartAndPaint(fresh, s->program)) continue;
      MeasurePaste(fresh.session, options.pasteLength, fresh.figures);
      MeasureEsc(fresh.session, fresh.figures);
      auto peak = ReadPeakResidentKiB(fresh.session.pid);
      if (fresh.figures.escShowedResults && peak) s->figures.peakResidentRunsKiB.push_back(*peak);
      WriteAll(fresh.session, "x", kStepLimit);
      EndSession(fresh.session, Millis(2000));
    }
  }
  for (Subject* s : live) {
    if (auto median = Median(s->figures.peakResidentRunsKiB)) {
      s->figures.peakResidentKiB = static_cast<std::uint64_t>(*median + 0.5);
    }
  }
}

// Starts the program on a terminal of `rows` x `cols` and reads its first
// paint. False if it never painted.
bool StartAndPaint(Subject& subject, const std::string& program, int rows, int cols) {
  Figures& figures = subject.figures;
  auto start = Clock::now();
  if (!StartOnPty(subject.session, program, {}, rows, cols, "xterm-256color", &figures.error)) {
    return false;
  }
  OutputSpan paint = ReadUntilQuiet(subject.session, kPaintQuiet, Millis(10000));
  figures.paintBytes = paint.bytes;
  figures.paintMs = paint.last ? MsBetween(start, *paint.last) : 0;
  if (paint.bytes == 0) {
    figures.error = "no output at start";
    EndSession(subject.session, Millis(0));
    return false;
  }
  return true;
}

// The bytes of the first paint with `env` in the program's environment.
std::optional<std::size_t> PaintBytesWith(const std::string& program, const std::vector<std::string>& env) {
  PtySession session;
  if (!StartOnPty(session, program, {}, kRows, kCols, "xterm-256color", nullptr, env)) return std::nullopt;
  OutputSpan paint = ReadUntilQuiet(session, kPaintQuiet, Millis(10000));
  EndSession(session, Millis(0));
  if (paint.bytes == 0) return std::nullopt;
  return paint.bytes;
}

// The overwrite figures of `program` on a terminal of `rows` x `cols`, in
// a session of its own.
std::optional<SizedKeyFigures> MeasureOverwriteOn(const std::string& program, int rows, int cols,
                                                  int samples) {
  Subject subject;
  if (!StartAndPaint(subject, program, rows, cols)) return std::nullopt;
  std::vector<Subject*> one{&subject};
  MeasureOverwrite(one, samples);
  EndSession(subject.session, Millis(0));
  return SizedKeyFigures{rows, cols, subject.figures.overwrite};
}

}  // namespace

std::string SizeName(int rows, int cols) { return std::to_string(cols) + "×" + std::to_string(rows); }

Figures RunMixedScriptPaste(const std::string& demo, const std::vector<std::string>& args,
                            std::size_t length) {
  Figures figures;
  PtySession session;
  if (!StartOnPty(session, demo, args, kRows, kCols, "xterm-256color", &figures.error)) return figures;
  ReadUntilQuiet(session, kPaintQuiet, Millis(10000));
  MeasurePaste(session, length, figures, "Łódź Ελένη 東京 Müller José Москва 서울 ");
  figures.ran = figures.pasteMs > 0 && figures.error.empty();
  EndSession(session, Millis(0));
  return figures;
}

std::vector<std::optional<KeyFigures>> OverwriteInTurn(const std::vector<Command>& commands, int samples,
                                                       Millis startLimit, std::vector<std::string>& errors) {
  errors.assign(commands.size(), "");
  std::vector<Subject> subjects(commands.size());
  std::vector<Subject*> live;
  for (std::size_t n = 0; n < commands.size(); ++n) {
    const Command& c = commands[n];
    Subject& s = subjects[n];
    s.program = c.path;
    if (!StartOnPty(s.session, c.path, c.args, kRows, kCols, "xterm-256color", &errors[n], c.env)) continue;
    if (ReadUntilQuiet(s.session, kPaintQuiet, startLimit, startLimit).bytes == 0) {
      errors[n] = "no output at start";
      EndSession(s.session, Millis(0));
      continue;
    }
    live.push_back(&s);
  }
  MeasureOverwrite(live, samples);
  // The figures count only for a program that was the demo all along: Esc
  // brings up its results page. (A program that failed at once leaves the
  // terminal to echo the letters itself.)
  std::vector<std::optional<KeyFigures>> figures(commands.size());
  for (Subject* s : live) {
    auto n = static_cast<std::size_t>(s - subjects.data());
    MeasureEsc(s->session, s->figures);
    if (s->figures.escShowedResults) {
      figures[n] = s->figures.overwrite;
    } else {
      errors[n] = "Esc did not bring up the results page";
    }
    WriteAll(s->session, "x", kStepLimit);  // its key to end
  }
  for (Subject* s : live) EndSession(s->session, Millis(2000));
  return figures;
}

std::vector<Figures> RunScenario(const std::vector<std::string>& programs,
                                 const ScenarioOptions& options, LimitFigures* echoLimit) {
  std::vector<Subject> subjects(programs.size());
  std::vector<Subject*> live;
  for (std::size_t n = 0; n < programs.size(); ++n) {
    if (programs[n].empty()) continue;  // not wanted in this run
    subjects[n].program = programs[n];
    if (StartAndPaint(subjects[n], programs[n])) live.push_back(&subjects[n]);
  }
  MeasureOverwrite(live, options.keySamples);
  {
    std::vector<AtTheLimit> runs;
    for (Subject* s : live) runs.push_back({&s->session, &s->figures.limit});
    PtySession echo;
    bool echoRuns = echoLimit && !options.echoProgram.empty() &&
                    StartOnPty(echo, options.echoProgram, options.echoArgs, kRows, kCols,
                               "xterm-256color", nullptr);
    if (echoRuns) {
      ReadUntilQuiet(echo, kKeyQuiet, kStepLimit, kStepLimit);  // "ready" once raw
      runs.push_back({&echo, echoLimit});
    }
    MeasureAtTheLimit(runs, options.limitKeys);
    if (echoRuns) EndSession(echo, Millis(0));
  }
  MeasureInsert(live, options.keySamples);
  for (Subject* s : live) MeasurePaste(s->session, options.pasteLength, s->figures);
  for (Subject* s : live) MeasureIdle(s->session, options.idleSeconds, s->figures);
  for (Subject* s : live) {
    MeasureEsc(s->session, s->figures);
    if (auto peak = ReadPeakResidentKiB(s->session.pid)) s->figures.peakResidentRunsKiB.push_back(*peak);
    s->figures.residentParts = ReadResidentByMapping(s->session.pid);
    s->figures.threads = ReadThreadCount(s->session.pid);
    WriteAll(s->session, "x", kStepLimit);  // "Press any key to continue"
    s->figures.ran = true;
  }
  for (Subject* s : live) EndSession(s->session, Millis(2000));
  MeasurePeakInFreshSessions(live, options);
  if (!live.empty() && live.front() == &subjects.front()) {
    MeasureKittyEsc(programs.front(), subjects.front().figures);
    for (auto [rows, cols] : kSmallerTerminals) {
      auto sized = MeasureOverwriteOn(programs.front(), rows, cols, options.keySamples);
      if (sized) subjects.front().figures.overwriteOnSmaller.push_back(*sized);
    }
  }
  for (Subject* s : live) s->figures.paintBytesTruecolor = PaintBytesWith(s->program, {"COLORTERM=truecolor"});
  std::vector<Figures> figures;
  for (Subject& s : subjects) figures.push_back(std::move(s.figures));
  return figures;
}

std::optional<double> MeasureEchoFloor(const std::string& echoProgram,
                                       const std::vector<std::string>& args, int samples) {
  PtySession session;
  if (!StartOnPty(session, echoProgram, args, kRows, kCols, "xterm-256color", nullptr)) {
    return std::nullopt;
  }
  // The echo program says it is ready once its terminal is raw.
  ReadUntilQuiet(session, kKeyQuiet, kStepLimit, kStepLimit);
  std::vector<double> latencies;
  for (int i = 0; i < samples; ++i) {
    TimedKey key = PressTimed(session, std::string(1, SampleLetter(i)), kKeyQuiet, kFirstByteWait);
    if (key.latencyMs) latencies.push_back(*key.latencyMs);
  }
  EndSession(session, Millis(0));
  if (latencies.empty()) return std::nullopt;
  return Median(latencies);
}

std::optional<double> MeasureMemoryFloorKiB(int sessions) {
  std::vector<std::uint64_t> peaks;
  for (int run = 0; run < sessions; ++run) {
    PtySession session;
    if (!StartOnPty(session, "/bin/sleep", {"60"}, kRows, kCols, "xterm-256color", nullptr)) break;
    // Long enough for it to be loaded and asleep.
    ReadUntilQuiet(session, Millis(100), Millis(100));
    if (auto peak = ReadPeakResidentKiB(session.pid)) peaks.push_back(*peak);
    EndSession(session, Millis(0));
  }
  return Median(peaks);
}

}  // namespace morvane::bench
