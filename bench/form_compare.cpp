// SPDX-License-Identifier: MIT
// morvane-form beside dialog and whiptail, with the same fields, and a floor.
#include "form_compare.h"

#include "median.h"
#include "proc_stats.h"
#include "pty_session.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace morvane::bench {

namespace {

// The entry's place in the list Tools builds carries meaning too, as FormatFormComparison picks
// its subject and its floor by index.
struct Tool {
  std::string name;
  std::string path;
  std::vector<std::string> args;
  bool interactive = true;  // takes keys and Esc (the floor does not)
};

// Two fields of 30 cells, "Name" and "Town", in each tool's own terms.
std::vector<Tool> Tools(const std::string& form) {
  // Keep this order: FormatFormComparison reads index 0 as the program being judged and index 3 as
  // the floor, and judges it against the entries between them. A new peer belongs before the
  // floor, and the floor's index there must move with it.
  return {
      {"morvane-form", form, {"--field", "name", "30", "Name", "--field", "town", "30", "Town"}},
      {"dialog --form", "/usr/bin/dialog",
       {"--form", "Form", "10", "50", "2", "Name", "1", "1", "", "1", "7", "30", "0", "Town", "2", "1", "", "2", "7",
        "30", "0"}},
      {"whiptail --inputbox", "/usr/bin/whiptail", {"--inputbox", "Name", "8", "40"}},
      {"floor (sh printing the labels)", "/bin/sh", {"-c", "printf 'Name\\nTown\\n'; exec sleep 60"}, false},
  };
}

// Keeps the fraction, since the duration counts in double: 1,234,567 ns gives 1.234567, not 1.
double MillisBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Start to the last byte before the program goes quiet for 200 ms.
std::optional<double> StartupMs(const Tool& tool, PtySession& session, std::string* error) {
  // Read before the start, so the cost of the fork and of loading the program is part of the
  // figure.
  auto start = Clock::now();
  if (!StartOnPty(session, tool.path, tool.args, 25, 80, "xterm-256color", error)) return std::nullopt;
  OutputSpan paint = ReadUntilQuiet(session, Millis(200), Millis(3000), Millis(2000));
  // No byte came, so there is no time to take. The session stays open here; MeasureSession ends
  // it.
  if (!paint.last) {
    if (error) *error = "no paint within 2 s";
    return std::nullopt;
  }
  // Runs to the last byte, not to now, which keeps the 200 ms of quiet out: a paint that ends 12
  // ms after the start gives 12, not 212.
  return MillisBetween(start, *paint.last);
}

// What one session of a tool gave, kept for the medians.
struct Samples {
  // The three grow at different rates: a good session of a form adds one start-up, twelve byte
  // counts and at most one Esc time.
  std::vector<double> startups, bytes, escs;
};

// One session: start and first paint, then (for a form) letters typed one
// at a time into the first field, the peak memory, and a lone Esc.
void MeasureSession(const Tool& tool, FormToolFigures& figures, Samples& samples) {
  PtySession session;
  // An error written here also stops this tool's later sessions, because CompareFormTools measures
  // a tool only while its error is empty. Samples already taken still count.
  std::optional<double> startup = StartupMs(tool, session, &figures.error);
  if (startup) samples.startups.push_back(*startup);
  if (startup && tool.interactive) {
    for (char c : std::string("abcdefghijkl")) {
      WriteAll(session, std::string(1, c), Millis(1000));
      // The 40 ms of quiet separates one letter's output from the next one's. A letter that draws
      // no answer is kept as 0 bytes.
      OutputSpan answer = ReadUntilQuiet(session, Millis(40), Millis(1000));
      samples.bytes.push_back(static_cast<double>(answer.bytes));
    }
    // Read before Esc, while the process still lives and has its memory figures. The first session
    // that yields a value sets it, and later ones leave it alone.
    if (!figures.peakKiB) figures.peakKiB = ReadPeakResidentKiB(session.pid);
    auto esc = Clock::now();
    WriteAll(session, "\x1b", Millis(1000));
    // Returns early only when the program has closed its terminal.
    ReadUntilQuiet(session, Millis(3000), Millis(3000));
    double ms = MillisBetween(esc, Clock::now());
    // A wait that ran its full 3000 ms means the terminal stayed open, so it is no exit time; the
    // 10 ms below that is margin. 48 ms is kept, 3000.4 is dropped.
    if (ms < 2990) samples.escs.push_back(ms);
  } else if (startup && !figures.peakKiB) {
    // The floor takes no keys, so its memory is read straight after its paint.
    figures.peakKiB = ReadPeakResidentKiB(session.pid);
  }
  // Every path through the function comes here, so a session whose paint failed is ended as well.
  EndSession(session, Millis(0));
}

std::string Number(std::optional<double> value, int decimals) {
  if (!value) return "—";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, *value);
  // A small negative value would print as a negative zero: -0.04 with one decimal gives "-0.0",
  // which holds nothing but the characters -, 0 and the point, and is printed again as "0.0".
  if (std::string(buf).find_first_not_of("-0.") == std::string::npos) std::snprintf(buf, sizeof buf, "%.*f", decimals, 0.0);
  return buf;
}

