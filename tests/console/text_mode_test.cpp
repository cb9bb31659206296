// SPDX-License-Identifier: MIT
// The UTF-8 text mode's pieces: decoding with U+FFFD per bad byte, what a
// character looks like in cells, composition, the code page 437 helpers on
// every code, and switching modes with a page on the screen.
#include "console/text/unicode.h"

#include <morvane/console.h>

#include <gtest/gtest.h>

#include <set>

namespace morvane {
namespace {

using detail::DecodeUtf8;
using detail::ValidUtf8;

// Each byte that cannot be part of a valid character counts separately, so the rows fix the number
// of U+FFFD as well as where they stand. E0 80 AF gives three: 80 may not follow E0, so the lead
// is bad alone, and the two bytes after it are then stray continuations. The cut-off E6 9D
// likewise gives two, not one for the whole fragment.
TEST(Utf8Decoding, EveryBadByteIsOneReplacement) {
  const struct {
    const char* name;
    // The row with a NUL passes its length, since a string built from the bare literal would end
    // at the NUL. Literals such as "a\x80" "b" are split because a hex escape would swallow the b
    // as another digit.
    std::string bytes;
    std::u32string want;
  } cases[] = {
      {"ASCII and NUL", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
      {"two, three and four bytes", "é東😀", U"é東😀"},
      {"a stray continuation byte", "a\x80" "b", U"a\uFFFDb"},
      {"an overlong slash", "\xc0\xaf", U"\uFFFD\uFFFD"},
      {"an overlong three-byte form", "\xe0\x80\xaf", U"\uFFFD\uFFFD\uFFFD"},
      {"a surrogate", "\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"a cut-off character at the end", "a\xe6\x9d", U"a\uFFFD\uFFFD"},
      {"a cut-off character before ASCII", "\xe6" "a", U"\uFFFDa"},
      {"bytes that never appear", "\xfe\xff", U"\uFFFD\uFFFD"},
      {"the largest code point", "\xf4\x8f\xbf\xbf", U"\U0010FFFF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeUtf8(c.bytes), c.want) << c.name;
    // Making the bytes valid must not change what they decode to: a bad byte becomes the three
    // bytes of U+FFFD, which decode to one replacement again.
    EXPECT_EQ(DecodeUtf8(ValidUtf8(c.bytes)), c.want) << c.name << ", made valid";
  }
}

// Width does not tell whether a character is printable: U+E000 and U+00AD take one cell yet are
// not printable, and of the zero-width rows just U+0301 and U+20DD are marks.
TEST(Utf8Characters, WidthsAndWhatMayStandInACell) {
  const struct {
    char32_t ch;
    int width;
    bool printable;
    bool mark;
  } cases[] = {
      {U'a', 1, true, false},      {U'é', 1, true, false},     {U'Ж', 1, true, false},
      {U'東', 2, true, false},     {U'한', 2, true, false},    {U'Ａ', 2, true, false},
      {0x1F600, 2, true, false},   {0x3000, 2, true, false},   {0xA0, 1, true, false},
      {0xFFFD, 1, true, false},    {0x301, 0, false, true},    {0x20DD, 0, false, true},
      {0x1F, 0, false, false},     {0x7F, 0, false, false},    {0x85, 0, false, false},
      {0x9B, 0, false, false},     {0x202E, 0, false, false},  {0x2066, 0, false, false},
      {0x200D, 0, false, false},   {0xAD, 1, false, false},    {0xE000, 1, false, false},
      {0x378, 1, false, false},    {0xFFFE, 1, false, false},  {0x2028, 0, false, false},
      {0xD800, 0, false, false},   {0x110000, 0, false, false},
  };
  for (const auto& c : cases) {
    // The cast makes the stream print a number, in hex, rather than a char32_t.
    SCOPED_TRACE(::testing::Message() << "U+" << std::hex << static_cast<long>(c.ch));
    EXPECT_EQ(detail::CharWidth(c.ch), c.width);
    EXPECT_EQ(detail::IsPrintableChar(c.ch), c.printable);
    EXPECT_EQ(detail::IsCombiningMark(c.ch), c.mark);
  }
}

TEST(Utf8Characters, MarksComposeOnlyWherePrecomposedFormsExist) {
  EXPECT_EQ(detail::Compose(U'e', 0x301), U'é');
  EXPECT_EQ(detail::Compose(U'A', 0x30A), U'Å');
  // A composed result can take a further mark. ToNfc below relies on this: e with a circumflex and
  // then an acute goes through ê to ế.
  EXPECT_EQ(detail::Compose(U'ê', 0x301), U'ế');
  // Zero means that no single character exists for the pair.
  EXPECT_EQ(detail::Compose(U'q', 0x301), 0u);
  EXPECT_EQ(detail::Compose(U' ', 0x301), 0u);
  EXPECT_EQ(detail::Compose(U'東', 0x301), 0u);
  EXPECT_EQ(detail::Compose(0xD800, 0x301), 0u);
  EXPECT_EQ(detail::ToNfc("Cafe\xcc\x81 e\xcc\x82\xcc\x81"), "Café ế");
  EXPECT_EQ(detail::ToNfc("a\xff"), "a\uFFFD");
}

TEST(Cp437Conversion, EveryCodeGoesToUtf8AndBack) {
  std::set<std::string> highGlyphs;
  for (int code = 0; code < 256; ++code) {
    std::string pc(1, static_cast<char>(code));
    std::string utf8 = Utf8FromCp437(pc);
    SCOPED_TRACE(code);
    EXPECT_EQ(Cp437FromUtf8(utf8), pc);
    std::u32string cps = DecodeUtf8(utf8);
    // An assertion rather than an expectation, because cps[0] is read next and must exist.
    ASSERT_EQ(cps.size(), 1u);
    if (code < 128) {
      EXPECT_EQ(cps[0], static_cast<char32_t>(code));  // ASCII, controls too
    } else {
      EXPECT_GE(cps[0], 0xA0u);  // a character, never a C1 control
      highGlyphs.insert(utf8);
    }
  }
  // A set drops duplicates, so 128 entries for codes 128 to 255 prove that each has its own
  // character.
  EXPECT_EQ(highGlyphs.size(), 128u) << "two codes share a character";
  // A few from the standard table.
  EXPECT_EQ(Utf8FromCp437("\x82\xe1\xb0\xff\x9e"), "é" "ß" "░" "\u00a0" "₧");
}

TEST(Cp437Conversion, WhatTheCodePageLacksBecomesTheReplacement) {
  // Ł and ź are not in the code page and ó is A2, which gives ?, A2, d, ?.
  EXPECT_EQ(Cp437FromUtf8("Łódź"), "?\xa2" "d?");
  EXPECT_EQ(Cp437FromUtf8("東京", '#'), "##");
  EXPECT_EQ(Cp437FromUtf8("a\xff\xfe" "b"), "a??b");  // one per bad byte
  EXPECT_EQ(Cp437FromUtf8("e\xcc\x81"), "\x82");       // composed first
  // No precomposed q with an acute exists, so the mark stays a character of its own and is
  // replaced separately.
  EXPECT_EQ(Cp437FromUtf8("q\xcc\x81"), "q?");
  EXPECT_EQ(Cp437FromUtf8("\u263a"), "?");  // the PC's symbol for code 1 is no data
  EXPECT_EQ(Cp437FromUtf8(""), "");
}

TEST(TextModeSwitch, CellsOnTheScreenAreCarriedOver) {
  OpenHeadlessConsole();
  Locate(1, 1);
  WriteText("caf\x82 \xb0");
  // The cells hold code page bytes here, and the switch must convert them: 82 becomes é and B0
  // becomes ░.
  SetTextMode(TextMode::Utf8);
  EXPECT_EQ(CurrentTextMode(), TextMode::Utf8);
  EXPECT_EQ(Screen().RowText(1, 1, 6), "café ░");
  Locate(2, 1);
  WriteText("東é");
  SetTextMode(TextMode::PcCodePage);
  EXPECT_EQ(Screen().RowText(1, 1, 6), "caf\x82 \xb0");
  // 東 fills two cells, so going back leaves a ? in each and é stays in column 3.
  EXPECT_EQ(Screen().RowText(2, 1, 3), "??\x82");
  CloseConsole();
}

}  // namespace
}  // namespace morvane
