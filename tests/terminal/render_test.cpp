// SPDX-License-Identifier: MIT
// The renderer checked by its effect: its bytes go into libvterm, and what
// libvterm then shows must be exactly the screen model.
#include "console/vt/ansi_codes.h"
#include "console/posix/output_charset.h"
#include "console/vt/render.h"
#include "console/screen/screen_ops.h"
#include "tests/terminal/emulator.h"
#include "tests/terminal/help_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>

namespace morvane {
namespace {

using detail::RenderDiff;
using detail::ShownState;
using detail::TerminalCaps;
using test::Emulator;
using test::FindStrayControl;
using test::HelpPage;
using test::Mismatch;
using test::WriteAt;

// A terminal of some size and kind, with the renderer's knowledge of it.
struct TermSetup {
  const char* name;
  int rows;
  int cols;
  TerminalCaps caps;
};

void PrintTo(const TermSetup& setup, std::ostream* os) { *os << setup.name; }

const TermSetup kSetups[] = {
    {"Xterm80x25", 25, 80, {true, false}},
    {"Tmux80x25", 25, 80, {false, false}},
    {"Xterm80x24", 24, 80, {true, false}},
    {"Xterm100x30", 30, 100, {true, false}},
    {"Screen100x30", 30, 100, {false, false}},
    {"Narrow60x20", 20, 60, {true, false}},
    {"XtermPcColours80x25", 25, 80, {true, false, detail::ColorMode::Rgb}},
    {"TmuxPcColours100x30", 30, 100, {false, false, detail::ColorMode::Rgb}},
};

// The terminal, what the renderer believes it shows, and a render step.
struct Term {
  Emulator emu;
  ShownState shown;
  TerminalCaps caps;
  std::string last;  // the bytes of the last render

  Term(int rows, int cols, TerminalCaps c) : emu(rows, cols), caps(c) {
    shown.rows = rows;
    shown.cols = cols;
  }
  explicit Term(const TermSetup& s) : Term(s.rows, s.cols, s.caps) {}

