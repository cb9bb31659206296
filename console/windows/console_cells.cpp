// SPDX-License-Identifier: MIT
// Page cells as a Windows console's cells (console_cells.h).
#include "console/windows/console_cells.h"

#include "console/text/cp437.h"
#include "console/text/text_mode.h"
#include "console/text/unicode.h"

#include <array>

namespace morvane::detail {

namespace {

// Each code page 437 code's glyph as one UTF-16 unit (all lie in the BMP).
std::array<char16_t, 256> BuildGlyphs() {
  std::array<char16_t, 256> glyphs{};
  for (int code = 0; code < 256; ++code) {
    Utf8Char glyph = ReadUtf8Char(Cp437Glyph(static_cast<unsigned char>(code)));
    glyphs[static_cast<std::size_t>(code)] = static_cast<char16_t>(glyph.codePoint);
  }
  return glyphs;
}

const std::array<char16_t, 256>& Glyphs() {
  // Built at the first call and kept, so painting a cell costs one table lookup.
  static const std::array<char16_t, 256> glyphs = BuildGlyphs();
  return glyphs;
}

char16_t Utf16Unit(char32_t ch) {
  if (ch == 0) return u' ';
  if (ch > 0xFFFF || !IsPrintableChar(ch)) return static_cast<char16_t>(kReplacementChar);
  return static_cast<char16_t>(ch);
}

}  // namespace

ConsoleCell ConsoleCellAt(const ScreenModel& model, int row, int col, bool cutLeft, bool cutRight) {
  const Cell& cell = model.At(row, col);
  ConsoleCell out{u' ', ConsoleAttributes(cell.fg, cell.bg)};
  if (!Utf8Mode()) {
    // The mask keeps the index within the table's 256 entries.
    out.ch = Glyphs()[cell.ch & 0xFF];
    return out;
  }
  if (cell.ch == kWideRightHalf) {
    // Column 1 has no left neighbour to take the character from, so a right half there stays a
    // blank in the cell's own colours.
    if (cutLeft || col == 1) return out;
    out.ch = Utf16Unit(model.At(row, col - 1).ch);
    // Both halves convert the same character, so they agree on the marks: a wide U+1F600 exceeds
    // 0xFFFF, and its two cells each show U+FFFD, unmarked.
    if (out.ch != static_cast<char16_t>(kReplacementChar)) out.attributes |= kTrailingHalf;
    return out;
  }
  // Columns count from 1, and the bound is tested first so that the last column never looks past
  // the row's end.
  bool wide = col < kScreenCols && model.At(row, col + 1).ch == kWideRightHalf;
  if (wide && cutRight) return out;
  out.ch = Utf16Unit(cell.ch);
  if (wide && out.ch != static_cast<char16_t>(kReplacementChar)) out.attributes |= kLeadingHalf;
  return out;
}

}  // namespace morvane::detail
