// SPDX-License-Identifier: MIT
// The types every part of the console shares, and that hosts see through
// morvane/console.h: the page's size, cells and the screen model, the text
// modes, cursor shapes and the forms of key strings. It includes nothing of
// the console's own, so that any part may include it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "morvane/export.h"

namespace morvane {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;

// Cursor shapes, as the first and last scan line of an 8-line cell.
inline constexpr int kShapeThinTop = 6;  // lines 6-7: overwrite
inline constexpr int kShapeHalfTop = 4;  // lines 4-7: insert
inline constexpr int kShapeBottom = 7;

// How texts are read and shown, program-wide.
enum class TextMode {
  // The default: texts are 8-bit strings, one cell per byte, every byte
  // shown as its code page 437 glyph; typed characters arrive as their code
  // page 437 codes (or not at all when it has none).
  PcCodePage,
  // Texts are UTF-8. A character takes one cell, or two when it is wide
  // (East Asian wide and fullwidth forms, emoji). WriteText composes a
  // combining mark with the character before it where Unicode has a
  // precomposed form (NFC); any other character that cannot stand in a cell
  // of its own (a control, a format character such as a bidi override, a
  // lone mark, a private-use or unassigned code point), and every byte that
  // is not well-formed UTF-8, is shown as U+FFFD, one cell each. NUL shows
  // as a blank, as in the PC mode. Typed and pasted characters arrive as key
  // strings holding their UTF-8 bytes.
  Utf8,
};

// The right half of a wide character, in the cell after the one holding it
// (UTF-8 mode only). Writing over either half blanks the other.
inline constexpr char32_t kWideRightHalf = 0x110000;

// One character cell. `ch` is the character's code: a code page 437 code
// (0-255) in the PC text mode; in the UTF-8 mode a Unicode code point, 0
// for a NUL (shown blank) or kWideRightHalf.
struct MORVANE_API Cell {
  char32_t ch = U' ';
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The PC text screen as the program sees it.
struct MORVANE_API ScreenModel {
  std::array<Cell, kScreenRows * kScreenCols> cells{};
  int cursorRow = 1;
  int cursorCol = 1;
  bool cursorVisible = false;  // hidden until a Locate shows it
  int cursorTop = kShapeThinTop;
  int cursorBottom = kShapeBottom;
  int foreground = 7;  // colours used by the next write or clear
  int background = 0;
  unsigned long bellCount = 0;  // how many times Beep was called
  // The colours of the last ClearScreen: the page's own. Without colour
  // (NO_COLOR) the cells of any other colours are shown in reverse video.
  std::uint8_t pageFg = 7;
  std::uint8_t pageBg = 0;

  // Bookkeeping for the console's own use: the columns of each row written
  // since the terminal was last brought up to date (first 0: none), so that
  // an update looks at those only.
  struct ChangedSpan {
    std::uint8_t first = 0;
    std::uint8_t last = 0;
  };
  std::array<ChangedSpan, kScreenRows> changed{};

  Cell& At(int row, int col) {
    return cells[static_cast<std::size_t>((row - 1) * kScreenCols + (col - 1))];
  }
  const Cell& At(int row, int col) const {
    return cells[static_cast<std::size_t>((row - 1) * kScreenCols + (col - 1))];
  }
  // The characters of `count` cells of `row` from `col` on (whole row by
  // default): one byte per cell in the PC mode; UTF-8 in the UTF-8 mode, a
  // wide character once (a right half at `col` is left out, a left half at
  // the end is kept).
  std::string RowText(int row, int col = 1, int count = kScreenCols) const;
};

// ---- Key strings -----------------------------------------------------------
// Empty when no key waits; one character for an ordinary key (codes 1-255);
// for an extended key a NUL followed by the character whose code is the
// key's PC scan code; a mouse click as MouseClickKey makes it.

// A PC key string for an extended key: NUL followed by the scan code.
inline std::string ExtendedKey(int scanCode) {
  return std::string{'\0', static_cast<char>(scanCode)};
}

// A left click on the page (see SetMouseReporting in morvane/console.h):
// NUL, code 255, then the row and the column as one byte each.
struct MORVANE_API MouseClick {
  int row = 0;  // 1-25
  int col = 0;  // 1-80
};
MORVANE_API std::string MouseClickKey(int row, int col);
// The click a key string stands for, or nothing for any other key.
MORVANE_API std::optional<MouseClick> ParseMouseClick(std::string_view key);

}  // namespace morvane
