// SPDX-License-Identifier: MIT
// Formatting of the figures page. Every figure is "lower is better" except
// the headless key rate.
#include "report.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace morvane::bench {

namespace {

struct Row {
  std::string figure;
  std::optional<double> demo;
  std::optional<double> previous;  // the previous release's demo
  std::optional<double> peer;
  int decimals = 0;
  std::string target;
  std::optional<bool> met;  // nothing: no target, or not measured
  std::string demoText;     // shown in place of the demo's number when set
};

std::string Number(std::optional<double> value, int decimals) {
  if (!value) return "—";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, *value);
  return buf;
}

std::string Ratio(std::optional<double> demo, std::optional<double> peer) {
  if (!demo || !peer || *peer == 0) return "—";
  double ratio = *demo / *peer;
  char buf[64];
  std::snprintf(buf, sizeof buf, ratio < 0.1 ? "%.3f" : "%.2f", ratio);
  return buf;
}

std::optional<bool> AtMost(std::optional<double> value, std::optional<double> limit) {
  if (!value || !limit) return std::nullopt;
  return *value <= *limit;
}

std::optional<bool> Below(std::optional<double> value, double limit) {
  if (!value) return std::nullopt;
  return *value < limit;
}

std::string Verdict(std::optional<bool> met) {
  if (!met) return "";
  return *met ? "met" : "**missed**";
}

// A figure only for programs that ran.
std::optional<double> If(const Figures& f, double value) {
  if (!f.ran) return std::nullopt;
  return value;
}

std::optional<double> IfKeys(const Figures& f, const KeyFigures& k, double value) {
  if (!f.ran || k.samples == 0) return std::nullopt;
  return value;
}

std::string BytesRange(const KeyFigures& k) {
  if (k.samples == 0) return "";
  if (k.minBytes == k.maxBytes) return "";
  return " (" + std::to_string(k.minBytes) + "–" + std::to_string(k.maxBytes) + ")";
}

// " (1.93–2.11)": the least and the most peak memory of a program's
// sessions, in MiB; nothing for a single one or none.
std::string MemoryRange(const Figures& f) {
  if (!f.ran || f.peakResidentRunsKiB.size() < 2) return "";
  auto [least, most] = std::minmax_element(f.peakResidentRunsKiB.begin(), f.peakResidentRunsKiB.end());
  if (*least == *most) return "";
  return " (" + Number(static_cast<double>(*least) / 1024, 2) + "–" + Number(static_cast<double>(*most) / 1024, 2) +
         ")";
}

// The per-key figures behind a "bytes per typed character" row of `f`.
const KeyFigures& KeysBehind(const std::string& figure, const Figures& f) {
  for (const SizedKeyFigures& sized : f.overwriteOnSmaller) {
    if (figure.find("terminal of " + SizeName(sized.rows, sized.cols)) != std::string::npos) return sized.keys;
  }
  return figure.find("overwrite") != std::string::npos ? f.overwrite : f.insert;
}

// A figure of each program: `value` of its figures, nothing where it
// did not run.
using Value = std::function<std::optional<double>(const Figures&)>;

Row Each(const ReportInput& in, std::string figure, const Value& value, int decimals,
         std::string target = "") {
  Row row;
  row.figure = std::move(figure);
  row.demo = value(in.demo);
  if (in.previous) row.previous = value(*in.previous);
  row.peer = value(in.peer);
  row.decimals = decimals;
  row.target = std::move(target);
  return row;
}

// A figure of the demo alone.
Row DemoOnly(std::string figure, std::optional<double> demo, int decimals, std::string target = "") {
  Row row;
  row.figure = std::move(figure);
  row.demo = demo;
  row.decimals = decimals;
  row.target = std::move(target);
  return row;
}

std::optional<double> Minus(std::optional<double> value, std::optional<double> floor) {
  if (!value || !floor) return std::nullopt;
  return *value - *floor;
}

// The worst of the Ctrl-C runs, where every run ended by SIGINT.
std::optional<double> WorstCtrlC(const std::optional<CtrlCFigures>& f) {
  if (!f || f->runs == 0) return std::nullopt;
  return f->worstMs;
}

