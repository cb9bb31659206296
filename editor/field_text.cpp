// Field texts as cells. In the PC mode there are no wide characters, and
// each operation reduces to the byte-for-byte rule.
#include "field_text.h"

#include "console/text_mode.h"
#include "console/unicode.h"

#include <morvane/console.h>

#include <algorithm>

namespace morvane::detail {

Cells CellsOf(std::string_view text) {
  Cells cells;
  cells.reserve(text.size());
  if (!Utf8Mode()) {
    for (char c : text) cells += static_cast<unsigned char>(c);
    return cells;
  }
  while (!text.empty()) {
    Utf8Char ch = ReadUtf8Char(text);
    text.remove_prefix(ch.length);
    cells += ch.codePoint;
    if (CellsFor(ch.codePoint) == 2) cells += kWideRightHalf;
  }
  return cells;
}

std::string TextOf(const Cells& cells) {
  std::string text;
  text.reserve(cells.size());
  if (!Utf8Mode()) {
    for (char32_t c : cells) text += static_cast<char>(c);
    return text;
  }
  for (char32_t c : cells) {
    if (c != kWideRightHalf) AppendUtf8(text, c);
  }
  return text;
}

std::string ShownText(const Cells& cells) {
  if (!Utf8Mode()) return TextOf(cells);
  std::string shown;
  shown.reserve(cells.size());
  for (char32_t c : cells) {
    if (c == kWideRightHalf) continue;
    AppendUtf8(shown, c == 0 || IsPrintableChar(c) ? c : kReplacementChar);
  }
  return shown;
}

std::size_t CellsFor(char32_t ch) {
  return Utf8Mode() && IsPrintableChar(ch) && CharWidth(ch) == 2 ? 2 : 1;
}

bool IsRightHalf(const Cells& cells, std::size_t p) {
  return p < cells.size() && cells[p] == kWideRightHalf;
}

std::size_t CharStart(const Cells& cells, std::size_t p) {
  return p > 0 && IsRightHalf(cells, p) ? p - 1 : p;
}

std::size_t CharCells(const Cells& cells, std::size_t p) { return IsRightHalf(cells, p + 1) ? 2 : 1; }

void FitCells(Cells& cells, std::size_t length) {
  bool splits = IsRightHalf(cells, length);
  cells.resize(length, U' ');
  if (splits) cells[length - 1] = U' ';
}

namespace {

// Cell p is about to be written over: the other half of a wide character
// it belongs to becomes a blank.
void BreakWide(Cells& cells, std::size_t p) {
  if (IsRightHalf(cells, p)) cells[p - 1] = U' ';
  if (IsRightHalf(cells, p + 1)) cells[p + 1] = U' ';
}

}  // namespace

void PutChar(Cells& cells, std::size_t p, char32_t ch) {
  std::size_t width = CellsFor(ch);
  if (cells.size() < p + width) cells.resize(p + width, U' ');
  for (std::size_t k = p; k < p + width; ++k) BreakWide(cells, k);
  cells[p] = ch;
  if (width == 2) cells[p + 1] = kWideRightHalf;
}

void InsertChar(Cells& cells, std::size_t p, char32_t ch, std::size_t length) {
  if (cells.size() < p) cells.resize(p, U' ');
  Cells added(1, ch);
  if (CellsFor(ch) == 2) added += kWideRightHalf;
  cells.insert(p, added);
  // What is pushed past the field's last cell drops out.
  if (cells.size() > length) FitCells(cells, length);
}

void DeleteChar(Cells& cells, std::size_t p, std::size_t length) {
  std::size_t width = CharCells(cells, p);
  Cells kept = cells.substr(0, std::min(p, cells.size()));
  if (cells.size() > p + width && length > p + width) {
    Cells rest = cells.substr(p + width);
    if (rest.size() > length - p - width) FitCells(rest, length - p - width);
    kept += rest;
  }
  kept.append(width, U' ');
  cells = std::move(kept);
}

std::size_t TrimmedRightCells(const Cells& cells) {
  std::size_t end = cells.find_last_not_of(U' ');
  return end == Cells::npos ? 0 : end + 1;
}

std::size_t TrimmedLeftCells(const Cells& cells) {
  std::size_t start = cells.find_first_not_of(U' ');
  return start == Cells::npos ? 0 : cells.size() - start;
}

}  // namespace morvane::detail
