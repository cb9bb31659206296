// SPDX-License-Identifier: MIT
// The screen model to terminal bytes: only the difference from what the
// terminal is known to show, with the fewest cursor moves and colour changes.
#pragma once

#include "console/vt/ansi_codes.h"

#include <morvane/console.h>

#include <array>

#include <string>

namespace morvane::detail {

// Each code page 437 code's glyph as one byte of an 8-bit character set:
// the character set's own byte for it, or a printable ASCII look-alike.
using ByteGlyphs = std::array<char, 256>;

struct TerminalCaps {
  bool backgroundColorErase = true;  // false on tmux and screen
  bool linuxConsole = false;         // cursor shape by CSI ? n c, not DECSCUSR
  ColorMode colors = ColorMode::Palette;
  // The glyphs in the terminal's 8-bit character set; nullptr: UTF-8.
  const ByteGlyphs* glyphs = nullptr;
};

// A shown cell of a colour no model cell has: the terminal shows the cell
// in its default colours, or nothing is known about it.
inline constexpr Cell kUnknownCell{0, 0xFF, 0xFF};

// What the terminal is known to show. `valid` false means nothing is known
// (start, resize, resume): the next render repaints everything.
struct ShownState {
  bool valid = false;
  int rows = kScreenRows;  // the terminal's size
  int cols = kScreenCols;
  // The page cell at the terminal's top left: the window a terminal smaller
  // than the page shows of it (window.h). `cells` and the cursor are kept in
  // page positions, as the window shows them.
  int top = 1;
  int left = 1;
  std::array<Cell, kScreenRows * kScreenCols> cells{};
  int cursorRow = 0;  // 0: unknown (also after a write in the last column)
  int cursorCol = 0;
  int fg = -1;  // -1: unknown
  int bg = -1;
  int visible = -1;
  int shapeTop = -1;
  int shapeBottom = -1;
  unsigned long bellCount = 0;
};

// Appends to `out` the bytes that make the terminal show `want`, and
// updates `shown` to match: the part of the page in the window `shown.top`,
// `shown.left` as large as the terminal; cells outside it are skipped, and a
// cursor outside it is hidden.
void RenderDiff(const ScreenModel& want, ShownState& shown, const TerminalCaps& caps,
                std::string& out);

// The same bytes as RenderDiff, for the cost of what changed: only the
// cells the model's operations marked as touched since the last update are
// looked at (all of them for a full repaint), and the marks are cleared.
// Pre: `shown` was last brought up to date from this same model, and every
// change to its cells since went through the operations that mark them.
void RenderChanges(ScreenModel& want, ShownState& shown, const TerminalCaps& caps,
                   std::string& out);

}  // namespace morvane::detail