std::vector<Row> Rows(const ReportInput& in) {
  std::vector<Row> rows;
  auto add = [&rows](Row row) { rows.push_back(std::move(row)); };

  Row paintBytes = Each(in, "first full paint: bytes",
                        [](const Figures& f) { return If(f, double(f.paintBytes)); }, 0, "≤ peer");
  paintBytes.met = AtMost(paintBytes.demo, paintBytes.peer);
  add(paintBytes);
  Row paintMs = Each(in, "first full paint: ms from start",
                     [](const Figures& f) { return If(f, f.paintMs); }, 1, "≤ peer");
  paintMs.met = AtMost(paintMs.demo, paintMs.peer);
  add(paintMs);

  add(Each(in, "first full paint with `COLORTERM=truecolor` (demo: the PC's own colours): bytes",
           [](const Figures& f) -> std::optional<double> {
             if (!f.ran || !f.paintBytesTruecolor) return std::nullopt;
             return double(*f.paintBytesTruecolor);
           },
           0));

  Row owBytes = Each(in, "overwrite, mid-field: bytes per typed character (median)",
                     [](const Figures& f) { return IfKeys(f, f.overwrite, f.overwrite.medianBytes); }, 0,
                     "1");
  owBytes.met = AtMost(owBytes.demo, 1.0);
  add(owBytes);
  // The same typing on smaller terminals: where the window onto the page
  // does not move a character is still one byte; where it moves (at 40
  // columns, once, on the first letter) the cells that change are repainted.
  const Figures& d = in.demo;
  for (const SizedKeyFigures& sized : d.overwriteOnSmaller) {
    bool stays = sized.cols >= 80;
    Row row = DemoOnly("overwrite, mid-field, terminal of " + SizeName(sized.rows, sized.cols) + " (" +
                           (stays ? "the window never moves" : "the window moves on the first letter") +
                           "): bytes per typed character (median)",
                       IfKeys(d, sized.keys, sized.keys.medianBytes), 0, "1");
    row.met = AtMost(row.demo, 1.0);
    add(row);
  }
  Row owMs = Each(in, "overwrite: key to first byte, ms (median)",
                  [](const Figures& f) { return IfKeys(f, f.overwrite, f.overwrite.medianLatencyMs); }, 3,
                  "≤ peer");
  owMs.met = AtMost(owMs.demo, owMs.peer);
  add(owMs);
  // The Windows build under wine, beside the demo's figure of the same keys.
  if (in.wine) {
    const WineFigures& w = *in.wine;
    std::string figure = "overwrite, the Windows build under wine: key to first byte, ms";
    Row row;
    if (w.notMeasured.empty()) {
      row = DemoOnly(figure + " (median (p90) of " + std::to_string(w.keys) +
                         " keys; morvane-demo's, in turn with it: " + Number(w.posix.medianLatencyMs, 3) + " (" +
                         Number(w.posix.p90LatencyMs, 3) + "))",
                     w.windows.medianLatencyMs, 3);
      row.demoText = Number(w.windows.medianLatencyMs, 3) + " (" + Number(w.windows.p90LatencyMs, 3) + ")";
    } else {
      row = DemoOnly(figure, std::nullopt, 3);
      row.demoText = "not measured: " + w.notMeasured;
    }
    add(row);
  }

  Value limitUs = [](const Figures& f) -> std::optional<double> {
    if (!f.ran || f.limit.samples == 0) return std::nullopt;
    return f.limit.medianLatencyUs;
  };
  Value limitCpu = [](const Figures& f) -> std::optional<double> {
    return f.ran ? f.limit.cpuUsPerKey : std::nullopt;
  };
  std::optional<double> echoUs;
  std::optional<double> echoCpu;
  if (in.echoLimit && in.echoLimit->samples > 0) {
    echoUs = in.echoLimit->medianLatencyUs;
    echoCpu = in.echoLimit->cpuUsPerKey;
  }
  Row limit = Each(in, "typing at the limit (" + std::to_string(in.options.limitKeys) +
                           " letters): key to first byte, µs (median)",
                   limitUs, 1, "≤ peer ÷ 5");
  if (limit.demo && limit.peer) limit.met = *limit.demo <= *limit.peer / 5;
  add(limit);
  // Against the raw echo: at most 1.1 times its time and 5 µs, that is at
  // most a tenth of it and 5 µs over it.
  if (echoUs) {
    Row over = Each(in, "typing at the limit: key to first byte over the raw echo's, µs (median)",
                    [&](const Figures& f) { return Minus(limitUs(f), echoUs); }, 1,
                    "≤ echo ÷ 10 + 5 = " + Number(*echoUs / 10 + 5, 1));
    over.met = AtMost(over.demo, *echoUs / 10 + 5);
    add(over);
  }
  add(Each(in, "typing at the limit: the program's CPU time per key, µs", limitCpu, 1));
  if (echoCpu) {
    Row over = Each(in, "typing at the limit: CPU time per key over the raw echo's, µs",
                    [&](const Figures& f) { return Minus(limitCpu(f), echoCpu); }, 1, "≤ peer ÷ 3");
    if (over.demo && over.peer) over.met = *over.demo <= *over.peer / 3;
    add(over);
  }

  add(Each(in, "insert, field start: bytes per typed character (median)",
           [](const Figures& f) { return IfKeys(f, f.insert, f.insert.medianBytes); }, 0));
  Row insMs = Each(in, "insert: key to first byte, ms (median)",
                   [](const Figures& f) { return IfKeys(f, f.insert, f.insert.medianLatencyMs); }, 3,
                   "≤ peer");
  insMs.met = AtMost(insMs.demo, insMs.peer);
  add(insMs);

  Row pasteMs = Each(in, std::to_string(in.options.pasteLength) + "-character paste: ms until settled",
                     [](const Figures& f) { return If(f, f.pasteMs); }, 1, "≤ 100");
  pasteMs.met = AtMost(pasteMs.demo, 100.0);
  add(pasteMs);
  Row pasteBytes = Each(in, "paste: bytes written",
                        [](const Figures& f) { return If(f, double(f.pasteBytes)); }, 0, "≤ 256");
  pasteBytes.met = AtMost(pasteBytes.demo, 256.0);
  add(pasteBytes);

  // The same paste in several scripts, wide characters among them, with
  // the demo in the UTF-8 mode (the peer is not run for it).
  const Figures& u = in.demoMixedPaste;
  if (u.ran) {
    Row mixedMs = DemoOnly(std::to_string(in.options.pasteLength) +
                               "-character mixed-script paste (UTF-8 mode): ms until settled",
                           If(u, u.pasteMs), 1, "≤ 100");
    mixedMs.met = AtMost(mixedMs.demo, 100.0);
    add(mixedMs);
    add(DemoOnly("mixed-script paste: bytes written", If(u, double(u.pasteBytes)), 0));
  }

  Row escRow = Each(in, "lone Esc to its effect (results page), ms",
                    [](const Figures& f) { return f.ran ? f.escMs : std::nullopt; }, 1, "≤ 20");
  escRow.met = AtMost(escRow.demo, 20.0);
  add(escRow);
  Row kittyEscRow = Each(in, "Esc with the kitty keyboard protocol (`CSI 27u`) to its effect, ms",
                         [](const Figures& f) { return f.ran ? f.kittyEscMs : std::nullopt; }, 1, "≤ 5");
  kittyEscRow.met = AtMost(kittyEscRow.demo, 5.0);
  add(kittyEscRow);

  if (in.ctrlC && in.ctrlC->runs > 0) {
    Row ctrlC = DemoOnly("Ctrl-C 1 s into 4 s of work after a key (`morvane-busy-host`): to the end by "
                         "SIGINT, ms (worst of " + std::to_string(in.ctrlC->runs) + ")",
                         WorstCtrlC(in.ctrlC), 2, "≤ 50");
    ctrlC.previous = WorstCtrlC(in.previousCtrlC);
    // Every run must have ended so: one that did not has no time to show.
    bool everyRunEnded = in.ctrlC->ms.size() == static_cast<std::size_t>(in.ctrlC->runs);
    ctrlC.met = everyRunEnded && AtMost(ctrlC.demo, 50.0).value_or(false);
    add(ctrlC);
  }

  Row cpuRow = Each(in, "idle: CPU, % of one core",
                    [](const Figures& f) { return f.ran ? f.idleCpuPercent : std::nullopt; }, 3, "< 0.5");
  cpuRow.met = Below(cpuRow.demo, 0.5);
  add(cpuRow);
  Row wakeRow = Each(in, "idle: wake-ups per second",
                     [](const Figures& f) { return f.ran ? f.idleWakeupsPerSecond : std::nullopt; }, 1, "0");
  wakeRow.met = AtMost(wakeRow.demo, 0.0);
  add(wakeRow);

  Row rss = Each(in, "peak resident memory, MiB (median of " + std::to_string(in.options.memorySessions) +
                         (in.options.memorySessions == 1 ? " session)" : " sessions)"),
                 [](const Figures& f) -> std::optional<double> {
                   if (!f.ran || !f.peakResidentKiB) return std::nullopt;
                   return static_cast<double>(*f.peakResidentKiB) / 1024;
                 },
                 2, "≤ 2");
  rss.met = AtMost(rss.demo, 2.0);
  add(rss);
  return rows;
}

