// SPDX-License-Identifier: MIT
// The escape sequences the console writes, each built in one place.
//
// Sequences (CSI is ESC [):
//   CSI Pr;Pc H   CUP, absolute cursor position     CSI Pn C / D   CUF / CUB
//   CSI Pn A / B  CUU / CUD                          CSI Pc G       CHA, column
//   CSI Pn X      ECH, erase characters (cursor stays)
//   CSI K         EL, erase to the end of the line   CSI 2 J        ED, whole screen
//   CSI Ps;Ps m   SGR colours: 30-37/40-47, bright 90-97/100-107, 0 reset,
//                 22 normal intensity (Linux console only); with PC
//                 colours 38;2;r;g;b / 48;2;r;g;b; without colour only
//                 7 / 27, reverse video on / off
//   CSI ? 25 l/h  DECTCEM cursor hidden / shown
//   CSI Ps SP q   DECSCUSR cursor shape: 2 steady block, 4 steady underline
//   CSI ? Ps c    Linux console cursor: 2 underline, 4 lower half, 0 default
// No sequence asks the terminal for an answer.
#pragma once

#include <string>

namespace morvane::detail {

// Colours that the terminal does not hold in a known PC colour (after a
// reset, or before anything was sent).
inline constexpr int kUnknownColor = -1;

// How the PC colours reach the terminal.
enum class ColorMode {
  Palette,  // palette numbers: the terminal's theme decides the colours
  Rgb,      // the PC's own colours as exact RGB values (24-bit terminals)
  None,     // no colour at all; "colour" 1 is reverse video, 0 plain
};

// The shapes a cursor can take on a terminal.
enum class CursorKind { Underline, Block };

// Lines 6-7 (overwrite) look like an underline, 4-7 (insert) like a block:
// a cursor that starts in the lower three lines is an underline.
CursorKind CursorKindOf(int top, int bottom);

// SGR for the change from the colours the terminal has to the wanted ones:
// only the parts that differ, combined in one sequence; nothing when
// nothing differs. Under ColorMode::None the foreground says reverse video
// (1) or not (0) and the background is not used.
void AppendColorChange(std::string& out, int fromFg, int fromBg, int toFg, int toBg,
                       bool linuxConsole, ColorMode mode = ColorMode::Palette);

// The shortest sequence that moves the cursor from (fromRow, fromCol) to
// (toRow, toCol); an absolute CUP when the start is unknown (row or column 0).
void AppendCursorMove(std::string& out, int fromRow, int fromCol, int toRow, int toCol);

void AppendEraseChars(std::string& out, int count);
void AppendEraseLineEnd(std::string& out);
void AppendEraseScreen(std::string& out);
// SGR 0 (every attribute back to the terminal's default), alone or
// followed by colours in the same sequence.
void AppendResetColors(std::string& out);
void AppendResetThenColors(std::string& out, int fg, int bg, ColorMode mode = ColorMode::Palette);
void AppendCursorVisible(std::string& out, bool visible);
void AppendCursorShape(std::string& out, CursorKind kind, bool linuxConsole);

}  // namespace morvane::detail
