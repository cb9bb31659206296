// SPDX-License-Identifier: MIT
#include "manual_text.h"

#include <string>
#include <vector>

namespace morvane::form {

namespace {

// Turns man macro source into wrapped plain text in one pass over its lines. ManualAsText sorts
// each line by its macro, and Plain decodes the escapes of text lines, after Joined has merged the
// words of a .BR line. Filled text gathers as words in a Writer until a flush wraps it, while
// headings, tags and example lines go straight to the output. Pending words must therefore be
// flushed before anything is written directly or the indent changes.
constexpr std::size_t kWidth = 79;

// A line's escapes as plain characters, its font changes dropped.
std::string Plain(std::string_view line) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // A backslash that ends the line has nothing to escape and is copied as it is.
    if (line[i] != '\\' || i + 1 == line.size()) {
      out += line[i];
      continue;
    }
    char next = line[++i];
    if (next == 'f' && i + 1 < line.size()) {
      ++i;  // \fB, \fI, \fR, \fP
    } else if (next == '-') {
      out += '-';
    } else if (next == 'e') {
      out += '\\';
    } else if (next == '(' && line.substr(i + 1, 2) == "mu") {
      out += 'x';
      i += 2;
    } else if (next == '[') {
      std::size_t end = line.find(']', i);
      if (end == std::string_view::npos) end = line.size() - 1;
      out += line.substr(i + 1, end - i - 1) == "u2026" ? "..." : "?";
      i = end;
    } else {
      out += next;
    }
  }
  return out;
}

// A .BR line's words, joined without spaces (a quoted one keeps its own).
std::string Joined(std::string_view args) {
  std::string out;
  bool quoted = false;
  for (char c : args) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c != ' ' || quoted) {
      out += c;
    }
  }
  return out;
}

// Holds finished text in out and the paragraph still being gathered in words. The indent is read
// only at Flush, so it applies to all the words then waiting, whenever they were added.
struct Writer {
  std::string out;
  std::vector<std::string> words;
  std::size_t indent = 7;

  void Flush() {
    std::string line;
    for (const std::string& word : words) {
      // The 1 is the joining space: a line of 70 characters still takes a word of 8 (79 in all),
      // but one of 9 starts a new line. A word too long for any line is left unbroken.
      if (!line.empty() && line.size() + 1 + word.size() > kWidth) {
        out += line + "\n";
        line.clear();
      }
      line += line.empty() ? std::string(indent, ' ') + word : " " + word;
    }
    if (!line.empty()) out += line + "\n";
    words.clear();
  }
  void Blank() {
    Flush();
    // Adds nothing at the start of the text or after an empty line, so macros in a row leave a
    // single gap.
    if (!out.empty() && out.substr(out.size() - std::min<std::size_t>(2, out.size())) != "\n\n") out += "\n";
  }
  void Fill(const std::string& text) {
    std::size_t at = 0;
    while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
      std::size_t end = text.find(' ', at);
      // For the last word end is npos; substr clips the length and the next search ends the loop.
      words.push_back(text.substr(at, end - at));
      at = end;
    }
  }
  void Verbatim(std::size_t pad, const std::string& text) { out += std::string(pad, ' ') + text + "\n"; }
};

}  // namespace

std::string ManualAsText(std::string_view page) {
  Writer w;
  bool fill = true;
  bool tagNext = false;
  std::size_t start = 0;
  while (start < page.size()) {
    std::size_t end = page.find('\n', start);
    if (end == std::string_view::npos) end = page.size();
    std::string_view line = page.substr(start, end - start);
    start = end + 1;
    auto macro = [&](std::string_view name) {
      // The name must end the line or be followed by a space, so .B does not also take .BR lines.
      return line == name || (line.substr(0, name.size()) == name && line.size() > name.size() &&
                              line[name.size()] == ' ');
    };
    auto args = [&](std::string_view name) {
      return line.size() > name.size() ? line.substr(name.size() + 1) : std::string_view();
    };
    if (line == "." || macro(".TH") || line.substr(0, 3) == ".\\\"") continue;
    if (macro(".SH")) {
      w.Blank();
      std::string heading(args(".SH"));
      std::erase(heading, '"');
      w.Verbatim(0, heading);
      w.indent = 7;
    } else if (macro(".PP")) {
      w.Blank();
      w.indent = 7;
    } else if (macro(".TP")) {
      // Blank comes before the indent is reset, or the previous tag's text would be wrapped at 7
      // instead of 14.
      w.Blank();
      w.indent = 7;
      tagNext = true;
    } else if (macro(".br")) {
      w.Flush();
    } else if (macro(".EX")) {
      w.Blank();
      fill = false;
    } else if (macro(".EE")) {
      w.Blank();
      fill = true;
    } else {
      std::string text;
      if (macro(".B")) {
        text = Plain(args(".B"));
      } else if (macro(".BR")) {
        text = Plain(Joined(args(".BR")));
      } else {
        text = Plain(line);
      }
      if (!fill) {
        w.Verbatim(w.indent, text);
      } else if (tagNext) {
        // A .TP's tag on a line of its own, its text indented below it.
        w.Verbatim(7, text);
        tagNext = false;
        w.indent = 14;
      } else {
        w.Fill(text);
      }
    }
  }
  w.Flush();
  return w.out;
}

}  // namespace morvane::form