std::string Kib(std::optional<std::uint64_t> kib) {
  if (!kib) return "—";
  return std::to_string(*kib) + " KiB";
}

// An argument as a shell would need it written.
std::string ShellWord(const std::string& arg) {
  // An empty argument must be quoted or it would vanish from the command; dialog's empty field
  // values come out as ''.
  if (!arg.empty() && arg.find_first_of(" '\"\\$`;|&<>*?()[]{}~!#\n") == std::string::npos) return arg;
  std::string out = "'";
  // Nothing can be escaped inside single quotes, so a quote in the text closes them, adds an
  // escaped quote and opens them again: it's becomes 'it'\''s'.
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string Verdict(bool met) { return met ? "met" : "**missed**"; }

}  // namespace

FormComparison CompareFormTools(const std::string& form, int runs) {
  FormComparison comparison;
  comparison.runs = runs;
  std::vector<Tool> tools = Tools(form);
  // Runs parallel to tools and comparison.tools: one index names the same tool in all three.
  std::vector<Samples> samples(tools.size());
  for (const Tool& tool : tools) {
    FormToolFigures figures;
    figures.name = tool.name;
    // Shown by name, not by where it lies on this machine.
    figures.command = tool.path.substr(tool.path.rfind('/') + 1);
    // This text is for the page alone; the program is started from tool.path and tool.args,
    // without the quoting.
    for (const std::string& arg : tool.args) figures.command += " " + ShellWord(arg);
    // The error set here is what keeps a missing tool out of the runs below, while its column
    // stays in the table.
    if (access(tool.path.c_str(), X_OK) != 0) figures.error = tool.path + " is not installed";
    comparison.tools.push_back(figures);
  }
  // The tools take turns, run by run, so that whatever else the machine
  // does falls on all of them alike.
  for (int run = 0; run < runs; ++run) {
    for (std::size_t i = 0; i < tools.size(); ++i) {
      if (comparison.tools[i].error.empty()) MeasureSession(tools[i], comparison.tools[i], samples[i]);
    }
  }
  for (std::size_t i = 0; i < tools.size(); ++i) {
    FormToolFigures& figures = comparison.tools[i];
    // One timed start-up is enough, so a tool can count as run and still carry the error of a
    // later session.
    figures.ran = !samples[i].startups.empty();
    figures.startupMs = Median(samples[i].startups);
    figures.bytesPerChar = Median(samples[i].bytes);
    figures.escMs = Median(samples[i].escs);
    // Set only when no session closed in time; a single one that did leaves the error as it was.
    if (tools[i].interactive && figures.ran && samples[i].escs.empty()) figures.error = "Esc did not end it within 3 s";
  }
  return comparison;
}

