// SPDX-License-Identifier: MIT
// The characters an 8-bit locale's terminal types, as code points: the
// table the key decoder reads (posix/locale_input.h builds it).
#pragma once

#include <array>

namespace morvane::detail {

// What each byte 0x80-0xFF is in the locale's character set: its code
// point, or 0 where the byte is no printable character by itself (a C1
// control, a byte the set leaves unused, the first byte of a multibyte
// character).
struct InputCharset {
  std::array<char32_t, 128> high{};
};

}  // namespace morvane::detail
