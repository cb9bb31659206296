// SPDX-License-Identifier: MIT
// Unicode helpers on top of utf8proc.
#include "console/text/unicode.h"

#include <utf8proc.h>

#include <cstdlib>

namespace morvane::detail {

// The lead byte alone fixes the length, the payload bits and the range of the second byte; the
// loop then checks and adds six bits per continuation. E2 82 AC: the lead leaves 2, 82 makes it
// 0x82, AC makes it 0x20AC.
Utf8Scan ScanUtf8(std::string_view bytes) {
  auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {Utf8Scan::Kind::Valid, 1, lead};
  std::size_t length = 0;
  char32_t codePoint = 0;
  unsigned char low = 0x80;  // allowed range of the second byte
  unsigned char high = 0xBF;
  // C0 and C1 could only spell values below 0x80, so they fall through to Invalid along with stray
  // continuations and F5-FF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
    // A smaller second byte would spell a value below U+10000, which has a shorter form.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return {Utf8Scan::Kind::Invalid, 1, 0};
  }
  for (std::size_t i = 1; i < length; ++i) {
    // Tested before the byte is read. Everything so far fitted, so more input may still complete
    // the character.
    if (i >= bytes.size()) return {Utf8Scan::Kind::Partial, i, 0};
    auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xBF)) {
      // The count leaves out the offending byte, so it can be scanned next as a lead of its own:
      // E2 41 drops one byte and keeps the 'A'.
      return {Utf8Scan::Kind::Invalid, i, 0};
    }
    codePoint = (codePoint << 6) | (byte & 0x3F);
  }
  return {Utf8Scan::Kind::Valid, length, codePoint};
}

Utf8Char ReadUtf8Char(std::string_view bytes) {
  Utf8Scan scan = ScanUtf8(bytes);
  // The scan's length is ignored on purpose: E2 82 41 scans as an invalid run of 2, but gives
  // U+FFFD for E2, another for the stray 82, then 'A'.
  if (scan.kind != Utf8Scan::Kind::Valid) return {};  // one bad byte
  return {scan.codePoint, scan.length, true};
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
    return;
  }
  char bytes[4];
  std::size_t n = 0;
  if (cp < 0x800) {
    bytes[n++] = static_cast<char>(0xC0 | (cp >> 6));
  } else if (cp < 0x10000) {
    bytes[n++] = static_cast<char>(0xE0 | (cp >> 12));
    bytes[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  } else {
    bytes[n++] = static_cast<char>(0xF0 | (cp >> 18));
    bytes[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    bytes[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  }
  // Every multi-byte form ends with the low six bits.
  bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
  out.append(bytes, n);
}

std::u32string DecodeUtf8(std::string_view bytes) {
  std::u32string out;
  // A character uses at least one byte, so the byte count is an upper bound.
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    Utf8Char ch = ReadUtf8Char(bytes);
    out += ch.codePoint;
    bytes.remove_prefix(ch.length);
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view codePoints) {
  std::string out;
  // Only a lower bound: characters past ASCII take two to four bytes and may make the string grow.
  out.reserve(codePoints.size());
  for (char32_t cp : codePoints) AppendUtf8(out, cp);
  return out;
}

void AppendValidUtf8(std::string& out, std::string_view bytes) {
  while (!bytes.empty()) {
    Utf8Char ch = ReadUtf8Char(bytes);
    if (ch.valid) {
      out.append(bytes.substr(0, ch.length));
    } else {
      // One bad byte becomes three, so the output can be up to three times as long as the input.
      AppendUtf8(out, kReplacementChar);
    }
    bytes.remove_prefix(ch.length);
  }
}

std::string ValidUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  AppendValidUtf8(out, bytes);
  return out;
}

int CharWidth(char32_t cp) {
  if (cp < 0x7F) return cp >= 0x20 ? 1 : 0;  // ASCII, without a lookup
  // Also keeps the cast to a signed type below from turning negative.
  if (cp > 0x10FFFF) return 0;
  return utf8proc_charwidth(static_cast<utf8proc_int32_t>(cp));
}

bool IsPrintableChar(char32_t cp) {
  if (cp < 0x7F) return cp >= 0x20;  // the common case, without a lookup
  if (cp > 0x10FFFF) return false;
  const utf8proc_property_t* property = utf8proc_get_property(static_cast<utf8proc_int32_t>(cp));
  switch (property->category) {
    case UTF8PROC_CATEGORY_CN:  // unassigned
    case UTF8PROC_CATEGORY_CC:  // controls
    case UTF8PROC_CATEGORY_CF:  // format: bidi controls, joiners, soft hyphen
    case UTF8PROC_CATEGORY_CS:  // surrogates
    case UTF8PROC_CATEGORY_CO:  // private use
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
      return false;
    default:
      return property->charwidth > 0;
  }
}

bool IsCombiningMark(char32_t cp) {
  // The combining marks start at U+0300, so Latin text skips the lookup.
  if (cp < 0x300 || cp > 0x10FFFF) return false;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(cp))) {
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME:
      // Spacing marks (MC) can have a width of their own; those are not counted here.
      return CharWidth(cp) == 0;
    default:
      return false;
  }
}

char32_t UpperCase(char32_t codePoint) {
  if (codePoint < 0x80) {
    return codePoint >= 'a' && codePoint <= 'z' ? codePoint - 'a' + 'A' : codePoint;
  }
  auto upper = static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(codePoint)));
  // A replacement of another width would shift the cells after it, so such a character stays as it
  // is.
  if (upper == codePoint || !IsPrintableChar(upper) || CharWidth(upper) != CharWidth(codePoint)) {
    return codePoint;
  }
  return upper;
}

std::string ToNfc(std::string_view text) {
  std::string valid = ValidUtf8(text);
  // ASCII is its own normal form; most texts are.
  bool ascii = true;
  for (char c : valid) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return valid;
  utf8proc_uint8_t* result = nullptr;
  // Without UTF8PROC_NULLTERM the given size sets the end, so a NUL inside the text does not cut
  // it short. The result is allocated by utf8proc and must be released with free().
  utf8proc_ssize_t size = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(valid.data()),
                                       static_cast<utf8proc_ssize_t>(valid.size()), &result,
                                       static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  if (size < 0) return valid;  // cannot happen on valid text; keep it as it is
  std::string nfc(reinterpret_cast<const char*>(result), static_cast<std::size_t>(size));
  std::free(result);
  return nfc;
}

char32_t Compose(char32_t base, char32_t mark) {
  // AppendUtf8 does not check its argument, so anything that is not a Unicode scalar value is
  // turned away first.
  if (base > 0x10FFFF || mark > 0x10FFFF || (base >= 0xD800 && base <= 0xDFFF) ||
      (mark >= 0xD800 && mark <= 0xDFFF)) {
    return 0;
  }
  std::string pair;
  AppendUtf8(pair, base);
  AppendUtf8(pair, mark);
  std::u32string composed = DecodeUtf8(ToNfc(pair));
  // 'e' with U+0301 normalizes to the single U+00E9, which is returned; 'q' with U+0301 stays two
  // characters and gives 0.
  return composed.size() == 1 ? composed[0] : 0;
}

}  // namespace morvane::detail