std::string PreviousName(const ReportInput& in) {
  return "previous release" + (in.previousRelease.empty() ? std::string() : " (`" + in.previousRelease + "`)");
}

void AppendTable(std::string& out, const ReportInput& in) {
  bool previous = in.previous.has_value();
  out += "| figure | morvane-demo | " + (previous ? PreviousName(in) + " | " : std::string()) +
         "ncurses form peer | demo ÷ peer | target | |\n";
  out += previous ? "|---|---:|---:|---:|---:|---|---|\n" : "|---|---:|---:|---:|---|---|\n";
  for (const Row& row : Rows(in)) {
    std::string demo = row.demoText.empty() ? Number(row.demo, row.decimals) : row.demoText;
    std::string before = Number(row.previous, row.decimals);
    std::string peer = Number(row.peer, row.decimals);
    if (row.figure.find("peak resident memory") != std::string::npos) {
      demo += MemoryRange(in.demo);
      if (in.previous) before += MemoryRange(*in.previous);
      peer += MemoryRange(in.peer);
    }
    if (row.figure.find("bytes per typed") != std::string::npos) {
      if (row.demo) demo += BytesRange(KeysBehind(row.figure, in.demo));
      if (row.previous) before += BytesRange(KeysBehind(row.figure, *in.previous));
      if (row.peer) peer += BytesRange(KeysBehind(row.figure, in.peer));
    }
    out += "| " + row.figure + " | " + demo + " | " + (previous ? before + " | " : std::string()) + peer +
           " | " + Ratio(row.demo, row.peer) + " | " + row.target + " | " + Verdict(row.met) + " |\n";
  }
}

