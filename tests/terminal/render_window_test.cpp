// SPDX-License-Identifier: MIT
// A terminal smaller than the page: the window it shows follows the cursor,
// and libvterm's cells always equal that window of the model's cells.
#include "console/vt/render.h"
#include "console/screen/screen_ops.h"
#include "console/screen/window.h"
#include "tests/terminal/emulator.h"
#include "tests/terminal/help_page.h"

#include <gtest/gtest.h>

#include <random>

namespace morvane {
namespace {

using detail::ModelLocate;
using detail::ModelSetColor;
using detail::PlaceWindow;
using detail::ShownState;
using test::Emulator;
using test::FindStrayControl;
using test::HelpPage;
using test::WriteAt;

// A terminal updated as the console updates it: through the window.
struct WindowTerm {
  Emulator emu;
  ShownState shown;
  detail::TerminalCaps caps;

  WindowTerm(int rows, int cols) : emu(rows, cols) {
    shown.rows = rows;
    shown.cols = cols;
  }

  std::string Render(ScreenModel& m) {
    std::string bytes;
    detail::RenderWindow(m, shown, caps, bytes);
    emu.Feed(bytes);
    return bytes;
  }

  // As the console does on a resize: the new size, and a repaint.
  void Resize(int rows, int cols) {
    emu.Resize(rows, cols);
    shown.rows = rows;
    shown.cols = cols;
    shown.valid = false;
  }

