// SPDX-License-Identifier: MIT
// Formatting of the figures page. Every figure is "lower is better" except
// the headless key rate.
#include "report.h"

#include <cstdio>

namespace morvane::bench {

namespace {

struct Row {
  std::string figure;
  std::optional<double> demo;
  std::optional<double> peer;
  int decimals = 0;
  std::string target;
  std::optional<bool> met;  // nothing: no target, or not measured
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

// The per-key figures behind a "bytes per typed character" row of `f`.
const KeyFigures& KeysBehind(const std::string& figure, const Figures& f) {
  for (const SizedKeyFigures& sized : f.overwriteOnSmaller) {
    if (figure.find("terminal of " + SizeName(sized.rows, sized.cols)) != std::string::npos) return sized.keys;
  }
  return figure.find("overwrite") != std::string::npos ? f.overwrite : f.insert;
}

std::vector<Row> Rows(const ReportInput& in) {
  const Figures& d = in.demo;
  const Figures& p = in.peer;
  std::vector<Row> rows;
  auto add = [&rows](Row row) { rows.push_back(std::move(row)); };

  Row paintBytes{"first full paint: bytes", If(d, double(d.paintBytes)), If(p, double(p.paintBytes)),
                 0, "≤ peer", std::nullopt};
  paintBytes.met = AtMost(paintBytes.demo, paintBytes.peer);
  add(paintBytes);
  Row paintMs{"first full paint: ms from start", If(d, d.paintMs), If(p, p.paintMs), 1, "≤ peer",
              std::nullopt};
  paintMs.met = AtMost(paintMs.demo, paintMs.peer);
  add(paintMs);

  Row paintRgb{"first full paint with `COLORTERM=truecolor` (demo: the PC's own colours): bytes",
               d.ran && d.paintBytesTruecolor ? std::optional<double>(double(*d.paintBytesTruecolor)) : std::nullopt,
               p.ran && p.paintBytesTruecolor ? std::optional<double>(double(*p.paintBytesTruecolor)) : std::nullopt,
               0, "", std::nullopt};
  add(paintRgb);

  Row owBytes{"overwrite, mid-field: bytes per typed character (median)",
              IfKeys(d, d.overwrite, d.overwrite.medianBytes),
              IfKeys(p, p.overwrite, p.overwrite.medianBytes), 0, "1", std::nullopt};
  owBytes.met = AtMost(owBytes.demo, 1.0);
  add(owBytes);
  // The same typing on smaller terminals: where the window onto the page
  // does not move a character is still one byte; where it moves (at 40
  // columns, once, on the first letter) the cells that change are repainted.
  for (const SizedKeyFigures& sized : d.overwriteOnSmaller) {
    bool stays = sized.cols >= 80;
    Row row{"overwrite, mid-field, terminal of " + SizeName(sized.rows, sized.cols) + " (" +
                (stays ? "the window never moves" : "the window moves on the first letter") +
                "): bytes per typed character (median)",
            IfKeys(d, sized.keys, sized.keys.medianBytes), std::nullopt, 0, "1", std::nullopt};
    row.met = AtMost(row.demo, 1.0);
    add(row);
  }
  Row owMs{"overwrite: key to first byte, ms (median)",
           IfKeys(d, d.overwrite, d.overwrite.medianLatencyMs),
           IfKeys(p, p.overwrite, p.overwrite.medianLatencyMs), 3, "≤ peer", std::nullopt};
  owMs.met = AtMost(owMs.demo, owMs.peer);
  add(owMs);

  auto limitUs = [](const Figures& f) -> std::optional<double> {
    if (!f.ran || f.limit.samples == 0) return std::nullopt;
    return f.limit.medianLatencyUs;
  };
  auto limitCpu = [](const Figures& f) -> std::optional<double> {
    return f.ran ? f.limit.cpuUsPerKey : std::nullopt;
  };
  Row limit{"typing at the limit (" + std::to_string(in.options.limitKeys) +
                " letters): key to first byte, µs (median)",
            limitUs(d), limitUs(p), 1, "≤ peer ÷ 5", std::nullopt};
  if (limit.demo && limit.peer) limit.met = *limit.demo <= *limit.peer / 5;
  add(limit);
  add(Row{"typing at the limit: the program's CPU time per key, µs", limitCpu(d), limitCpu(p), 1, "",
          std::nullopt});

  add(Row{"insert, field start: bytes per typed character (median)",
          IfKeys(d, d.insert, d.insert.medianBytes), IfKeys(p, p.insert, p.insert.medianBytes), 0,
          "", std::nullopt});
  Row insMs{"insert: key to first byte, ms (median)", IfKeys(d, d.insert, d.insert.medianLatencyMs),
            IfKeys(p, p.insert, p.insert.medianLatencyMs), 3, "≤ peer", std::nullopt};
  insMs.met = AtMost(insMs.demo, insMs.peer);
  add(insMs);

  Row pasteMs{std::to_string(in.options.pasteLength) + "-character paste: ms until settled",
              If(d, d.pasteMs), If(p, p.pasteMs), 1, "≤ 100", std::nullopt};
  pasteMs.met = AtMost(pasteMs.demo, 100.0);
  add(pasteMs);
  Row pasteBytes{"paste: bytes written", If(d, double(d.pasteBytes)), If(p, double(p.pasteBytes)),
                 0, "≤ 256", std::nullopt};
  pasteBytes.met = AtMost(pasteBytes.demo, 256.0);
  add(pasteBytes);

  // The same paste in several scripts, wide characters among them, with
  // the demo in the UTF-8 mode (the peer is not run for it).
  const Figures& u = in.demoMixedPaste;
  if (u.ran) {
    Row mixedMs{std::to_string(in.options.pasteLength) +
                    "-character mixed-script paste (UTF-8 mode): ms until settled",
                If(u, u.pasteMs), std::nullopt, 1, "≤ 100", std::nullopt};
    mixedMs.met = AtMost(mixedMs.demo, 100.0);
    add(mixedMs);
    add(Row{"mixed-script paste: bytes written", If(u, double(u.pasteBytes)), std::nullopt, 0, "",
            std::nullopt});
  }

  auto esc = [](const Figures& f) { return f.ran ? f.escMs : std::nullopt; };
  Row escRow{"lone Esc to its effect (results page), ms", esc(d), esc(p), 1, "≤ 20", std::nullopt};
  escRow.met = AtMost(escRow.demo, 20.0);
  add(escRow);
  auto kittyEsc = [](const Figures& f) { return f.ran ? f.kittyEscMs : std::nullopt; };
  Row kittyEscRow{"Esc with the kitty keyboard protocol (`CSI 27u`) to its effect, ms",
                  kittyEsc(d), kittyEsc(p), 1, "≤ 5", std::nullopt};
  kittyEscRow.met = AtMost(kittyEscRow.demo, 5.0);
  add(kittyEscRow);

  auto cpu = [](const Figures& f) { return f.ran ? f.idleCpuPercent : std::nullopt; };
  auto wake = [](const Figures& f) { return f.ran ? f.idleWakeupsPerSecond : std::nullopt; };
  Row cpuRow{"idle: CPU, % of one core", cpu(d), cpu(p), 3, "< 0.5", std::nullopt};
  cpuRow.met = Below(cpuRow.demo, 0.5);
  add(cpuRow);
  Row wakeRow{"idle: wake-ups per second", wake(d), wake(p), 1, "0", std::nullopt};
  wakeRow.met = AtMost(wakeRow.demo, 0.5);
  add(wakeRow);

  auto mib = [](const Figures& f) -> std::optional<double> {
    if (!f.ran || !f.peakResidentKiB) return std::nullopt;
    return static_cast<double>(*f.peakResidentKiB) / 1024;
  };
  Row rss{"peak resident memory, MiB", mib(d), mib(p), 2, "≤ 2", std::nullopt};
  rss.met = AtMost(rss.demo, 2.0);
  add(rss);
  return rows;
}

void AppendTable(std::string& out, const ReportInput& in) {
  out += "| figure | morvane-demo | ncurses form peer | demo ÷ peer | target | |\n";
  out += "|---|---:|---:|---:|---|---|\n";
  for (const Row& row : Rows(in)) {
    std::string demo = Number(row.demo, row.decimals);
    std::string peer = Number(row.peer, row.decimals);
    if (row.figure.find("bytes per typed") != std::string::npos) {
      if (row.demo) demo += BytesRange(KeysBehind(row.figure, in.demo));
      if (row.peer) peer += BytesRange(KeysBehind(row.figure, in.peer));
    }
    out += "| " + row.figure + " | " + demo + " | " + peer + " | " + Ratio(row.demo, row.peer) +
           " | " + row.target + " | " + Verdict(row.met) + " |\n";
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
         "characters go to the two programs in turn, key by key, so that whatever else the "
         "machine does falls on both alike; the other steps run one program after the other. "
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
         "run, per key (letters and Lefts alike).\n";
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
         "over the program's threads from `/proc/<pid>/task/*/schedstat` and `status`.\n";
  out += "- **Lone Esc**: Esc in field 2, where it ends editing; time to the first byte of the "
         "results page. The peer keeps ncurses' default Esc wait (`ESCDELAY`, 1000 ms), as a "
         "program does unless its developer changes it.\n";
  out += "- **Esc with the kitty keyboard protocol**: a second session of the demo, which is "
         "sent the answer of a terminal that speaks the protocol (`CSI ? 1 u`), then Esc in "
         "the protocol's form (`CSI 27u`), a sequence of its own that needs no wait; time to "
         "the first byte of the results page. The peer does not speak the protocol.\n";
  out += "- **Peak resident memory**: `VmHWM` of `/proc/<pid>/status`, read at the results "
         "page, just before the program ends.\n";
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
  struct Example {
    const char* what;
    const Figures& figures;
    const KeyFigures& keys;
  };
  const Example examples[] = {
      {"morvane-demo, overwrite", in.demo, in.demo.overwrite},
      {"ncurses form peer, overwrite", in.peer, in.peer.overwrite},
      {"morvane-demo, insert", in.demo, in.demo.insert},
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
  if (in.demo.residentParts.empty() && in.peer.residentParts.empty()) return;
  out += "\n## Where the resident memory is\n\n";
  out += "At the results page, by mapping, in KiB (the largest eight):\n\n";
  struct Program {
    const char* name;
    const Figures& figures;
  };
  for (const Program& p : {Program{"morvane-demo", in.demo}, Program{"ncurses form peer", in.peer}}) {
    if (p.figures.residentParts.empty()) continue;
    out += "- " + std::string(p.name) + ":";
    std::size_t shown = 0;
    std::uint64_t rest = 0;
    for (const ResidentPart& part : p.figures.residentParts) {
      if (shown < 8) {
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

void AppendProblems(std::string& out, const ReportInput& in) {
  if (in.demo.error.empty() && in.peer.error.empty()) return;
  out += "\n## Problems in this run\n\n";
  if (!in.demo.error.empty()) out += "- morvane-demo: " + in.demo.error + "\n";
  if (!in.peer.error.empty()) out += "- ncurses form peer: " + in.peer.error + "\n";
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
  out += "Run of " + in.date + " on " + in.machine + ". Both programs' rows come from this one "
         "run. The peer, `morvane-peer-ncurses` (`bench/peer_form.cpp`), is the same page and "
         "eight fields written on ncurses' form library.\n\n";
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
