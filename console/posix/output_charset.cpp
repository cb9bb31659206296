// SPDX-License-Identifier: MIT
// Code page 437 glyphs in an 8-bit locale's character set.
//
// A terminal set up for ISO-8859-1 and the like takes bytes 0x80-0x9F as C1
// controls, and the UTF-8 forms of most upper glyphs hold such bytes (the
// second byte of "═" is 0x90, DCS). So in such a locale every glyph goes out
// as one byte: iconv finds the character set's own byte for it, and a glyph
// it lacks (or only has as a control or a multibyte sequence, which could
// be shown two cells wide) is written as a readable ASCII look-alike.
#include "console/posix/output_charset.h"

#include "console/text/cp437.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#if MORVANE_HAVE_XLOCALE_H
#include <xlocale.h>  // newlocale and nl_langinfo_l live here on some systems
#endif

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace morvane::detail {

namespace {

// ASCII look-alikes of the 256 glyphs, 16 to a line (0x20-0x7E are
// themselves): line glyphs as + - | =, blocks and shades as #, letters as
// their base letter, symbols as the nearest ASCII sign.
constexpr std::string_view kLookAlikes =
    " oo*****#o#*****"  // 0x00 NUL, smileys, suits, bullets, notes
    "><|!PS-|^v><L-^v"  // 0x10 triangles, arrows, pilcrow, section
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?"
    "@ABCDEFGHIJKLMNO"
    "PQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmno"
    "pqrstuvwxyz{|}~^"  // 0x7F the house
    "CueaaaaceeeiiiAA"  // 0x80 accented letters
    "EaAooouuyOUcLYPf"  // 0x90 letters, currency signs
    "aiounNao?--%%!<>"  // 0xA0 letters, half, quarter, guillemets
    "###|++++++|+++++"  // 0xB0 shades, lines and corners
    "++++-++++++++=++"  // 0xC0
    "+++++++++++#####"  // 0xD0 corners, blocks
    "aBGpSsutFOOd8fen"  // 0xE0 Greek letters, infinity
    "=+><||/~o..vn2# ";  // 0xF0 maths, degree, square, no-break space
static_assert(kLookAlikes.size() == 256);

std::string Normalized(std::string_view codeset) {
  std::string name;
  for (char c : codeset) {
    if (c != '-' && c != '_') name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name;
}

// The first of LC_ALL, LC_CTYPE and LANG that is set and not empty, as the
// C library takes them.
std::string_view LocaleName() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return {};
}

// A byte that an 8-bit character set shows: printable ASCII or 0xA0-0xFF.
bool Printable(unsigned char byte) { return (byte >= 0x20 && byte < 0x7F) || byte >= 0xA0; }

}  // namespace

std::string LocaleCodeset() {
  // A name that says UTF-8, or the C locale, needs no locale data loaded
  // (which would add its pages to the program's memory).
  std::string_view name = LocaleName();
  std::size_t dot = name.find('.');
  if (name.empty() || name == "C" || name == "POSIX") return {};
  if (dot != std::string_view::npos &&
      Normalized(name.substr(dot + 1, name.find('@', dot) - dot - 1)) == "UTF8") {
    return "UTF-8";
  }
  // newlocale resolves the environment as setlocale(LC_CTYPE, "") would,
  // without touching the program's own locale.
  if (locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
    std::string codeset = nl_langinfo_l(CODESET, loc);
    freelocale(loc);
    return codeset;
  }
  if (dot == std::string_view::npos) return {};
  std::string_view codeset = name.substr(dot + 1);
  return std::string(codeset.substr(0, codeset.find('@')));
}

bool StaysUtf8(std::string_view codeset) {
  std::string name = Normalized(codeset);
  return name.empty() || name == "UTF8" || name == "ANSIX3.41968" || name == "ASCII" ||
         name == "USASCII" || name == "646";
}

std::string ConvertedWhole(iconv_t cd, std::string_view text) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
  std::string in(text);
  char* inPtr = in.data();
  std::size_t inLeft = in.size();
  char out[16];
  char* outPtr = out;
  std::size_t outLeft = sizeof out;
  bool whole = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
               inLeft == 0 && iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == 0;
  return whole ? std::string(out, static_cast<std::size_t>(outPtr - out)) : std::string();
}

ByteGlyphs GlyphsFor(const std::string& codeset) {
  ByteGlyphs glyphs{};
  std::copy(kLookAlikes.begin(), kLookAlikes.end(), glyphs.begin());
  iconv_t cd = iconv_open(codeset.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return glyphs;
  for (int code = 1; code < 256; ++code) {
    if (code >= 0x20 && code < 0x7F) continue;
    std::string out = ConvertedWhole(cd, Cp437Glyph(static_cast<unsigned char>(code)));
    if (out.size() == 1 && Printable(static_cast<unsigned char>(out[0]))) {
      glyphs[static_cast<std::size_t>(code)] = out[0];
    }
  }
  iconv_close(cd);
  return glyphs;
}

const ByteGlyphs* GlyphsForLocale() {
  static const std::string codeset = LocaleCodeset();
  if (StaysUtf8(codeset)) return nullptr;
  static const ByteGlyphs glyphs = GlyphsFor(codeset);
  return &glyphs;
}

}  // namespace morvane::detail