// Works from the gathered figures alone and measures nothing. Lines whose figures are missing are
// left out of the targets, while the table shows a dash.
std::string FormatFormComparison(const FormComparison& c, std::optional<std::uint64_t> demoPeakKiB) {
  std::string out = "\n## morvane-form beside dialog and whiptail\n\n";
  out += "The same two fields of 30 cells (\"Name\", \"Town\") in each tool, on a pseudo-terminal of "
         "80×25 of its own; medians of " + std::to_string(c.runs) + " runs.\n\n";
  out += "| figure |";
  for (const FormToolFigures& t : c.tools) out += " " + t.name + " |";
  out += "\n|---|";
  for (std::size_t i = 0; i < c.tools.size(); ++i) out += "---:|";
  out += "\n";
  // The cell function is called only for tools that ran, so it has to handle a single missing
  // figure but not a tool without a session.
  auto row = [&](const char* figure, auto cell) {
    out += std::string("| ") + figure + " |";
    for (const FormToolFigures& t : c.tools) out += " " + (t.ran ? cell(t) : std::string("not run")) + " |";
    out += "\n";
  };
  row("start to first paint, ms", [](const FormToolFigures& t) { return Number(t.startupMs, 1); });
  row("bytes per typed character", [](const FormToolFigures& t) { return Number(t.bytesPerChar, 0); });
  row("Esc to exit, ms", [](const FormToolFigures& t) { return Number(t.escMs, 1); });
  row("peak resident memory", [](const FormToolFigures& t) { return Kib(t.peakKiB); });

  const FormToolFigures* ours = c.tools.empty() ? nullptr : &c.tools[0];
  const FormToolFigures* floor = c.tools.size() < 4 ? nullptr : &c.tools[3];
  if (ours && ours->ran && floor && floor->ran && ours->startupMs && floor->startupMs) {
    out += "\nTargets, against this run:\n\n";
    double above = *ours->startupMs - *floor->startupMs;
    // Skips the first entry and the last one: with four tools it visits 1 and 2, dialog and
    // whiptail.
    for (std::size_t i = 1; i + 1 < c.tools.size(); ++i) {
      const FormToolFigures& peer = c.tools[i];
      if (!peer.ran || !peer.startupMs) continue;
      // Both sides have the floor taken off before they are compared. With a floor of 2 ms, 6 ms
      // for morvane-form and 12 ms for the peer, it is 4 against 10, and 4 <= 5 is met.
      double peerAbove = *peer.startupMs - *floor->startupMs;
      out += "- Start-up above the floor at most half of " + peer.name + "'s: " + Number(above, 1) +
             " ms against " + Number(peerAbove, 1) + " ms — " + Verdict(above <= peerAbove / 2) + ".\n";
    }
    // Verdicts use the unrounded figure, so 50.04 prints as 50.0 and is still missed.
    if (ours->escMs) out += "- Esc to exit within 50 ms: " + Number(ours->escMs, 1) + " ms — " + Verdict(*ours->escMs <= 50) + ".\n";
    if (ours->bytesPerChar) {
      out += "- At most 2 bytes per typed character: " + Number(ours->bytesPerChar, 0) + " — " +
             Verdict(*ours->bytesPerChar <= 2) + ".\n";
    }
    if (ours->peakKiB && demoPeakKiB) {
      out += "- Peak memory no more than the demo's (" + Kib(demoPeakKiB) + "): " + Kib(ours->peakKiB) + " — " +
             Verdict(*ours->peakKiB <= *demoPeakKiB) + ".\n";
    }
  }
  // The waits and the letter count in this text are written by hand; change them together with
  // StartupMs and MeasureSession.
  out += "\nHow: **start to first paint** runs from starting the program (the fork) to its last byte "
         "before 200 ms of quiet; **bytes per typed character** is the median over twelve letters typed "
         "one at a time into the first field, each read until 40 ms of quiet; **Esc to exit** runs from "
         "writing a lone ESC to the program closing its terminal (its end); **peak resident memory** "
         "is `VmHWM` after the typing. The floor only prints the labels and waits, so it has no keys. "
         "The commands:\n\n";
  for (const FormToolFigures& t : c.tools) {
    out += "- " + t.name + ": `" + t.command + "`" + (t.error.empty() ? std::string() : " (" + t.error + ")") + "\n";
  }
  return out;
}

}  // namespace morvane::bench