  // Empty when the terminal shows the window exactly and the window holds
  // the cursor.
  std::string Check(const ScreenModel& m) const {
    std::string problems = test::WindowMismatch(emu, m, shown.top, shown.left);
    bool holds = m.cursorRow >= shown.top && m.cursorRow - shown.top < shown.rows &&
                 m.cursorCol >= shown.left && m.cursorCol - shown.left < shown.cols;
    if (!holds) {
      problems += "the window at " + std::to_string(shown.top) + "," + std::to_string(shown.left) +
                  " does not hold the cursor\n";
    }
    return problems;
  }
};

// Typing one character where the editor would: the cell, then the cursor
// one on (it stays in the field's last cell).
void TypeInField(ScreenModel& m, char ch, int lastCol) {
  int col = m.cursorCol;
  WriteAt(m, m.cursorRow, col, std::string(1, ch));
  ModelLocate(m, std::nullopt, std::min(col + 1, lastCol), 1, std::nullopt, std::nullopt);
}

TEST(RenderWindow, MovesTheLeastToHoldTheCursor) {
  struct Case {
    const char* what;
    int rows, cols;  // the terminal
    int top, left;   // the window before
    int cursorRow, cursorCol;
    int wantTop, wantLeft;
    int writtenFirst = 0;  // columns written on the cursor's row since the last update
    int writtenLast = 0;
  } const cases[] = {
      {"80x25 never moves", 25, 80, 1, 1, 25, 80, 1, 1},
      {"larger never moves", 30, 100, 1, 1, 25, 80, 1, 1},
      {"a page too high for the terminal is put back", 30, 100, 6, 11, 3, 44, 1, 1},
      {"80x24 in field 1", 24, 80, 1, 1, 3, 44, 1, 1},
      {"80x24, row 25 comes into view", 24, 80, 1, 1, 25, 31, 2, 1},
      {"80x24, row 3 needs no move back", 24, 80, 2, 1, 3, 44, 2, 1},
      {"80x24, row 1 moves back", 24, 80, 2, 1, 1, 20, 1, 1},
      {"40x12, field 1 from the top left", 12, 40, 1, 1, 3, 44, 1, 5},
      {"40x12, one column on", 12, 40, 1, 11, 5, 51, 1, 12},
      {"40x12, back left", 12, 40, 1, 35, 3, 30, 1, 30},
      {"40x12, field 8 below", 12, 40, 1, 1, 17, 5, 6, 1},
      {"60x20 after 80x24 while row 25 waits", 20, 60, 2, 1, 25, 31, 6, 1},
      {"80x24 after 60x20", 24, 80, 6, 1, 25, 31, 2, 1},
      {"1x1 is the cursor's cell", 1, 1, 1, 1, 25, 80, 25, 80},
      {"1x1 again", 1, 1, 25, 80, 3, 44, 3, 44},
      {"40x12, a line written before the cursor shows", 12, 40, 1, 35, 25, 32, 14, 1, 1, 80},
      {"40x12, as much of it as fits", 12, 40, 1, 41, 25, 60, 14, 21, 3, 59},
      {"40x12, a typed character is already in view", 12, 40, 1, 11, 5, 51, 1, 12, 50, 50},
      {"40x12, text after the cursor pulls nothing", 12, 40, 1, 41, 5, 50, 1, 41, 50, 80},
      {"1x1, the cursor wins", 1, 1, 25, 31, 25, 32, 25, 32, 3, 31},
  };
  for (const Case& c : cases) {
    ShownState shown;
    shown.rows = c.rows;
    shown.cols = c.cols;
    shown.top = c.top;
    shown.left = c.left;
    ScreenModel m;
    ModelLocate(m, c.cursorRow, c.cursorCol, 0, std::nullopt, std::nullopt);
    if (c.writtenFirst != 0) detail::MarkTouched(m, c.cursorRow, c.writtenFirst, c.writtenLast);
    bool moved = PlaceWindow(m, shown);
    EXPECT_EQ(shown.top, c.wantTop) << c.what;
    EXPECT_EQ(shown.left, c.wantLeft) << c.what;
    EXPECT_EQ(moved, c.top != c.wantTop || c.left != c.wantLeft) << c.what;
  }
}

TEST(RenderWindow, AClickLandsOnThePageCellShownThere) {
  ShownState shown;
  shown.rows = 12;
  shown.cols = 40;
  shown.top = 6;
  shown.left = 11;
  EXPECT_EQ(detail::ClickThroughWindow(MouseClickKey(1, 1), shown), MouseClickKey(6, 11));
  EXPECT_EQ(detail::ClickThroughWindow(MouseClickKey(12, 40), shown), MouseClickKey(17, 50));
  EXPECT_EQ(detail::ClickThroughWindow("a", shown), "a");
}

// At 40x12 typing along field 2 (columns 50-74) keeps every typed character
// and the cursor in view; where the window does not move a character costs
// one byte, where it does only what changed is painted.
TEST(RenderWindow, TypingAlongAFieldWiderThanTheTerminal) {
  WindowTerm term(12, 40);
  ScreenModel m = HelpPage();
  term.Render(m);
  ASSERT_EQ(term.Check(m), "");
  ModelLocate(m, 5, 50, 1, std::nullopt, std::nullopt);
  term.Render(m);
  ASSERT_EQ(term.Check(m), "");
  const std::string typed = "The quick brown fox jumps";
  std::size_t moveBytes = 0;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    int left = term.shown.left;
    TypeInField(m, typed[i], 74);
    std::string bytes = term.Render(m);
    ASSERT_EQ(term.Check(m), "") << "after " << i + 1 << " characters";
    ASSERT_EQ(FindStrayControl(bytes), "");
    if (i + 1 == typed.size()) {
      EXPECT_EQ(bytes.substr(0, 1), std::string(1, typed[i])) << "then the cursor stays in the last cell";
    } else if (term.shown.left == left) {
      EXPECT_EQ(bytes, std::string(1, typed[i])) << "after " << i + 1 << " characters";
    } else {
      EXPECT_EQ(term.shown.left, left + 1) << "one column at a time";
      moveBytes = std::max(moveBytes, bytes.size());
    }
    // Every character typed so far that the window holds is there.
    for (std::size_t k = 0; k <= i; ++k) {
      int col = 50 + static_cast<int>(k);
      if (col < term.shown.left) continue;
      EXPECT_EQ(test::CellAt(term.emu, 5, col - term.shown.left + 1).ch, typed[k]);
    }
  }
  RecordProperty("largest_update_on_a_move", static_cast<int>(moveBytes));
  EXPECT_LT(moveBytes, 12u * 40u * 3u) << "a move repaints at most what the window shows";
  // Back to field 1: it comes into view with the cursor.
  ModelLocate(m, 3, 44, 1, std::nullopt, std::nullopt);
  term.Render(m);
  EXPECT_EQ(term.Check(m), "");
  EXPECT_LE(term.shown.left, 44);
  EXPECT_GE(term.shown.left + 39, 48) << "the whole of field 1 shows";
}

// At 80x24: typing costs one byte as on 80x25, and a text written on row 25
// before a wait is in view, on the terminal's last row.
TEST(RenderWindow, At80x24Row25ComesIntoViewWhenWrittenBeforeAWait) {
  WindowTerm term(24, 80);
  ScreenModel m = HelpPage();
  term.Render(m);
  ASSERT_EQ(term.Check(m), "");
  ModelLocate(m, 5, 60, 1, std::nullopt, std::nullopt);
  term.Render(m);
  for (char c : std::string("typed")) {
    TypeInField(m, c, 74);
    EXPECT_EQ(term.Render(m), std::string(1, c));
  }
  // A results page: cleared, a line on row 25, the cursor hidden after it.
  ModelSetColor(m, 7, 1);
  detail::ModelClear(m);
  WriteAt(m, 5, 2, "item$(1) = ");
  WriteAt(m, 25, 3, "Press any key to continue....");
  ModelLocate(m, std::nullopt, std::nullopt, 0, std::nullopt, std::nullopt);
  term.Render(m);
  EXPECT_EQ(term.Check(m), "");
  EXPECT_EQ(term.shown.top, 2);
  EXPECT_EQ(test::CellAt(term.emu, 24, 3).ch, 'P');
  EXPECT_EQ(term.emu.scrolledLines, 0);
}

// Down to 1x1: every place of the cursor, every field typed into, and the
// terminal shows exactly the window, without a scroll.
TEST(RenderWindow, TinyTerminalsShowTheWindowAndNeverScroll) {
  struct Size {
    int rows, cols;
  } const sizes[] = {{1, 1}, {1, 80}, {25, 1}, {2, 3}, {3, 2}, {12, 40}, {24, 79}, {5, 100}, {30, 7}};
  for (Size size : sizes) {
    SCOPED_TRACE(::testing::Message() << size.cols << "x" << size.rows);
    WindowTerm term(size.rows, size.cols);
    ScreenModel m = HelpPage();
    term.Render(m);
    ASSERT_EQ(term.Check(m), "");
    for (const test::FieldSpot& f : test::kFields) {
      ModelLocate(m, f.row, f.col, 1, std::nullopt, std::nullopt);
      for (int k = 0; k < f.length; ++k) TypeInField(m, static_cast<char>('a' + k % 26), f.col + f.length - 1);
      std::string bytes = term.Render(m);
      ASSERT_EQ(term.Check(m), "") << "field at " << f.row << "," << f.col;
      ASSERT_EQ(FindStrayControl(bytes), "");
    }
    for (auto [row, col] : {std::pair{25, 80}, {1, 1}, {25, 1}, {1, 80}, {13, 40}}) {
      ModelSetColor(m, 14, 4);
      WriteAt(m, row, col, "#");
      ModelLocate(m, row, col, 1, std::nullopt, std::nullopt);
      term.Render(m);
      ASSERT_EQ(term.Check(m), "") << "cursor at " << row << "," << col;
    }
    EXPECT_EQ(term.emu.scrolledLines, 0);
  }
}

// Resizes in both directions choose the window again and repaint at once.
TEST(RenderWindow, ResizesRepaintTheWindowInBothDirections) {
  for (bool resultsPage : {false, true}) {
    SCOPED_TRACE(resultsPage ? "while the results page waits" : "while editing");
    WindowTerm term(25, 80);
    ScreenModel m = HelpPage();
    if (resultsPage) {
      ModelSetColor(m, 7, 1);
      detail::ModelClear(m);
      WriteAt(m, 25, 3, "Press any key to continue....");
      ModelLocate(m, std::nullopt, std::nullopt, 0, std::nullopt, std::nullopt);
    }
    term.Render(m);
    for (auto [rows, cols] : {std::pair{24, 80}, {20, 60}, {25, 80}, {12, 40}, {1, 1}, {30, 100}}) {
      term.Resize(rows, cols);
      term.Render(m);
      ASSERT_EQ(term.Check(m), "") << cols << "x" << rows;
    }
  }
}

// A seeded property in both text modes: random changes, cursor moves and
// resizes; after every update the terminal shows exactly the window, the
// window holds the cursor, nothing scrolls; and looking only at touched
// cells sends the bytes of a comparison of the whole window.
TEST(RenderWindow, RandomChangesAndSizesKeepTheWindowInStep) {
  static const char* const kWidePieces[] = {"東", "京", "Ａ", "é", "─", "x", " "};
  for (TextMode mode : {TextMode::PcCodePage, TextMode::Utf8}) {
    SetTextMode(mode);
    std::mt19937 rng(mode == TextMode::Utf8 ? 1812 : 2512);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    auto size = [&](int page) { return pick(0, 2) == 0 ? pick(page, page + 20) : pick(1, page); };
    WindowTerm term(size(kScreenRows), size(kScreenCols));
    ShownState whole = term.shown;
    ScreenModel m = HelpPage();
    for (int step = 0; step < 1500; ++step) {
      SCOPED_TRACE(::testing::Message() << (mode == TextMode::Utf8 ? "UTF-8" : "PC") << " step " << step
                                        << " at " << term.shown.cols << "x" << term.shown.rows);
      for (int k = pick(1, 3); k > 0; --k) {
        ModelSetColor(m, pick(0, 15), pick(0, 15));
        switch (pick(0, 6)) {
          case 0:
          case 1: {
            std::string text;
            for (int n = pick(1, 12); n > 0; --n) {
              text += mode == TextMode::Utf8 ? kWidePieces[pick(0, 6)] : std::string(1, static_cast<char>(pick(32, 255)));
            }
            WriteAt(m, pick(1, 25), pick(1, 80), text);
            break;
          }
          case 2:
          case 3:
            ModelLocate(m, pick(1, 25), pick(1, 80), pick(0, 3) != 0, pick(0, 1) ? 6 : 4, 7);
            break;
          case 4:  // typing: the cell under the cursor, then one on
            TypeInField(m, static_cast<char>(pick(33, 126)), 80);
            break;
          case 5:
            if (pick(0, 15) == 0) {
              term.Resize(size(kScreenRows), size(kScreenCols));
              whole.rows = term.shown.rows;
              whole.cols = term.shown.cols;
              whole.valid = false;
            }
            break;
          default:
            if (pick(0, 30) == 0) detail::ModelClear(m);
            break;
        }
      }
      std::string all;
      PlaceWindow(m, whole);
      detail::RenderDiff(m, whole, term.caps, all);
      std::string bytes = term.Render(m);
      ASSERT_EQ(bytes, all);
      ASSERT_EQ(term.Check(m), "") << ::testing::PrintToString(bytes) << " window " << term.shown.top << "," << term.shown.left;
      ASSERT_EQ(FindStrayControl(bytes), "");
    }
    SetTextMode(TextMode::PcCodePage);
  }
}

}  // namespace
}  // namespace morvane
