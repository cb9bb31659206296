// SPDX-License-Identifier: MIT
// Code page 437 glyphs as Unicode, and the way back.
//
// 0x80-0xFF follow the standard mapping (unicode.org VENDORS/MICSFT/PC/
// CP437.TXT). 0x01-0x1F and 0x7F are the IBM symbols the PC shows for
// control codes (first choice of console-data's cp437.sfm), since a text
// cell holds a glyph, never a control. NUL shows as a blank.
#include "console/text/cp437.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace morvane::detail {
namespace {

constexpr std::array<char32_t, 32> kControlGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0x00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 0x08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 0x10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 0x18
};

constexpr char32_t kHouse = 0x2302;  // 0x7F

constexpr std::array<char32_t, 128> kHighGlyphs = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 0x88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 0xC8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 0xD8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 0xE8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 0xF8
};

constexpr char32_t GlyphCodePoint(int code) {
  if (code < 0x20) return kControlGlyphs[code];
  if (code < 0x7F) return static_cast<char32_t>(code);
  if (code == 0x7F) return kHouse;
  return kHighGlyphs[code - 0x80];
}

// A glyph's UTF-8 bytes (all of them lie in the Basic Multilingual Plane).
struct Utf8Glyph {
  char bytes[3] = {};
  std::uint8_t length = 0;
};

constexpr Utf8Glyph EncodeUtf8(char32_t cp) {
  Utf8Glyph glyph;
  if (cp < 0x80) {
    glyph.bytes[0] = static_cast<char>(cp);
    glyph.length = 1;
  } else if (cp < 0x800) {
    glyph.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
    glyph.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
    glyph.length = 2;
  } else {
    glyph.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
    glyph.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    glyph.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
    glyph.length = 3;
  }
  return glyph;
}

constexpr std::array<Utf8Glyph, 256> BuildGlyphs() {
  std::array<Utf8Glyph, 256> glyphs{};
  for (int code = 0; code < 256; ++code) glyphs[code] = EncodeUtf8(GlyphCodePoint(code));
  return glyphs;
}
constexpr std::array<Utf8Glyph, 256> kGlyphs = BuildGlyphs();

// The reverse of 0x80-0xFF, sorted by code point for a binary search (a
// long paste of accented text goes through here once per character).
struct Reverse {
  char32_t codePoint;
  unsigned char code;
};

constexpr std::array<Reverse, 128> BuildReverse() {
  std::array<Reverse, 128> reverse{};
  for (int i = 0; i < 128; ++i) reverse[i] = {kHighGlyphs[i], static_cast<unsigned char>(0x80 + i)};
  // Insertion sort: stable, so that of two codes with one glyph the lower
  // (first) one would win.
  for (std::size_t i = 1; i < reverse.size(); ++i) {
    Reverse entry = reverse[i];
    std::size_t j = i;
    for (; j > 0 && reverse[j - 1].codePoint > entry.codePoint; --j) reverse[j] = reverse[j - 1];
    reverse[j] = entry;
  }
  return reverse;
}
constexpr std::array<Reverse, 128> kReverse = BuildReverse();

}  // namespace

std::string_view Cp437Glyph(unsigned char ch) {
  const Utf8Glyph& glyph = kGlyphs[ch];
  return {glyph.bytes, glyph.length};
}

int Cp437FromCodePoint(char32_t codePoint) {
  if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<int>(codePoint);
  auto it =
      std::lower_bound(kReverse.begin(), kReverse.end(), codePoint,
                       [](const Reverse& entry, char32_t cp) { return entry.codePoint < cp; });
  if (it != kReverse.end() && it->codePoint == codePoint) return it->code;
  return -1;
}

}  // namespace morvane::detail
