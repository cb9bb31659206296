// SPDX-License-Identifier: MIT
// The UTF-8 mode's side of field texts: converting between UTF-8 and cells.
#include "field_text.h"

#include "console/text.h"

namespace morvane::detail {

Cells CellsOf(std::string_view text) {
  Cells cells;
  cells.reserve(text.size());
  CellsInto(text, cells);
  return cells;
}

void CellsInto(std::string_view text, Cells& cells) {
  cells.clear();
  while (!text.empty()) {
    Utf8Char ch = ReadUtf8Char(text);
    text.remove_prefix(ch.length);
    cells += ch.codePoint;
    if (CellsFor(ch.codePoint) == 2) cells += kWideRightHalf;
  }
}

bool WellFormed(std::string_view text) {
  while (!text.empty()) {
    Utf8Char ch = ReadUtf8Char(text);
    if (!ch.valid) return false;
    text.remove_prefix(ch.length);
  }
  return true;
}

std::size_t CellCount(std::string_view text) {
  std::size_t cells = 0;
  while (!text.empty()) {
    Utf8Char ch = ReadUtf8Char(text);
    text.remove_prefix(ch.length);
    cells += CellsFor(ch.codePoint);
  }
  return cells;
}

namespace {

struct KeptCells {
  std::string text;
  Cells cells;
};

KeptCells& Kept() {
  static KeptCells kept;
  return kept;
}

}  // namespace

const Cells& CellsOfKept(std::string_view text) {
  KeptCells& kept = Kept();
  // Compared by content, so a text changed elsewhere is simply converted again.
  if (text != kept.text) {
    kept.cells = CellsOf(text);
    kept.text.assign(text);
  }
  return kept.cells;
}

// `cells` must belong to `text`: nothing checks it, and the next CellsOfKept would return them.
void KeepCells(std::string_view text, const Cells& cells) {
  KeptCells& kept = Kept();
  kept.text.assign(text);
  kept.cells = cells;
}

std::string TextOf(const Cells& cells) {
  std::string text;
  text.reserve(cells.size());
  TextInto(cells, text);
  return text;
}

void TextInto(const Cells& cells, std::string& text) {
  text.clear();
  for (char32_t c : cells) {
    if (c != kWideRightHalf) AppendUtf8(text, c);
  }
}

// A character that is not printable counts as one cell, whatever its width.
std::size_t CellsFor(char32_t ch) { return IsPrintableChar(ch) && CharWidth(ch) == 2 ? 2 : 1; }

std::string ShownText(std::string pcText) { return pcText; }

std::string ShownText(const Cells& cells) {
  std::string shown;
  shown.reserve(cells.size());
  for (char32_t c : cells) {
    if (c == kWideRightHalf) continue;
    // Code 0 passes unchanged, since MaskCode uses it for a blank.
    AppendUtf8(shown, c == 0 || IsPrintableChar(c) ? c : kReplacementChar);
  }
  return shown;
}

}  // namespace morvane::detail
