// SPDX-License-Identifier: MIT
// The PC's code page 437 glyphs as Unicode, kept apart from the console's
// own table so that the tests check the console against an independent copy.
#pragma once

#include <cstdint>
#include <string>

namespace morvane::harness {

// The Unicode character a terminal shows for PC code `code` (NUL: a space).
std::uint32_t GlyphOf(unsigned char code);
// The PC code shown as `codePoint`, or -1. A space gives 32, never NUL.
int CodeOfGlyph(std::uint32_t codePoint);
// UTF-8 encoding of one code point.
std::string Utf8(std::uint32_t codePoint);

}  // namespace morvane::harness
