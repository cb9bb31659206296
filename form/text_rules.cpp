// SPDX-License-Identifier: MIT
// What a text given to the form may hold, and how many cells it takes.
#include "text_rules.h"

#include <utf8proc.h>

#include <cstdio>
#include <cstdlib>

namespace morvane::form {

namespace {

// Works out from the environment whether texts are UTF-8, then walks them character by character
// to reject, measure or clean them. ReadChar drives these walks and reports at least one byte
// taken, so a walk moves on even over malformed input. TextProblem refuses a text outright,
// MessageLine puts '?' for what can't be shown, and OneLine spells it out as escapes. The caller
// passes the UTF-8 decision in as a flag, except to OneLine, which decodes as UTF-8 regardless.
bool IsLineBreakOrControl(utf8proc_int32_t c) {
  if (c < 0x80) return c < 0x20 || c == 0x7f;  // ASCII without the tables
  utf8proc_category_t category = utf8proc_category(c);
  return category == UTF8PROC_CATEGORY_CC || category == UTF8PROC_CATEGORY_ZL ||
         category == UTF8PROC_CATEGORY_ZP;
}

// Reads one UTF-8 character from `text` at `at`; -1 for a byte that does
// not start a well-formed one. Sets `size` to the bytes taken (1 for a bad
// byte).
utf8proc_int32_t ReadChar(std::string_view text, std::size_t at, std::size_t& size) {
  size = 1;
  if (static_cast<unsigned char>(text[at]) < 0x80) return static_cast<unsigned char>(text[at]);
  utf8proc_int32_t c = -1;
  auto bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at);
  // Passing only the bytes that remain makes a sequence cut off at the end of the text an error
  // instead of a read past it.
  utf8proc_ssize_t n = utf8proc_iterate(bytes, static_cast<utf8proc_ssize_t>(text.size() - at), &c);
  // After a bad byte only that byte is skipped, so reading picks up again at the next one: in
  // "\xC3(" the first byte gives -1 and the "(" is still read.
  size = n > 0 ? static_cast<std::size_t>(n) : 1;
  return n > 0 ? c : -1;
}

}  // namespace

bool LocaleIsUtf8() {
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    // An empty variable counts as unset, but the first non-empty one decides alone: LC_ALL=C with
    // LANG=de_DE.UTF-8 gives false.
    if (value && *value) {
      name = value;
      break;
    }
  }
  if (!name) return false;
  std::string_view codeset(name);
  std::size_t dot = codeset.find('.');
  if (dot == std::string_view::npos) return false;
  // For "de_DE.UTF-8@euro" the dot is at 5 and the '@' at 11, so 5 characters from 6 on give
  // "UTF-8". Without an '@' the count is huge and substr stops at the end.
  codeset = codeset.substr(dot + 1, codeset.find('@', dot) - dot - 1);
  std::string folded;
  for (char c : codeset) {
    if (c != '-' && c != '_') folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return folded == "utf8";
}

bool IsAscii(std::string_view text) {
  // The unsigned type matters: where char is signed, bytes from 0x80 up would be negative and pass
  // as ASCII.
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

std::string TextProblem(std::string_view text, bool utf8) {
  for (std::size_t at = 0; at < text.size();) {
    auto byte = static_cast<unsigned char>(text[at]);
    if (!utf8 && byte >= 0x80) {
      return "holds a byte that is not ASCII (code " + std::to_string(byte) +
             "), and the locale is not UTF-8";
    }
    std::size_t size = 1;
    utf8proc_int32_t c = ReadChar(text, at, size);
    if (c < 0) return "holds a byte that is not UTF-8 (code " + std::to_string(byte) + ")";
    if (IsLineBreakOrControl(c)) {
      return "holds a control character (code " + std::to_string(c) + ")";
    }
    at += size;
  }
  return {};
}

int TextCells(std::string_view text, bool utf8) {
  if (!utf8) return static_cast<int>(text.size());
  int cells = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t size = 1;
    utf8proc_int32_t c = ReadChar(text, at, size);
    // Anything not double width counts as one cell, a malformed byte included.
    cells += c >= 0x80 && utf8proc_charwidth(c) == 2 ? 2 : 1;
    at += size;
  }
  return cells;
}

std::string MessageLine(std::string_view text, bool utf8, int cells) {
  std::string out;
  int used = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t size = 1;
    utf8proc_int32_t c = utf8 ? ReadChar(text, at, size) : static_cast<unsigned char>(text[at]);
    bool fine = c >= 0 && (utf8 || c < 0x80) && !IsLineBreakOrControl(c);
    int width = fine && utf8 && c >= 0x80 && utf8proc_charwidth(c) == 2 ? 2 : 1;
    // Tested before appending, so a wide character is never split: with 4 of 5 cells used it is
    // left out and the line ends at 4.
    if (used + width > cells) break;
    if (fine) {
      out.append(text.substr(at, size));
    } else {
      out += '?';
    }
    used += width;
    at += size;
  }
  return out;
}

std::string OneLine(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t size = 1;
    utf8proc_int32_t c = ReadChar(text, at, size);
    bool control = c < 0 || c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || c == 0x2028 || c == 0x2029;
    if (!control) {
      out.append(text.substr(at, size));
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      // Escapes go byte by byte, so U+0085 comes out as "\xc2\x85".
      for (std::size_t i = 0; i < size; ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(text[at + i]));
        out += hex;
      }
    }
    at += size;
  }
  return out;
}

}  // namespace morvane::form