void AppendBench(std::string& out, const ReportInput& in) {
  out += "\n## `EditFields` on the headless console\n\n";
  if (!in.bench) {
    out += "Not run: " + (in.benchError.empty() ? std::string("no benchmark program given")
                                                : in.benchError) + ".\n";
    return;
  }
  out += "| benchmark | keys or entries per second | time per iteration | target | |\n";
  out += "|---|---:|---:|---|---|\n";
  for (const BenchFigure& b : *in.bench) {
    bool keyStream = b.name.find("KeyStream") != std::string::npos;
    std::optional<bool> met;
    if (keyStream) met = b.itemsPerSecond >= 5e6;
    char rate[64];
    char time[64];
    if (b.itemsPerSecond >= 1e6) {
      std::snprintf(rate, sizeof rate, "%.1f million", b.itemsPerSecond / 1e6);
    } else {
      std::snprintf(rate, sizeof rate, "%.0f", b.itemsPerSecond);
    }
    if (b.nanosecondsPerIteration >= 1e6) {
      std::snprintf(time, sizeof time, "%.2f ms", b.nanosecondsPerIteration / 1e6);
    } else if (b.nanosecondsPerIteration >= 1e3) {
      std::snprintf(time, sizeof time, "%.2f µs", b.nanosecondsPerIteration / 1e3);
    } else {
      std::snprintf(time, sizeof time, "%.0f ns", b.nanosecondsPerIteration);
    }
    out += "| `" + b.name + "` | " + rate + " | " + time + " | " +
           (keyStream ? "≥ 5 million keys/s" : "") + " | " + Verdict(met) + " |\n";
  }
}

