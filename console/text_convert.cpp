// SPDX-License-Identifier: MIT
// Texts between code page 437 and UTF-8, for hosts.
#include <morvane/console.h>

#include "console/text/cp437.h"
#include "console/text/unicode.h"

namespace morvane {

std::string Utf8FromCp437(std::string_view pcText) {
  std::string out;
  out.reserve(pcText.size());
  for (char c : pcText) {
    auto code = static_cast<unsigned char>(c);
    if (code < 0x80) {
      out += c;  // ASCII and its controls are themselves
    } else {
      out += detail::Cp437Glyph(code);
    }
  }
  return out;
}

std::string Cp437FromUtf8(std::string_view utf8, char replacement) {
  std::string out;
  std::string_view rest = utf8;
  std::string nfc;
  // Composing first lets a base letter and its mark become one code.
  bool ascii = true;
  for (char c : utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (!ascii) {
    nfc = detail::ToNfc(utf8);
    // ToNfc made bad bytes into U+FFFD; keep counting them one each below.
    rest = nfc;
  }
  out.reserve(rest.size());
  while (!rest.empty()) {
    detail::Utf8Char ch = detail::ReadUtf8Char(rest);
    rest.remove_prefix(ch.length);
    if (ch.codePoint < 0x80) {
      out += static_cast<char>(ch.codePoint);
      continue;
    }
    int code = detail::Cp437FromCodePoint(ch.codePoint);
    out += code < 0x80 ? replacement : static_cast<char>(code);
  }
  return out;
}

}  // namespace morvane