  const std::string& Render(const ScreenModel& model) {
    last.clear();
    RenderDiff(model, shown, caps, last);
    emu.Feed(last);
    return last;
  }
};

using detail::ModelClear;
using detail::ModelLocate;
using detail::ModelSetColor;
using detail::ModelWrite;

// Types `ch` in overwrite mode: the cell under the cursor changes and the
// cursor moves one on, as the editor does.
void Type(ScreenModel& m, char ch) {
  m.At(m.cursorRow, m.cursorCol).ch = static_cast<unsigned char>(ch);
  ++m.cursorCol;
}

// ---- Every kind of terminal ----------------------------------------------

class RenderOn : public ::testing::TestWithParam<TermSetup> {};

TEST_P(RenderOn, FirstPaintShowsThePage) {
  Term term(GetParam());
  ScreenModel page = HelpPage();
  std::string bytes = term.Render(page);
  EXPECT_EQ(Mismatch(term.emu, page), "");
  EXPECT_EQ(FindStrayControl(bytes), "");
  RecordProperty("bytes", static_cast<int>(bytes.size()));
  // Nothing changed: nothing to send.
  EXPECT_EQ(term.Render(page), "");
}

TEST_P(RenderOn, RepaintOverAnyScreenShowsThePage) {
  Term term(GetParam());
  // Whatever a shell left: text, colours, bold and reverse still on.
  term.emu.Feed("$ ls\r\n\x1b[1;7;31mjunk\x1b[44m everywhere\r\n\x1b[5;70Hmore");
  ScreenModel page = HelpPage();
  term.Render(page);
  EXPECT_EQ(Mismatch(term.emu, page), "");
}

// A seeded property: after every render of random small changes (and now
// and then a full repaint) the terminal shows exactly the model.
TEST_P(RenderOn, RandomChangesKeepTheTerminalInStep) {
  const TermSetup& setup = GetParam();
  Term term(setup);
  std::mt19937 rng(20240611);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
  ScreenModel m = HelpPage();
  term.Render(m);
  for (int step = 0; step < 400; ++step) {
    int changes = pick(1, 4);
    for (int k = 0; k < changes; ++k) {
      switch (pick(0, 9)) {
        case 0:  // a clear in new colours, rarely
          if (pick(0, 5) == 0) {
            ModelSetColor(m, pick(0, 15), pick(0, 15));
            ModelClear(m);
          }
          break;
        case 1:
        case 2:
        case 3: {  // a short text anywhere, any codes, any colours
          ModelSetColor(m, pick(0, 15), pick(0, 15));
          std::string text(static_cast<std::size_t>(pick(1, 12)), ' ');
          for (char& c : text) c = static_cast<char>(pick(0, 3) == 0 ? ' ' : pick(0, 255));
          WriteAt(m, pick(1, 25), pick(1, 80), text);
          break;
        }
        case 4: {  // a run of blanks, as when a field is cleared
          ModelSetColor(m, pick(0, 15), pick(0, 15));
          WriteAt(m, pick(1, 25), pick(1, 80), std::string(static_cast<std::size_t>(pick(2, 60)), ' '));
          break;
        }
        case 5:  // the last column and the bottom-right cell
          ModelSetColor(m, pick(0, 15), pick(0, 15));
          WriteAt(m, pick(0, 1) ? 25 : pick(1, 25), 80, std::string(1, static_cast<char>(pick(33, 126))));
          break;
        case 6:
          Type(m, static_cast<char>(pick(32, 126)));
          if (m.cursorCol > kScreenCols) m.cursorCol = kScreenCols;
          break;
        case 7:
          ModelLocate(m, pick(1, 25), pick(1, 80), pick(0, 3) != 0, pick(0, 1) ? 6 : 4, 7);
          break;
        case 8:
          m.bellCount += static_cast<unsigned long>(pick(0, 2));
          break;
        case 9:
          if (pick(0, 9) == 0) {
            term.shown.valid = false;
            term.emu.Feed("\x1b[12;3H\x1b[0;1;33;45mleftovers\x1b[3;70Hhere");
          }
          break;
      }
    }
    int bellsBefore = term.emu.bells;
    unsigned long beepsBefore = term.shown.bellCount;
    std::string bytes = term.Render(m);
    ASSERT_EQ(Mismatch(term.emu, m), "") << "after step " << step;
    ASSERT_EQ(FindStrayControl(bytes), "") << "after step " << step;
    ASSERT_EQ(term.emu.bells - bellsBefore, static_cast<int>(std::min(m.bellCount - beepsBefore, 4ul)))
        << "after step " << step;
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, RenderOn, ::testing::ValuesIn(kSetups),
                         [](const ::testing::TestParamInfo<TermSetup>& info) { return info.param.name; });

// ---- Costs of the updates that happen while typing -------------------------

TEST(RenderCost, OverwriteInAFieldIsOneByte) {
  Term term(25, 80, {});
  ScreenModel m = HelpPage();
  term.Render(m);
  // Straight after the first paint, in field 1.
  Type(m, '1');
  EXPECT_EQ(term.Render(m), "1");
  // In the middle of field 2, after the cursor got there.
  ModelLocate(m, 5, 60, 1, kShapeThinTop, kShapeBottom);
  term.Render(m);
  for (char c : std::string("hello")) {
    Type(m, c);
    EXPECT_EQ(term.Render(m), std::string(1, c));
  }
  EXPECT_EQ(Mismatch(term.emu, m), "");
}

TEST(RenderCost, MovingTheCursorInAFieldIsOneShortMove) {
  Term term(25, 80, {});
  ScreenModel m = HelpPage();
  term.Render(m);
  // One column on: CUF without a count.
  ModelLocate(m, 3, 45, 1, kShapeThinTop, kShapeBottom);
  EXPECT_EQ(term.Render(m).size(), 3u) << term.last;
  EXPECT_EQ(Mismatch(term.emu, m), "");
  // To another field: one CUP, no colour change, no hiding.
  ModelLocate(m, 5, 50, 1, kShapeThinTop, kShapeBottom);
  EXPECT_EQ(term.Render(m).size(), 7u) << term.last;
  EXPECT_EQ(Mismatch(term.emu, m), "");
}

TEST(RenderCost, RewritingAFieldCostsAboutItsLength) {
  Term term(25, 80, {});
  ScreenModel m = HelpPage();
  term.Render(m);
  ModelSetColor(m, 7, 1);
  WriteAt(m, 5, 50, "abcdefghijklmnopqrstuvwxy");  // a whole 25-cell field, as after a paste
  std::string bytes = term.Render(m);
  EXPECT_LE(bytes.size(), 25u + 16u) << bytes;
  EXPECT_EQ(Mismatch(term.emu, m), "");
}

// ---- Cursor ------------------------------------------------------------------

TEST(RenderCursor, ShapeFollowsTheScanLines) {
  Term term(25, 80, {});
  ScreenModel m = HelpPage();
  struct Case {
    int top;
    int shape;
  } cases[] = {{6, VTERM_PROP_CURSORSHAPE_UNDERLINE}, {4, VTERM_PROP_CURSORSHAPE_BLOCK},
               {0, VTERM_PROP_CURSORSHAPE_BLOCK},     {5, VTERM_PROP_CURSORSHAPE_UNDERLINE},
               {7, VTERM_PROP_CURSORSHAPE_UNDERLINE}};
  for (const Case& c : cases) {
    ModelLocate(m, std::nullopt, std::nullopt, 1, c.top, 7);
    term.Render(m);
    EXPECT_EQ(term.emu.cursorShape, c.shape) << "top line " << c.top;
    EXPECT_FALSE(term.emu.cursorBlink);
    EXPECT_TRUE(term.emu.cursorVisible);
  }
  // The same kind of shape again sends nothing.
  ModelLocate(m, std::nullopt, std::nullopt, 1, 6, 7);
  term.Render(m);
  EXPECT_EQ(term.Render(m), "");
}

TEST(RenderCursor, LinuxConsoleUsesItsOwnShapes) {
  Term term(25, 80, {true, true});
  ScreenModel m = HelpPage();
  std::string bytes = term.Render(m);
  EXPECT_NE(bytes.find("\x1b[?2c"), std::string::npos);
  ModelLocate(m, std::nullopt, std::nullopt, 1, 4, 7);
  bytes = term.Render(m);
  EXPECT_NE(bytes.find("\x1b[?4c"), std::string::npos);
  EXPECT_EQ(bytes.find(" q"), std::string::npos);
  EXPECT_EQ(Mismatch(term.emu, m, false), "");
}

TEST(RenderCursor, HiddenAndShownAgainInPlace) {
  Term term(25, 80, {});
  ScreenModel m = HelpPage();
  term.Render(m);
  // Only the visibility changes: one DECTCEM each way, no move.
  ModelLocate(m, std::nullopt, std::nullopt, 0, std::nullopt, std::nullopt);
  EXPECT_EQ(term.Render(m).size(), 6u) << term.last;
  EXPECT_FALSE(term.emu.cursorVisible);
  ModelLocate(m, std::nullopt, std::nullopt, 1, std::nullopt, std::nullopt);
  EXPECT_EQ(term.Render(m).size(), 6u) << term.last;
  EXPECT_EQ(Mismatch(term.emu, m), "");
}

TEST(RenderCursor, HiddenWhenOutsideASmallerTerminal) {
  Term term(24, 80, {});
  ScreenModel m = HelpPage();
  ModelLocate(m, 25, 3, 1, std::nullopt, std::nullopt);
  term.Render(m);
  EXPECT_FALSE(term.emu.cursorVisible);
  ModelLocate(m, 24, 3, 1, std::nullopt, std::nullopt);
  term.Render(m);
  EXPECT_TRUE(term.emu.cursorVisible);
  EXPECT_EQ(Mismatch(term.emu, m), "");
}

// ---- Edges of the screen ---------------------------------------------------

// Auto-wrap is left on in the emulator here, the harder case: nothing may
// scroll or wrap even so.
TEST(RenderEdges, LastColumnAndBottomRightNeverScroll) {
  Term term(25, 80, {});
  ScreenModel m = HelpPage();
  term.Render(m);
  ModelSetColor(m, 14, 4);
  for (int row = 1; row <= 25; ++row) {
    WriteAt(m, row, 80, "#");
    term.Render(m);
  }
  WriteAt(m, 25, 75, "abcde");
  ModelLocate(m, 25, 1, 1, std::nullopt, std::nullopt);
  term.Render(m);
  WriteAt(m, 25, 80, "Z");
  WriteAt(m, 25, 1, "A");
  term.Render(m);
  EXPECT_EQ(Mismatch(term.emu, m), "");
  EXPECT_EQ(term.emu.scrolledLines, 0);
}

TEST(RenderEdges, FullLastRowOnANarrowerTerminal) {
  Term term(25, 79, {});
  ScreenModel m = HelpPage();
  ModelSetColor(m, 2, 0);
  WriteAt(m, 25, 1, std::string(80, '='));
  term.Render(m);
  WriteAt(m, 25, 79, "x");
  WriteAt(m, 25, 1, "y");
  term.Render(m);
  EXPECT_EQ(Mismatch(term.emu, m), "");
}

// ---- Text and bell ---------------------------------------------------------

TEST(RenderText, EveryCodeShowsAsItsGlyphAndNeverAsAControl) {
  for (bool bce : {true, false}) {
    Term term(25, 80, {bce, false});
    ScreenModel m;
    for (int code = 0; code < 256; ++code) {
      m.At(1 + code / 64, 1 + code % 64) =
          Cell{static_cast<unsigned char>(code), static_cast<std::uint8_t>(code % 16),
               static_cast<std::uint8_t>(code / 16)};
    }
    std::string bytes = term.Render(m);
    EXPECT_EQ(Mismatch(term.emu, m), "") << (bce ? "with" : "without") << " BCE";
    EXPECT_EQ(FindStrayControl(bytes), "");
    // NUL shows as a blank; every other code as a printable glyph.
    EXPECT_EQ(test::CellAt(term.emu, 1, 1).ch, ' ');
  }
}

TEST(RenderText, EachBeepRingsUpToAFewPerUpdate) {
  Term term(25, 80, {});
  ScreenModel m = HelpPage();
  term.Render(m);
  m.bellCount += 3;
  std::string bytes = term.Render(m);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\a'), 3);
  EXPECT_EQ(term.emu.bells, 3);
  EXPECT_EQ(term.Render(m), "");
  m.bellCount += 500;  // a paste of refused characters
  bytes = term.Render(m);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\a'), 4);
}

TEST(RenderText, BrightColoursOnTheLinuxConsoleDropTheBold) {
  Term term(25, 80, {true, true});
  ScreenModel m;
  ModelSetColor(m, 12, 0);
  WriteAt(m, 1, 1, "bright");
  ModelSetColor(m, 4, 0);
  WriteAt(m, 1, 7, "dark");
  std::string bytes = term.Render(m);
  EXPECT_NE(bytes.find("\x1b[22;31m"), std::string::npos) << bytes;
}

}  // namespace
}  // namespace morvane

namespace morvane {
namespace {

// ---- Updates that look at the touched cells only ---------------------------

// A seeded property: after any mix of the console's operations, an update
// that looks only at the touched cells sends exactly the bytes of one that
// compares the whole page, and leaves the same knowledge of the terminal.
TEST(RenderChanges, SendsTheBytesOfAWholePageComparison) {
  for (const TermSetup& setup : kSetups) {
    std::mt19937 rng(7331);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    ScreenModel m = HelpPage();
    ShownState whole;
    whole.rows = setup.rows;
    whole.cols = setup.cols;
    ShownState touched = whole;
    for (int step = 0; step < 600; ++step) {
      for (int k = pick(0, 3); k > 0; --k) {
        ModelSetColor(m, pick(0, 15), pick(0, 15));
        switch (pick(0, 7)) {
          case 0:
            if (pick(0, 20) == 0) ModelClear(m);
            break;
          case 1:
          case 2: {
            std::string text(static_cast<std::size_t>(pick(1, 90)), ' ');
            for (char& c : text) c = static_cast<char>(pick(0, 2) == 0 ? ' ' : pick(0, 255));
            WriteAt(m, pick(1, 25), pick(1, 80), text);
            break;
          }
          case 3:
            detail::ModelWriteLine(m, std::string(static_cast<std::size_t>(pick(0, 5)), 'x'));
            break;
          case 4:
            ModelLocate(m, pick(1, 25), pick(1, 80), pick(0, 3) != 0, pick(0, 1) ? 6 : 4, 7);
            break;
          case 5:
            ++m.bellCount;
            break;
          case 6:
            if (pick(0, 30) == 0) whole.valid = touched.valid = false;
            break;
          default:  // typing: one cell and the cursor
            WriteAt(m, m.cursorRow, m.cursorCol, std::string(1, static_cast<char>(pick(32, 126))));
            break;
        }
      }
      std::string all;
      std::string some;
      RenderDiff(m, whole, setup.caps, all);
      detail::RenderChanges(m, touched, setup.caps, some);
      ASSERT_EQ(some, all) << setup.name << ", step " << step;
      ASSERT_TRUE(touched.cells == whole.cells) << setup.name << ", step " << step;
    }
  }
}

}  // namespace
}  // namespace morvane

namespace morvane {
namespace {

using detail::ColorMode;

// Every SGR sequence in `bytes` matches `allowed` (its parameters).
::testing::AssertionResult EverySgrIs(const std::string& bytes, const std::string& allowed) {
  static const std::regex sgr("\x1b\\[([0-9;]*)m");
  std::regex want(allowed);
  for (std::sregex_iterator it(bytes.begin(), bytes.end(), sgr), end; it != end; ++it) {
    std::string params = (*it)[1];
    if (!std::regex_match(params, want)) return ::testing::AssertionFailure() << "SGR " << params;
  }
  return ::testing::AssertionSuccess();
}

// ---- PC colours, no colour, 8-bit character sets ---------------------------

TEST(RenderColours, PcColoursAreTheExactVgaValues) {
  Term term(25, 80, {true, false, ColorMode::Rgb});
  ScreenModel m;
  for (int n = 0; n < 16; ++n) {
    ModelSetColor(m, n, 15 - n);
    WriteAt(m, 1, n + 1, "#");
  }
  std::string bytes = term.Render(m);
  EXPECT_EQ(Mismatch(term.emu, m), "");
  // Light grey on blue, the fields' colours, as one SGR.
  ModelSetColor(m, 7, 1);
  WriteAt(m, 3, 1, "x");
  EXPECT_NE(term.Render(m).find("\x1b[38;2;170;170;170;48;2;0;0;170m"), std::string::npos) << term.last;
  EXPECT_TRUE(EverySgrIs(bytes, "(0;)?(38;2;\\d+;\\d+;\\d+)?;?(48;2;\\d+;\\d+;\\d+)?"));
}

TEST(RenderColours, TypingCostsOneByteInEveryColourMode) {
  for (ColorMode mode : {ColorMode::Palette, ColorMode::Rgb, ColorMode::None}) {
    Term term(25, 80, {true, false, mode});
    ScreenModel m = HelpPage();
    term.Render(m);
    ModelLocate(m, 5, 60, 1, kShapeThinTop, kShapeBottom);
    term.Render(m);
    for (char c : std::string("typed")) {
      Type(m, c);
      EXPECT_EQ(term.Render(m), std::string(1, c)) << "mode " << static_cast<int>(mode);
    }
  }
}

// Without colour the page is plain and everything in other colours (the
// title, the fields) reversed; a clear in new colours makes those the page's.
TEST(RenderColours, WithoutColourFieldsAreReversed) {
  for (bool bce : {true, false}) {
    Term term(25, 80, {bce, false, ColorMode::None});
    ScreenModel m = HelpPage();
    std::string bytes = term.Render(m);
    EXPECT_EQ(Mismatch(term.emu, m, true, true), "") << (bce ? "with" : "without") << " BCE";
    EXPECT_TRUE(EverySgrIs(bytes, "0|7|27|0;7")) << bytes;
    EXPECT_EQ(test::CellAt(term.emu, 5, 50).reverse, true);
    EXPECT_EQ(test::CellAt(term.emu, 5, 5).reverse, false);
    ModelSetColor(m, 7, 1);
    ModelClear(m);
    ModelSetColor(m, 0, 7);
    WriteAt(m, 2, 2, "now reversed");
    detail::RenderChanges(m, term.shown, term.caps, term.last = "");
    term.emu.Feed(term.last);
    EXPECT_EQ(Mismatch(term.emu, m, true, true), "");
  }
}

TEST(RenderText, EightBitCharacterSetsGetOnlyPrintableBytes) {
  for (const char* codeset : {"ISO-8859-1", "KOI8-R", "CP1252", "NO-SUCH-SET"}) {
    detail::ByteGlyphs glyphs = detail::GlyphsFor(codeset);
    Term term(25, 80, {true, false, ColorMode::Palette, &glyphs});
    ScreenModel m;
    for (int code = 0; code < 256; ++code) m.At(1 + code / 64, 1 + code % 64).ch = static_cast<char32_t>(code);
    std::string bytes = term.Render(m);
    std::size_t i = 0;
    while (i < bytes.size()) {
      auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1B) {  // a CSI: parameters, then a final byte
        i += 2;
        while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x40) ++i;
        ++i;
        continue;
      }
      ASSERT_TRUE((b >= 0x20 && b < 0x7F) || b >= 0xA0) << codeset << ": byte " << int(b) << " at " << i;
      ++i;
    }
  }
}

}  // namespace
}  // namespace morvane
