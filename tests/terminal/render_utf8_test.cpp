// SPDX-License-Identifier: MIT
// The renderer in the UTF-8 text mode, checked by its effect on libvterm:
// code points and wide characters land in the cells the model says, and no
// control ever leaves, whatever the cells hold.
#include "console/posix/output_charset.h"
#include "console/vt/render.h"
#include "console/screen/screen_ops.h"
#include "tests/terminal/emulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace morvane {
namespace {

using detail::ModelLocate;
using detail::ModelSetColor;
using detail::ModelWrite;
using test::Emulator;
using test::FindStrayControl;
using test::Mismatch;

class RenderUtf8 : public ::testing::Test {
 protected:
  void SetUp() override { SetTextMode(TextMode::Utf8); }
  void TearDown() override { SetTextMode(TextMode::PcCodePage); }
};

struct Term {
  Emulator emu;
  detail::ShownState shown;
  detail::TerminalCaps caps;
  bool touchedOnly = false;  // an update of the touched cells, as the console sends

  Term(int rows, int cols, bool bce) : emu(rows, cols) {
    shown.rows = rows;
    shown.cols = cols;
    caps.backgroundColorErase = bce;
  }
  std::string Render(ScreenModel& m) {
    std::string bytes;
    if (touchedOnly) {
      detail::RenderChanges(m, shown, caps, bytes);
    } else {
      detail::RenderDiff(m, shown, caps, bytes);
    }
    emu.Feed(bytes);
    return bytes;
  }
};

void WriteAt(ScreenModel& m, int row, int col, std::string_view text) {
  ModelLocate(m, row, col, std::nullopt, std::nullopt, std::nullopt);
  ModelWrite(m, text);
}

// Characters whose width libvterm and utf8proc agree on, and some that are
// never sent as they are.
const char* const kPieces[] = {
    "a", " ", "é", "Ł", "ö", "Ж", "λ", "€", "─", "東", "京", "한", "Ａ", "語",
    "\xe3\x80\x80",  // ideographic space, wide
    "e\xcc\x81",     // composes to one cell
    "\xcc\x81",      // a lone mark: U+FFFD
    "\xc2\x9b",      // CSI as a code point: U+FFFD
    "\x1b",          // ESC: U+FFFD
    "\xe2\x80\xae",  // bidi override: U+FFFD
    "\xff",          // a bad byte: U+FFFD
};

TEST_F(RenderUtf8, RandomTextsWithWideCharactersKeepTheTerminalInStep) {
  struct Setup {
    int rows, cols;
    bool bce;
    bool touchedOnly = false;
  };
  for (Setup setup : {Setup{25, 80, true}, Setup{25, 80, false}, Setup{20, 60, true},
                      Setup{30, 100, true}, Setup{25, 80, true, true}, Setup{20, 60, false, true}}) {
    SCOPED_TRACE(::testing::Message() << setup.cols << "x" << setup.rows << (setup.bce ? " BCE" : "")
                                      << (setup.touchedOnly ? " touched cells" : ""));
    Term term(setup.rows, setup.cols, setup.bce);
    term.touchedOnly = setup.touchedOnly;
    std::mt19937 rng(20261222);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    ScreenModel m;
    for (int step = 0; step < 400; ++step) {
      for (int k = pick(1, 4); k > 0; --k) {
        ModelSetColor(m, pick(0, 15), pick(0, 15));
        std::string text;
        for (int n = pick(1, 10); n > 0; --n) text += kPieces[pick(0, std::size(kPieces) - 1)];
        int col = pick(0, 3) == 0 ? pick(75, 80) : pick(1, 80);
        WriteAt(m, pick(1, 25), col, text);
      }
      ModelLocate(m, pick(1, 25), pick(1, 80), pick(0, 3) != 0, 6, 7);
      if (pick(0, 30) == 0) term.shown.valid = false;
      std::string bytes = term.Render(m);
      ASSERT_EQ(Mismatch(term.emu, m), "") << "after step " << step;
      ASSERT_EQ(FindStrayControl(bytes), "") << "after step " << step;
    }
  }
}

TEST_F(RenderUtf8, CellsHoldingNoPrintableCharacterShowAsReplacement) {
  Term term(25, 80, true);
  ScreenModel m;
  // Every C0 and C1 control, DEL, a surrogate, private use and values past
  // Unicode, put straight into cells.
  int col = 1;
  for (char32_t ch : {U'\x01', U'\x1b', U'\x7f', U'\x85', U'\x9b', char32_t{0xD800},
                      char32_t{0xE000}, char32_t{0x202E}, char32_t{0x10FFFF}, char32_t{0x7FFFFFFF}}) {
    m.At(1, col++).ch = ch;
  }
  std::string bytes = term.Render(m);
  EXPECT_EQ(FindStrayControl(bytes), "");
  for (int c = 1; c < col; ++c) EXPECT_EQ(test::CellAt(term.emu, 1, c).ch, 0xFFFD) << "cell " << c;
}

TEST_F(RenderUtf8, AnEightBitLocaleGetsAQuestionMarkPerCell) {
  detail::ByteGlyphs latin1 = detail::GlyphsFor("ISO-8859-1");
  Term term(25, 80, true);
  term.caps.glyphs = &latin1;
  ScreenModel m;
  WriteAt(m, 1, 1, "Jos\u00e9 \u6771!");
  std::string bytes = term.Render(m);
  const char32_t want[] = {U'J', U'o', U's', U'?', U' ', U'?', U'?', U'!'};
  for (int c = 1; c <= 8; ++c) EXPECT_EQ(test::CellAt(term.emu, 1, c).ch, want[c - 1]) << "cell " << c;
  EXPECT_EQ(std::count_if(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) >= 0x80; }),
            0);
}

TEST_F(RenderUtf8, ModelWritesWideCharactersAsTwoCells) {
  ScreenModel m;
  WriteAt(m, 2, 1, "東a京");
  EXPECT_EQ(m.At(2, 1).ch, U'東');
  EXPECT_EQ(m.At(2, 2).ch, kWideRightHalf);
  EXPECT_EQ(m.At(2, 3).ch, U'a');
  EXPECT_EQ(m.cursorCol, 6);
  WriteAt(m, 2, 2, "b");  // over the right half of 東
  EXPECT_EQ(m.At(2, 1).ch, U' ');
  WriteAt(m, 2, 4, "c");  // over the left half of 京
  EXPECT_EQ(m.At(2, 5).ch, U' ');
  WriteAt(m, 2, 79, "東");
  EXPECT_EQ(m.At(2, 80).ch, kWideRightHalf);
  WriteAt(m, 2, 80, "京x");  // no room for both halves: the write ends
  EXPECT_EQ(m.At(2, 80).ch, kWideRightHalf);
  EXPECT_EQ(m.cursorCol, 80);
}

TEST_F(RenderUtf8, TypingANarrowCharacterCostsItsBytes) {
  Term term(25, 80, true);
  ScreenModel m;
  ModelLocate(m, 5, 10, 1, 6, 7);
  term.Render(m);
  WriteAt(m, 5, 10, "é");
  ModelLocate(m, 5, 11, 1, 6, 7);
  EXPECT_EQ(term.Render(m), "é");
}

}  // namespace
}  // namespace morvane
