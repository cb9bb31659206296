// SPDX-License-Identifier: MIT
// Code page 437: the PC's glyph for every 8-bit code, as UTF-8 for the
// terminal, and the way back for typed or pasted characters.
#pragma once

#include <string_view>

namespace morvane::detail {

// The UTF-8 form of code `ch`'s glyph. Codes 1-31 and 127 are the PC's
// symbols (smileys, arrows, the house), 128-255 its letters and box
// drawing, and NUL a blank. None of the results holds a control character.
std::string_view Cp437Glyph(unsigned char ch);

// The code page 437 code of a Unicode character typed or pasted, or -1 when
// it has none. ASCII 32-126 maps to itself; the glyphs of the control codes
// (1-31, 127) and control characters themselves give -1.
int Cp437FromCodePoint(char32_t codePoint);

}  // namespace morvane::detail
