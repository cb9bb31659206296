// SPDX-License-Identifier: MIT
// The page's cells as a Windows console holds them: one UTF-16 unit and one
// attribute each (a CHAR_INFO's two fields). Plain data, so that it needs no
// Windows headers.
#pragma once

#include <morvane/console_types.h>

#include <cstdint>

namespace morvane::detail {

struct ConsoleCell {
  char16_t ch = u' ';
  std::uint16_t attributes = 0x07;
  friend bool operator==(const ConsoleCell&, const ConsoleCell&) = default;
};

// The attribute bits that mark the halves of a wide character (wincon.h's
// COMMON_LVB_LEADING_BYTE and COMMON_LVB_TRAILING_BYTE).
inline constexpr std::uint16_t kLeadingHalf = 0x0100;
inline constexpr std::uint16_t kTrailingHalf = 0x0200;

// The console attribute of a PC colour pair. The console's 16 colours are
// the PC's, numbered alike (blue 1, green 2, red 4, bright 8), so the
// foreground is the low four bits and the background the next four.
inline std::uint16_t ConsoleAttributes(int fg, int bg) {
  return static_cast<std::uint16_t>((fg & 15) | ((bg & 15) << 4));
}

// What the console shows for page cell (row, col) of `model`: the code page
// 437 glyph of a PC code, or in the UTF-8 text mode the character (U+FFFD
// for one that is not printable or does not fit one UTF-16 unit), NUL as a
// blank. A wide character's halves carry their marks; `cutLeft` and
// `cutRight` say that the window's edge cuts the character there, and the
// half that shows is a blank.
ConsoleCell ConsoleCellAt(const ScreenModel& model, int row, int col, bool cutLeft, bool cutRight);

}  // namespace morvane::detail