void AppendMethod(std::string& out, const ReportInput& in) {
  const ScenarioOptions& o = in.options;
  out += "\n## How it is measured\n\n";
  out += "Each program runs on its own pseudo-terminal of 80×25 with `TERM=xterm-256color` and "
         "`LC_ALL=C.UTF-8`, and gets the same keys as xterm sends them (arrows as `SS3` once a "
         "program has switched on application cursor keys, as ncurses does). The typed "
         "characters go to the programs in turn, key by key, so that whatever else the "
         "machine does falls on all of them alike; the other steps run one program after the other. "
         "Output counts as settled when nothing more has come for 300 ms (60 ms between keys); "
         "times end at the last byte before that pause.\n\n";
  out += "- **First full paint**: from starting the program to its last byte before the pause.\n";
  out += "- **Overwrite**: Down to field 2 (any text, 25 cells), twelve letters typed, then " +
         std::to_string(o.keySamples) +
         " single letters, each followed by Left so the cursor stays in the middle of the field. "
         "Bytes are all the bytes a letter caused; time is from writing it to the first byte "
         "read back.\n";
  out += "- **Overwrite on a smaller terminal**: the same keys to the demo alone, in a session "
         "of its own on a terminal of 80×24 and one of 40×12, where it shows a window onto its "
         "80×25 page that holds the cursor. At 80×24 field 2 is always in the window; at 40×12 "
         "the first letter after the twelve moves it one column on, and the Left and the letters "
         "after it stay inside it.\n";
  out += "- **Typing at the limit**: in the middle of field 2, " + std::to_string(o.limitKeys) +
         " letters, each followed by Left, given to the programs and to the raw echo in turn; each "
         "letter is written once the last key's output has been quiet for 2 ms, and its first byte "
         "is read by polling without pause, so that only the programs' own wake-ups and work are "
         "in the time. CPU time is what `/proc/<pid>/schedstat` counts for the program over the "
         "run, per key (letters and Lefts alike), summed over its threads. The targets are set against "
         "the echo: the demo's key to first byte at most 1.1 times the echo's and 5 µs (that is, at "
         "most a tenth of the echo's time and 5 µs over it), and its CPU time per key over the echo's "
         "at most a third of the peer's over the echo's.\n";
  if (in.wine && in.wine->notMeasured.empty()) {
    out += "- **Under wine**: the Windows build of the demo (`morvane-demo.exe`, cross-built with "
           "mingw-w64 by `scripts/test-windows.sh`) runs under wine on a pseudo-terminal of its own, "
           "which wine's console, having no display, draws on and whose input it turns into the "
           "console's key events; one wine server is kept for the step, so that wine starts at once. "
           "It and morvane-demo, both started afresh, go through the overwrite keys in turn, " +
           std::to_string(in.wine->keys) +
           " letters each; the figures are the median and, in brackets, the 90th percentile of the "
           "time from writing a letter to the first byte read back.\n";
  }
  if (in.previous) {
    out += "- **The previous release**: `morvane-demo` of commit `" + in.previousRelease +
           "`, built from this repository's history by `scripts/build-previous-demo.sh` (the commit "
           "named in `bench/previous_release`), goes through the same session beside the others and "
           "takes its turn at every typed key; the steps for the demo alone (smaller terminals, the "
           "kitty protocol, the mixed-script paste) are not run for it.\n";
  }
  out += "- **Insert**: Up and Down put the cursor in field 2's first column, Ins (`CSI 2~`) "
         "switches to insert; " + std::to_string(o.keySamples) +
         " letters, each taken out again with Backspace so the field never fills.\n";
  out += "- **Paste**: " + std::to_string(o.pasteLength) +
         " printable characters written to the terminal as fast as it takes them, with the "
         "cursor in field 2's first column (the mixed-script row: the phrase "
         "\"Łódź Ελένη 東京 Müller José Москва 서울 \" repeated, pasted into `morvane-demo "
         "--utf8` started afresh). A terminal wraps a paste in `CSI 200~` … "
         "`CSI 201~` only for a program that has switched bracketed paste on (`CSI ?2004h`); "
         "so does this measurement. A program that has not (ncurses never does) sees the "
         "characters as if typed. Time runs from the first byte written to the screen settled.\n";
  out += "- **Idle**: " + Number(o.idleSeconds, 0) +
         " seconds in the editor with no key, CPU time and voluntary context switches summed "
         "over the program's threads (the input watcher's too) from `/proc/<pid>/task/*/schedstat` "
         "and `status`; each voluntary switch is a sleep that something woke.\n";
  out += "- **Lone Esc**: Esc in field 2, where it ends editing; time to the first byte of the "
         "results page. The peer keeps ncurses' default Esc wait (`ESCDELAY`, 1000 ms), as a "
         "program does unless its developer changes it.\n";
  out += "- **Esc with the kitty keyboard protocol**: a second session of the demo, which is "
         "sent the answer of a terminal that speaks the protocol (`CSI ? 1 u`), then Esc in "
         "the protocol's form (`CSI 27u`), a sequence of its own that needs no wait; time to "
         "the first byte of the results page. The peer does not speak the protocol.\n";
  if (in.ctrlC && in.ctrlC->runs > 0) {
    out += "- **Ctrl-C while the program works**: `morvane-busy-host` (`bench/busy_host.cpp`) reads a "
           "key with the console, then works on the processor for 4 s without reading any, and again. " +
           (in.ctrlC->runs == 1 ? std::string("One session of it")
                                : "Each of " + std::to_string(in.ctrlC->runs) + " sessions of it") +
           (in.previousCtrlC ? std::string(" (in turn with the same host built on the previous release's "
                                           "library)")
                             : std::string()) +
           " is typed a key, then Ctrl-C (byte 3) 1 s into the work; the time runs from writing "
           "that byte to the kernel's report (`waitpid`, looked at every 0.1 ms) that the program "
           "ended by SIGINT, which the console's input watcher raises as the terminal driver would. "
           "The worst run counts; a run that did not end by SIGINT within 5 s misses the target.\n";
  }
  std::string threads;
  if (in.demo.threads) {
    threads = ", where morvane-demo has " + std::to_string(*in.demo.threads) +
              (*in.demo.threads == 1 ? " thread" : " threads");
  }
  out += "- **Peak resident memory**: `VmHWM` of `/proc/<pid>/status`: the whole process's, whose "
         "threads share one address space, so every thread's stack and heap (the input watcher's "
         "among them) are in it; read at the results page" + threads +
         ", just before the program ends. The figure is the median over " +
         std::to_string(o.memorySessions) + (o.memorySessions == 1 ? " session" : " sessions") +
         " of each program, the least and the most in brackets: the measured session and sessions "
         "started afresh, the programs in turn, each painted, given the paste and Esc. Where the "
         "shared libraries are loaded changes with every start, and with it how many of their "
         "pages the kernel maps in beside the ones the program touches.\n";
  out += "- **Headless**: `morvane-bench` (Google Benchmark) runs `EditFields` over the demo's "
         "field table on the headless console, with no terminal.\n";
  if (in.demo.ran || in.peer.ran) {
    out += "\nPaste as delivered: morvane-demo " +
           std::string(in.demo.pasteBracketed ? "bracketed" : "unbracketed") +
           ", ncurses form peer " + (in.peer.pasteBracketed ? "bracketed" : "unbracketed") + ".\n";
  }
}

