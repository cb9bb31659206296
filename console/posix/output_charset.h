// SPDX-License-Identifier: MIT
// The character set the terminal shows, from the locale, and the code page
// 437 glyphs in it.
#pragma once

#include "console/vt/render.h"

#include <iconv.h>

#include <string>
#include <string_view>

namespace morvane::detail {

// The character set of the host's locale (LC_ALL, LC_CTYPE, LANG, as the C
// library resolves them), read without changing the program's locale. For a
// locale that is not installed, the part of its name after the dot
// ("en_US.ISO-8859-1" gives "ISO-8859-1"); empty when nothing says.
std::string LocaleCodeset();

// Whether output in `codeset` stays UTF-8: UTF-8 itself, plain ASCII (the C
// and POSIX locales), and nothing known.
bool StaysUtf8(std::string_view codeset);

// `text` converted whole by `cd`, from a fresh shift state; "" when any of
// it does not convert. For tables built once, character by character.
std::string ConvertedWhole(iconv_t cd, std::string_view text);

// Every glyph as one byte that `codeset` shows as printable: its own byte
// for the glyph where it has one, otherwise an ASCII look-alike; never a
// C0 or C1 control byte. An unknown character set gets the look-alikes.
ByteGlyphs GlyphsFor(const std::string& codeset);

// The glyphs for the locale's character set, built once; nullptr where
// output stays UTF-8.
const ByteGlyphs* GlyphsForLocale();

}  // namespace morvane::detail
