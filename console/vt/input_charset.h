// SPDX-License-Identifier: MIT
// The characters an 8-bit locale's terminal types, as code points.
#pragma once

#include <array>
#include <string>

namespace morvane::detail {

// What each byte 0x80-0xFF is in the locale's character set: its code
// point, or 0 where the byte is no printable character by itself (a C1
// control, a byte the set leaves unused, the first byte of a multibyte
// character).
struct InputCharset {
  std::array<char32_t, 128> high{};
};

// The table for `codeset` (an iconv name such as "ISO-8859-1"); every byte
// 0 for a set iconv does not know.
InputCharset InputCharsetFor(const std::string& codeset);

// The table for the locale's character set, built once; nullptr where the
// terminal types UTF-8 (the same choice as for output: output_charset.h).
const InputCharset* InputCharsetForLocale();

}  // namespace morvane::detail
