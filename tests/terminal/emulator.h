// SPDX-License-Identifier: MIT
// An in-process terminal for renderer tests: libvterm fed with the bytes
// the renderer writes, read back as PC cells (code page 437 codes and PC
// colour numbers, from palette indices or the PC's exact RGB values) so that it compares directly with a ScreenModel.
#pragma once

#include <morvane/console.h>

#include <vterm.h>

#include <string>
#include <string_view>

namespace morvane::test {

struct Emulator {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  VTermState* state = nullptr;
  int rows = 0;
  int cols = 0;
  // The last values libvterm reported (it has no getters for them).
  bool cursorVisible = true;
  bool cursorBlink = true;
  int cursorShape = VTERM_PROP_CURSORSHAPE_BLOCK;
  int bells = 0;
  int scrolledLines = 0;  // lines pushed off the top: must stay 0

  Emulator(int rows, int cols);
  ~Emulator();
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void Feed(std::string_view bytes);
  // A new size, as a window manager gives it: what the terminal itself
  // does with its lines then is not counted as scrolled.
  void Resize(int rows, int cols);
};

// One cell as the emulator shows it. `ch` is the code page 437 code of the
// glyph (an erased cell reads as a space, 32), -1 for a character outside
// the table; in the UTF-8 text mode the code point (kWideRightHalf for the
// right half of a wide character, -1 for a cell of several code points). Colours are PC numbers, -1 for the terminal's default.
struct ShownCell {
  int ch = ' ';
  int fg = -1;
  int bg = -1;
  bool plain = true;  // no bold, underline, reverse, blink, italic...
  bool reverse = false;
  bool styled = false;  // any of those but reverse
};

ShownCell CellAt(const Emulator& emu, int row, int col);
// 1-based cursor position.
void CursorAt(const Emulator& emu, int* row, int* col);

// Empty when the emulator shows exactly `model` (every cell of the page it
// can show, blank default cells around a page smaller than the terminal,
// the cursor's visibility, position and shape, the last only when
// `checkShape`); otherwise a description of what differs. Colours sent as
// the PC's RGB values count as their PC numbers. `withoutColor`: every cell
// in the default colours instead, reversed where its colours are not the
// page's (model.pageFg on model.pageBg).
std::string Mismatch(const Emulator& emu, const ScreenModel& model, bool checkShape = true,
                     bool withoutColor = false);
// The same for a window of the page: terminal cell (1, 1) shows page cell
// (`top`, `left`), and positions are the terminal's. The right half of a
// wide character the window cuts off shows as a blank.
std::string WindowMismatch(const Emulator& emu, const ScreenModel& model, int top, int left,
                           bool checkShape = true, bool withoutColor = false);

// Empty when `bytes` is valid UTF-8 whose only control characters are the
// ESC of CSI sequences and BEL, with no C1 code point; otherwise what was
// found and where.
std::string FindStrayControl(std::string_view bytes);

}  // namespace morvane::test
