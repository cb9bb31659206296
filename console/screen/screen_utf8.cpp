// SPDX-License-Identifier: MIT
// The screen model in the UTF-8 text mode: cells hold code points, and a
// wide character holds two cells, the second marked kWideRightHalf.
//
// What the model keeps true, and the renderer relies on: every right half
// follows the left half of its wide character, in the same colours, and
// every wide character is followed by its right half.
#include "console/text/cp437.h"
#include "console/screen/screen_ops.h"
#include "console/text/unicode.h"

#include <morvane/console_types.h>

namespace morvane::detail {

namespace {

// What a character of a written text puts in its cells.
struct CellChar {
  char32_t ch;
  int width;
};

CellChar ShownAs(char32_t cp) {
  if (cp == 0) return {0, 1};  // a NUL shows blank, as in the PC mode
  if (IsPrintableChar(cp)) return {cp, CharWidth(cp)};
  return {kReplacementChar, 1};
}

// Before (row, col) is written over: the other half of a wide character
// that the cell belongs to becomes a blank in that half's colours.
void BreakWideAt(ScreenModel& m, int row, int col) {
  Cell& cell = m.At(row, col);
  if (cell.ch == kWideRightHalf && col > 1) m.At(row, col - 1).ch = ' ';
  if (col < kScreenCols && m.At(row, col + 1).ch == kWideRightHalf) m.At(row, col + 1).ch = ' ';
}

}  // namespace

void ModelWriteUtf8(ScreenModel& m, std::string_view text) {
  auto fg = static_cast<std::uint8_t>(m.foreground);
  auto bg = static_cast<std::uint8_t>(m.background);
  int lastCol = 0;  // the cell of the character this write put down last
  const int row = m.cursorRow;
  const int first = m.cursorCol;
  while (!text.empty()) {
    Utf8Char ch = ReadUtf8Char(text);
    text.remove_prefix(ch.length);
    char32_t cp = ch.codePoint;
    if (m.cursorCol > kScreenCols) break;
    if (IsCombiningMark(cp) && lastCol > 0) {
      Cell& base = m.At(row, lastCol);
      char32_t composed = Compose(base.ch, cp);
      if (composed != 0 && IsPrintableChar(composed) && CharWidth(composed) == CharWidth(base.ch)) {
        base.ch = composed;
        continue;
      }
    }
    CellChar c = ShownAs(cp);
    if (c.width == 2 && m.cursorCol == kScreenCols) break;  // no room for both halves
    int col = m.cursorCol;
    BreakWideAt(m, row, col);
    m.At(row, col) = Cell{c.ch, fg, bg};
    if (c.width == 2) {
      BreakWideAt(m, row, col + 1);
      m.At(row, col + 1) = Cell{kWideRightHalf, fg, bg};
    }
    lastCol = col;
    m.cursorCol += c.width;
  }
  // A wide character broken at either end leaves a blank in the cell
  // beside the written ones.
  MarkTouched(m, row, first - 1, m.cursorCol);
  if (m.cursorCol > kScreenCols) m.cursorCol = kScreenCols;
}

std::string RowTextUtf8(const ScreenModel& m, int row, int first, int last) {
  std::string text;
  for (int c = first; c <= last; ++c) {
    char32_t ch = m.At(row, c).ch;
    if (ch == kWideRightHalf) continue;
    AppendUtf8(text, ch);
  }
  return text;
}

void ModelConvertCells(ScreenModel& m, TextMode to) {
  MarkAllTouched(m);
  for (Cell& cell : m.cells) {
    if (to == TextMode::Utf8) {
      std::u32string glyph = DecodeUtf8(Cp437Glyph(static_cast<unsigned char>(cell.ch)));
      cell.ch = cell.ch == 0 ? 0 : glyph[0];
    } else if (cell.ch >= 0x80 || (cell.ch < 0x20 && cell.ch != 0)) {
      int code = cell.ch > 0x10FFFF ? -1 : Cp437FromCodePoint(cell.ch);
      cell.ch = code < 0 ? U'?' : static_cast<char32_t>(code);
    }
  }
}

}  // namespace morvane::detail
