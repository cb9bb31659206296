// SPDX-License-Identifier: MIT
// Reading libvterm's screen back as PC cells: characters, PC colours, the
// cursor and the current pen.
#include "cp437_glyphs.h"
#include "vterm_harness.h"

#include <cstdio>

namespace morvane::harness {

namespace {

// ANSI colour order is RGB bits, PC order BGR: the same swap both ways.
constexpr int kSwapRedBlue[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A default colour still carries an RGB or index value, so the default flag is tested before the
// kind of colour. RGB colours and indexes from 16 up give -2.
int PcColor(const VTermColor& color, bool isDefault) {
  if (isDefault) return -1;
  if (!VTERM_COLOR_IS_INDEXED(&color) || color.indexed.idx > 15) return -2;
  return PcFromAnsi(color.indexed.idx);
}

// The rest includes column `col` itself: with 80 columns and col 78 it is 3, so a count of 10
// becomes 3, and so does -1.
int ClampCount(const Pty& pty, int col, int count) {
  int rest = pty.cols - col + 1;
  return count < 0 || count > rest ? rest : count;
}

}  // namespace

// Bit 3, the bright bit, is kept and only the low three bits are swapped: 12 is 8 + 4 and becomes
// 8 + 1 = 9.
int PcFromAnsi(int ansiIndex) { return (ansiIndex & 8) | kSwapRedBlue[ansiIndex & 7]; }

ScreenCell CellAt(const Pty& pty, int row, int col) {
  ScreenCell out;
  // Without a screen, or outside it, the caller gets the default cell: a space in default colours.
  if (!pty.screen || row < 1 || col < 1 || row > pty.rows || col > pty.cols) return out;
  VTermScreenCell cell{};
  vterm_screen_get_cell(pty.screen, VTermPos{row - 1, col - 1}, &cell);
  // Only the first code point is kept, so combining marks in the cell are dropped.
  out.ch = cell.chars[0] == 0 ? ' ' : cell.chars[0];
  out.fg = PcColor(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
  out.bg = PcColor(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
  return out;
}

std::string RowText(const Pty& pty, int row, int col, int count) {
  std::string text;
  count = ClampCount(pty, col, count);
  for (int c = col; c < col + count; ++c) text += Utf8(CellAt(pty, row, c).ch);
  return text;
}

std::string RowBytes437(const Pty& pty, int row, int col, int count) {
  std::string bytes;
  count = ClampCount(pty, col, count);
  for (int c = col; c < col + count; ++c) {
    int code = CodeOfGlyph(CellAt(pty, row, c).ch);
    // A negative code means the glyph has no code page 437 byte.
    bytes += code < 0 ? '?' : static_cast<char>(code);
  }
  return bytes;
}

std::string ScreenDump(const Pty& pty) {
  std::string dump;
  for (int row = 1; row <= pty.rows; ++row) {
    char label[16];
    std::snprintf(label, sizeof label, "%2d|", row);
    dump += label + RowText(pty, row) + "|\n";
  }
  return dump;
}

// The position comes from the state layer, which counts from 0.
int CursorRow(const Pty& pty) {
  VTermPos pos{};
  vterm_state_get_cursorpos(pty.state, &pos);
  return pos.row + 1;
}

int CursorCol(const Pty& pty) {
  VTermPos pos{};
  vterm_state_get_cursorpos(pty.state, &pos);
  return pos.col + 1;
}

// The pen is the state's, not that of a cell on the screen, so it shows what the last colour
// sequence left in force.
int PenForeground(const Pty& pty) {
  VTermValue value{};
  vterm_state_get_penattr(pty.state, VTERM_ATTR_FOREGROUND, &value);
  return PcColor(value.color, VTERM_COLOR_IS_DEFAULT_FG(&value.color));
}

int PenBackground(const Pty& pty) {
  VTermValue value{};
  vterm_state_get_penattr(pty.state, VTERM_ATTR_BACKGROUND, &value);
  return PcColor(value.color, VTERM_COLOR_IS_DEFAULT_BG(&value.color));
}

}  // namespace morvane::harness
