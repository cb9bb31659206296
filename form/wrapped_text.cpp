// SPDX-License-Identifier: MIT
// Breaking texts into rows of the page: the paragraph and long messages.
#include "wrapped_text.h"

#include "text_rules.h"

namespace morvane::form {

namespace {

// The bytes of the character that starts at `at` (a well-formed text).
std::size_t CharSize(std::string_view text, std::size_t at, bool utf8) {
  std::size_t size = 1;
  while (utf8 && at + size < text.size() && (static_cast<unsigned char>(text[at + size]) & 0xC0) == 0x80) ++size;
  return size;
}

// The longest start of `text` that takes at most `cells` cells.
std::string_view Fitting(std::string_view text, bool utf8, int cells) {
  std::size_t at = 0;
  int used = 0;
  while (at < text.size()) {
    std::size_t size = CharSize(text, at, utf8);
    int width = TextCells(text.substr(at, size), utf8);
    if (used + width > cells) break;
    used += width;
    at += size;
  }
  return text.substr(0, at);
}

// One line of text (no line breaks in it) broken at blanks into rows.
void WrapLine(std::string_view line, bool utf8, int width, std::vector<std::string>& rows) {
  std::string row;
  int rowCells = 0;
  auto endRow = [&] {
    rows.push_back(row);
    row.clear();
    rowCells = 0;
  };
  std::size_t at = 0;
  while (at < line.size()) {
    if (line[at] == ' ') {
      ++at;
      continue;
    }
    std::size_t end = line.find(' ', at);
    std::string_view word = line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    at += word.size();
    int cells = TextCells(word, utf8);
    if (rowCells > 0 && rowCells + 1 + cells <= width) {
      row += ' ';
      row += word;
      rowCells += 1 + cells;
      continue;
    }
    if (rowCells > 0) endRow();
    // A word wider than a row fills rows of its own.
    while (cells > width) {
      std::string_view part = Fitting(word, utf8, width);
      if (part.empty()) break;  // a row narrower than one character
      row = std::string(part);
      endRow();
      word.remove_prefix(part.size());
      cells = TextCells(word, utf8);
    }
    row = std::string(word);
    rowCells = cells;
  }
  if (rowCells > 0 || rows.empty() || line.empty()) endRow();
}

}  // namespace

std::vector<std::string> WrapParagraph(std::string_view text, bool utf8, int width) {
  std::vector<std::string> rows;
  if (text.empty()) return rows;
  std::string line;
  auto endLine = [&] {
    WrapLine(line, utf8, width, rows);
    line.clear();
  };
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n') {
      endLine();
    } else if (text[at] == '\\' && at + 1 < text.size() && text[at + 1] == 'n') {
      endLine();
      ++at;
    } else {
      line += text[at];
    }
  }
  endLine();
  return rows;
}

std::vector<std::string> WrapMessage(std::string_view text, bool utf8, int width, int rows) {
  std::string safe = MessageLine(text, utf8, static_cast<int>(text.size()));
  std::vector<std::string> wrapped;
  WrapLine(safe, utf8, width, wrapped);
  if (static_cast<int>(wrapped.size()) <= rows) return wrapped;
  wrapped.resize(static_cast<std::size_t>(rows));
  const std::string ellipsis = utf8 ? "\xE2\x80\xA6" : "...";
  std::string& last = wrapped.back();
  last = std::string(Fitting(last, utf8, width - TextCells(ellipsis, utf8)));
  while (!last.empty() && last.back() == ' ') last.pop_back();
  last += ellipsis;
  return wrapped;
}

}  // namespace morvane::form
