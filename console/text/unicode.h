// SPDX-License-Identifier: MIT
// Unicode for the UTF-8 text mode: decoding and encoding, what a character
// looks like on a character-cell screen (its width, whether it may be shown
// at all) and composing a base character with a combining mark. The
// character data comes from utf8proc.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morvane::detail {

inline constexpr char32_t kReplacementChar = U'\uFFFD';

// One character read from the front of a UTF-8 text.
struct Utf8Char {
  char32_t codePoint = kReplacementChar;
  std::size_t length = 1;  // bytes used, at least 1
  bool valid = false;      // false: one bad byte, read as U+FFFD
};

// The bytes at the front of `bytes` (which must not be empty) as a stream
// decoder sees them: a whole character; an invalid run (`length` bytes to
// drop: a bad lead byte, or a lead and the continuations before the first
// wrong byte); or a character cut short by the end of `bytes` (`length`
// bytes so far). Overlong forms, surrogates and code points past U+10FFFF
// are invalid.
struct Utf8Scan {
  enum class Kind { Valid, Invalid, Partial } kind;
  std::size_t length;
  char32_t codePoint;
};
Utf8Scan ScanUtf8(std::string_view bytes);

// Reads the character at the front of `bytes` (which must not be empty). A
// byte that does not start a well-formed character (a stray continuation
// byte, an overlong form, a surrogate, a value past U+10FFFF, a cut-off
// sequence) is one U+FFFD of length 1, so every bad byte counts once.
Utf8Char ReadUtf8Char(std::string_view bytes);

void AppendUtf8(std::string& out, char32_t codePoint);
std::u32string DecodeUtf8(std::string_view bytes);
std::string EncodeUtf8(std::u32string_view codePoints);
// `bytes` with every bad byte replaced by U+FFFD; valid text unchanged.
std::string ValidUtf8(std::string_view bytes);
// The same, appended to `out`; a caller that reserved 3 bytes a byte never
// has `out` grow (and leave a copy of a secret in freed memory).
void AppendValidUtf8(std::string& out, std::string_view bytes);

// Cells the character takes: 2 for East Asian wide and fullwidth forms and
// emoji presentation, 0 for combining marks and format characters, else 1.
int CharWidth(char32_t codePoint);

// Whether the character may stand in a cell of its own: a letter, number,
// punctuation, symbol or space of any script, one or two cells wide. Never a
// control (C0, C1, DEL), a format character (bidi overrides and marks, zero
// width joiners: they would make the screen show something other than the
// cells), a surrogate, a private-use or unassigned code point, a line or
// paragraph separator, or a zero-width mark.
bool IsPrintableChar(char32_t codePoint);

// Whether the character is a combining mark that takes no cell (it can only
// join the character before it).
bool IsCombiningMark(char32_t codePoint);

// The precomposed character of `base` followed by `mark` (NFC), or 0 when
// Unicode has none.
char32_t Compose(char32_t base, char32_t mark);

// The simple Unicode upper case of `codePoint` where it takes as many
// cells and may be shown; otherwise `codePoint` itself.
char32_t UpperCase(char32_t codePoint);

// Valid UTF-8 text in Normalization Form C. Text that is not valid UTF-8 is
// first made valid (ValidUtf8).
std::string ToNfc(std::string_view text);

}  // namespace morvane::detail
