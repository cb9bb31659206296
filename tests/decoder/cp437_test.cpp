// SPDX-License-Identifier: MIT
// The code page 437 glyph table: safe to send to a terminal, and reversible
// for the characters a user can type.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "console/text/cp437.h"

namespace morvane::detail {
namespace {

// The single code point `utf8` holds, or -1 if it is not exactly one valid,
// shortest-form UTF-8 character.
long DecodeOneCodePoint(std::string_view utf8) {
  if (utf8.empty()) return -1;
  auto lead = static_cast<unsigned char>(utf8[0]);
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || length != utf8.size() || lead > 0xF4) return -1;
  long cp = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    if ((byte & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (byte & 0x3F);
  }
  constexpr long kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kShortest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  return cp;
}

std::string Hex(unsigned long cp) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04lX", cp);
  return text;
}

TEST(Cp437, EveryGlyphIsOnePrintableCharacter) {
  for (int code = 0; code < 256; ++code) {
    std::string_view glyph = Cp437Glyph(static_cast<unsigned char>(code));
    long cp = DecodeOneCodePoint(glyph);
    ASSERT_GE(cp, 0) << "code " << code << " is not one valid UTF-8 character";
    EXPECT_FALSE(cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F))
        << "code " << code << " shows as control " << Hex(static_cast<unsigned long>(cp));
  }
}

TEST(Cp437, GlyphsAreDistinctExceptNulAsBlank) {
  std::set<std::string_view> seen;
  for (int code = 1; code < 256; ++code) {
    std::string_view glyph = Cp437Glyph(static_cast<unsigned char>(code));
    EXPECT_TRUE(seen.insert(glyph).second) << "code " << code;
  }
  EXPECT_EQ(Cp437Glyph(0), " ");
}

TEST(Cp437, KnownGlyphs) {
  struct GlyphCase {
    int code;
    const char* utf8;
  };
  const GlyphCase cases[] = {
      {0x01, "\u263A"}, {0x07, "\u2022"}, {0x10, "\u25BA"}, {0x1F, "\u25BC"}, {0x41, "A"},
      {0x7F, "\u2302"}, {0x80, "\u00C7"}, {0xB0, "\u2591"}, {0xC9, "\u2554"}, {0xDB, "\u2588"},
      {0xE1, "\u00DF"}, {0xE6, "\u00B5"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"},
  };
  for (const GlyphCase& c : cases) {
    EXPECT_EQ(Cp437Glyph(static_cast<unsigned char>(c.code)), c.utf8) << "code " << c.code;
  }
}

TEST(Cp437, UpperHalfRoundTrips) {
  for (int code = 128; code < 256; ++code) {
    long cp = DecodeOneCodePoint(Cp437Glyph(static_cast<unsigned char>(code)));
    EXPECT_EQ(Cp437FromCodePoint(static_cast<char32_t>(cp)), code) << Hex(cp);
  }
}

TEST(Cp437, ReverseMapOfAsciiControlsAndOthers) {
  for (char32_t cp = 0x20; cp < 0x7F; ++cp) EXPECT_EQ(Cp437FromCodePoint(cp), static_cast<int>(cp));
  // Control characters, the PC's glyphs for control codes, and characters
  // the code page lacks give no code.
  for (char32_t cp = 0; cp < 0x20; ++cp) EXPECT_EQ(Cp437FromCodePoint(cp), -1) << Hex(cp);
  for (char32_t cp = 0x7F; cp < 0xA0; ++cp) EXPECT_EQ(Cp437FromCodePoint(cp), -1) << Hex(cp);
  for (int code = 1; code < 0x20; ++code) {
    long cp = DecodeOneCodePoint(Cp437Glyph(static_cast<unsigned char>(code)));
    EXPECT_EQ(Cp437FromCodePoint(static_cast<char32_t>(cp)), -1) << "glyph of code " << code;
  }
  EXPECT_EQ(Cp437FromCodePoint(0x2302), -1);   // the house, glyph of 127
  EXPECT_EQ(Cp437FromCodePoint(0x20AC), -1);   // euro sign
  EXPECT_EQ(Cp437FromCodePoint(0x1F600), -1);  // an emoji
}

}  // namespace
}  // namespace morvane::detail