void AppendBytes(std::string& out, const ReportInput& in) {
  out += "\n## What one typed character writes\n\n";
  const Figures& previous = in.previous ? *in.previous : Figures{};
  struct Example {
    const char* what;
    const Figures& figures;
    const KeyFigures& keys;
  };
  const Example examples[] = {
      {"morvane-demo, overwrite", in.demo, in.demo.overwrite},
      {"previous release, overwrite", previous, previous.overwrite},
      {"ncurses form peer, overwrite", in.peer, in.peer.overwrite},
      {"morvane-demo, insert", in.demo, in.demo.insert},
      {"previous release, insert", previous, previous.insert},
      {"ncurses form peer, insert", in.peer, in.peer.insert},
  };
  for (const Example& e : examples) {
    if (!e.figures.ran || e.keys.samples == 0) continue;
    std::size_t size = e.keys.exampleBytes.size();
    out += "- " + std::string(e.what) + " (" + std::to_string(size) + (size == 1 ? " byte" : " bytes") +
           "): `" + Escaped(e.keys.exampleBytes, 400) + "`\n";
  }
}

void AppendMemory(std::string& out, const ReportInput& in) {
  const Figures& previous = in.previous ? *in.previous : Figures{};
  if (in.demo.residentParts.empty() && previous.residentParts.empty() && in.peer.residentParts.empty()) return;
  out += "\n## Where the resident memory is\n\n";
  out += "At the results page, by mapping, in KiB (the largest eight, and the stacks of the threads "
         "besides the main one: `[thread stack]`):\n\n";
  struct Program {
    const char* name;
    const Figures& figures;
  };
  for (const Program& p : {Program{"morvane-demo", in.demo}, Program{"previous release", previous},
                           Program{"ncurses form peer", in.peer}}) {
    if (p.figures.residentParts.empty()) continue;
    out += "- " + std::string(p.name) + ":";
    std::size_t shown = 0;
    std::uint64_t rest = 0;
    for (const ResidentPart& part : p.figures.residentParts) {
      if (shown < 8 || part.name == "[thread stack]") {
        out += std::string(shown == 0 ? " " : ", ") + "`" + part.name + "` " +
               std::to_string(part.kib);
        ++shown;
      } else {
        rest += part.kib;
      }
    }
    if (rest > 0) out += ", the rest " + std::to_string(rest);
    out += "\n";
  }
}

