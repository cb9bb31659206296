// SPDX-License-Identifier: MIT
// What the environment chooses for the console's output: the colour mode
// and, in an 8-bit locale, the byte for each glyph.
#include "console/vt/color_choice.h"
#include "console/posix/output_charset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace morvane::detail {
namespace {

TEST(ColourChoice, OverrideThenNoColorThenColorTerm) {
  struct Case {
    const char* morvane;
    const char* noColor;
    const char* colorTerm;
    ColorMode want;
  } cases[] = {
      {nullptr, nullptr, nullptr, ColorMode::Palette},
      {nullptr, nullptr, "truecolor", ColorMode::Rgb},
      {nullptr, nullptr, "24bit", ColorMode::Rgb},
      {nullptr, nullptr, "yes", ColorMode::Palette},
      {nullptr, "1", "truecolor", ColorMode::None},
      {nullptr, "", "truecolor", ColorMode::Rgb},  // NO_COLOR empty counts as unset
      {"palette", nullptr, "truecolor", ColorMode::Palette},
      {"pc", nullptr, nullptr, ColorMode::Rgb},
      {"pc", "1", nullptr, ColorMode::Rgb},  // the program's own setting wins
      {"none", nullptr, "truecolor", ColorMode::None},
      {"PC", nullptr, nullptr, ColorMode::Palette},  // unknown: as unset
      {"", "1", nullptr, ColorMode::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseColorMode(c.morvane, c.noColor, c.colorTerm), c.want)
        << (c.morvane ? c.morvane : "-") << " / " << (c.noColor ? c.noColor : "-") << " / "
        << (c.colorTerm ? c.colorTerm : "-");
  }
}

TEST(OutputCharset, Utf8AndPlainAsciiStayUtf8) {
  for (const char* codeset : {"UTF-8", "utf8", "ANSI_X3.4-1968", "ASCII", "US-ASCII", ""}) {
    EXPECT_TRUE(StaysUtf8(codeset)) << codeset;
  }
  for (const char* codeset : {"ISO-8859-1", "ISO-8859-15", "KOI8-R", "CP1252", "EUC-JP"}) {
    EXPECT_FALSE(StaysUtf8(codeset)) << codeset;
  }
}

TEST(OutputCharset, Latin1GetsItsOwnLettersAndLookAlikesForTheRest) {
  ByteGlyphs g = GlyphsFor("ISO-8859-1");
  struct Case {
    int code;
    unsigned char want;
  } cases[] = {
      {0x82, 0xE9},  // é
      {0x14, 0xB6},  // pilcrow
      {0xF8, 0xB0},  // degree
      {0xFF, 0xA0},  // no-break space
      {0x00, ' '},  {'A', 'A'},  {0x7F, '^'},
      {0xC4, '-'},  {0xB3, '|'}, {0xDA, '+'}, {0xCD, '='}, {0xDB, '#'}, {0xB0, '#'},  // lines, blocks
      {0x01, 'o'},  {0x18, '^'}, {0xE3, 'p'},  // a smiley, an arrow, pi: not in Latin-1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<unsigned char>(g[static_cast<std::size_t>(c.code)]), c.want) << "code " << c.code;
  }
}

TEST(OutputCharset, NoControlByteInAnyCharacterSet) {
  // KOI8-R has its line glyphs and CP1252 letters at 0x80-0x9F: those are
  // C1 controls to many terminals, so the look-alikes go out instead.
  for (const char* codeset : {"ISO-8859-1", "ISO-8859-5", "KOI8-R", "CP1252", "CP850", "EUC-JP",
                              "SHIFT_JIS", "NO-SUCH-SET"}) {
    ByteGlyphs g = GlyphsFor(codeset);
    for (int code = 0; code < 256; ++code) {
      auto b = static_cast<unsigned char>(g[static_cast<std::size_t>(code)]);
      EXPECT_TRUE((b >= 0x20 && b < 0x7F) || b >= 0xA0) << codeset << " code " << code << ": " << int(b);
    }
  }
  EXPECT_EQ(GlyphsFor("CP1252")[0x9F], 'f');   // florin: 0x83 there
  EXPECT_EQ(GlyphsFor("KOI8-R")[0xC4], '-');   // its horizontal line is 0x80
  EXPECT_EQ(static_cast<unsigned char>(GlyphsFor("KOI8-R")[0xCD]), 0xA0);  // its double line is printable
}

// The locale's name says the character set even where it is not installed.
TEST(OutputCharset, CodesetFromTheEnvironment) {
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  } saved[] = {{"LC_ALL", {}}, {"LC_CTYPE", {}}, {"LANG", {}}};
  for (Saved& s : saved) {
    if (const char* v = std::getenv(s.name)) s.value = v;
    unsetenv(s.name);
  }
  setenv("LANG", "xx_YY.ISO-8859-2@euro", 1);
  EXPECT_EQ(LocaleCodeset(), "ISO-8859-2");
  setenv("LC_CTYPE", "zz_QQ.KOI8-R", 1);
  EXPECT_EQ(LocaleCodeset(), "KOI8-R");
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_EQ(LocaleCodeset(), "UTF-8");
  setenv("LC_ALL", "C", 1);
  EXPECT_TRUE(StaysUtf8(LocaleCodeset())) << LocaleCodeset();
  for (Saved& s : saved) {
    if (s.value) {
      setenv(s.name, s.value->c_str(), 1);
    } else {
      unsetenv(s.name);
    }
  }
}

}  // namespace
}  // namespace morvane::detail
