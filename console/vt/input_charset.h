// SPDX-License-Identifier: MIT
// The characters a legacy locale's terminal types, as code points: what the
// key decoder reads (posix/locale_input.h builds it).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace morvane::detail {

// The most bytes one character of a multibyte set takes (GB18030: 4).
inline constexpr std::size_t kMultibyteMax = 4;

// One character of a multibyte set, read from the front of its bytes.
struct MultibyteChar {
  std::size_t length = 0;  // bytes it takes; 0: not all of them have come
  char32_t codePoint = 0;  // 0: no printable character, dropped whole
};

// Reads the character at the front of `bytes` (at most kMultibyteMax, the
// first above 127) in the set `context` stands for.
using MultibyteReader = MultibyteChar (*)(const void* context, std::string_view bytes);

struct InputCharset {
  // What each byte 0x80-0xFF is in an 8-bit character set: its code point,
  // or 0 where the byte is no printable character by itself (a C1 control,
  // a byte the set leaves unused).
  std::array<char32_t, 128> high{};
  // For a set of more than one byte a character beyond ASCII (GBK, Big5,
  // the EUC sets, Shift_JIS): each such character is read whole by this
  // instead of `high`. Null for the 8-bit sets.
  MultibyteReader readMultibyte = nullptr;
  const void* multibyteContext = nullptr;
};

}  // namespace morvane::detail