// "0.41, 0.32, 0.50 (median 0.41)".
std::string RunTimes(const CtrlCFigures& f) {
  std::string out;
  for (double ms : f.ms) out += (out.empty() ? "" : ", ") + Number(ms, 2);
  return out + " (median " + Number(f.medianMs, 2) + ")";
}

void AppendProblems(std::string& out, const ReportInput& in) {
  std::vector<std::pair<std::string, std::string>> problems{{"morvane-demo", in.demo.error}};
  if (in.previous) problems.emplace_back("previous release", in.previous->error);
  problems.emplace_back("ncurses form peer", in.peer.error);
  if (in.ctrlC) problems.emplace_back("Ctrl-C while working", in.ctrlC->error);
  if (in.previousCtrlC) problems.emplace_back("Ctrl-C while working, previous release", in.previousCtrlC->error);
  std::string lines;
  for (const auto& [who, error] : problems) {
    if (!error.empty()) lines += "- " + who + ": " + error + "\n";
  }
  if (lines.empty()) return;
  out += "\n## Problems in this run\n\n" + lines;
}

}  // namespace

std::string Escaped(const std::string& bytes, std::size_t limit) {
  std::string out;
  for (unsigned char c : bytes) {
    if (out.size() >= limit) {
      out += "…";
      break;
    }
    if (c == 0x1b) {
      out += "\\e";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '`') {
      out += "\\x60";
    } else if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out;
}

std::string FormatReport(const ReportInput& in) {
  std::string out;
  out += "# Performance\n\n";
  out += "Generated by `" + in.command + "`; do not edit by hand (the notes at the end come "
         "from `bench/performance_notes.md`).\n\n";
  out += "Run of " + in.date + " on " + in.machine + ". Every program's rows come from this one "
         "run. The peer, `morvane-peer-ncurses` (`bench/peer_form.cpp`), is the same page and "
         "eight fields written on ncurses' form library.";
  if (in.previous) {
    out += " The previous release is the demo of commit `" + in.previousRelease +
           "`, the release before this one, built by `scripts/build-previous-demo.sh`.";
  }
  out += "\n\n";
  AppendTable(out, in);
  if (in.echoFloorMs) {
    out += "\nFor scale: a program that only echoes each byte back, in raw mode, answers in " +
           Number(in.echoFloorMs, 3) + " ms (median) on this machine, the pseudo-terminal's own "
           "floor.\n";
  }
  if (in.echoLimit) {
    out += "\nTyping at the limit, the same raw echo answers in " + Number(in.echoLimit->medianLatencyUs, 1) +
           " µs (median) and spends " + Number(in.echoLimit->cpuUsPerKey, 1) +
           " µs of CPU per key: what a program costs at the least on this machine.\n";
  }
  if (in.memoryFloorKiB) {
    out += "\nA program that only waits (`sleep`) peaks at " + Number(*in.memoryFloorKiB / 1024, 2) +
           " MiB of resident memory here (median of " + std::to_string(in.options.memorySessions) +
           (in.options.memorySessions == 1 ? " start" : " starts") +
           "): little more than the C library and the loader, what any program costs at the least on this machine.\n";
  }
  if (in.ctrlC && !in.ctrlC->ms.empty()) {
    out += "\nCtrl-C while working, to the end by SIGINT, run by run, ms: " + RunTimes(*in.ctrlC);
    if (in.previousCtrlC && !in.previousCtrlC->ms.empty()) {
      out += "; on the previous release's library: " + RunTimes(*in.previousCtrlC);
    }
    out += ".\n";
  }
  AppendBench(out, in);
  AppendMethod(out, in);
  AppendBytes(out, in);
  AppendMemory(out, in);
  if (in.forms) out += FormatFormComparison(*in.forms, in.demo.peakResidentKiB);
  AppendProblems(out, in);
  if (!in.notes.empty()) out += "\n" + in.notes;
  return out;
}

}  // namespace morvane::bench
