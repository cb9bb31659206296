// SPDX-License-Identifier: MIT
// The screen model to terminal bytes: only the difference from what the
// terminal is known to show, with the fewest cursor moves and colour changes.
#pragma once

#include "console/screen/shown_state.h"
#include "console/vt/ansi_codes.h"

#include <morvane/console_types.h>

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

// RenderChanges through the window a smaller terminal shows of the page
// (screen/window.h): places it, and after a move looks at every cell it
// shows, not only the touched ones.
void RenderWindow(ScreenModel& want, ShownState& shown, const TerminalCaps& caps, std::string& out);

}  // namespace morvane::detail
