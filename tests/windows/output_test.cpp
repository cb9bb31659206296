// SPDX-License-Identifier: MIT
// The page as a Windows console shows it: cells and attributes read back
// from the screen buffer, the rows the program touched and no others, the
// cursor's place, visibility and shape, and the window of a smaller or
// resized console.
#include "tests/windows/console_fixture.h"

namespace morvane::test {
namespace {

TEST_F(WindowsConsole, ThePageShowsItsGlyphsInTheSixteenColours) {
  Open();
  SetColor(14, 1);
  Locate(1, 1);
  WriteText("A\x01\xC9\xB0");
  for (int c = 0; c < 16; ++c) {
    SetColor(c, 15 - c);
    Locate(2, c + 1);
    WriteText("x");
  }
  UpdateScreen();
  EXPECT_EQ(TextAt(0, 0, 4), L"A\u263A\u2554\u2591");
  EXPECT_EQ(CellAt(0, 0).Attributes, 0x1E);
  for (int c = 0; c < 16; ++c) {
    CHAR_INFO cell = CellAt(c, 1);
    EXPECT_EQ(cell.Char.UnicodeChar, L'x');
    EXPECT_EQ(cell.Attributes, c | ((15 - c) << 4)) << "colour " << c;
  }
}

TEST_F(WindowsConsole, AnUpdateWritesTheTouchedRowsOnly) {
  Open();
  ClearScreen();
  UpdateScreen();
  // A mark the program never wrote, on a row it does not touch again.
  PutCell(5, 9, L'#', 0x4F);
  Locate(1, 1);
  WriteText("typed");
  UpdateScreen();
  EXPECT_EQ(TextAt(0, 0, 5), L"typed");
  EXPECT_EQ(CellAt(5, 9).Char.UnicodeChar, L'#');
  EXPECT_EQ(CellAt(5, 9).Attributes, 0x4F);
}

TEST_F(WindowsConsole, TheCursorsPlaceVisibilityAndTwoShapes) {
  Open();
  Locate(5, 10, 1, kShapeThinTop, kShapeBottom);
  UpdateScreen();
  EXPECT_EQ(BufferInfo().dwCursorPosition.X, 9);
  EXPECT_EQ(BufferInfo().dwCursorPosition.Y, 4);
  CONSOLE_CURSOR_INFO thin = CursorInfo();
  EXPECT_TRUE(thin.bVisible);
  Locate(std::nullopt, std::nullopt, std::nullopt, kShapeHalfTop, kShapeBottom);
  UpdateScreen();
  CONSOLE_CURSOR_INFO half = CursorInfo();
  EXPECT_EQ(thin.dwSize, 25u);
  EXPECT_EQ(half.dwSize, 50u);
  Locate(std::nullopt, std::nullopt, 0);
  UpdateScreen();
  EXPECT_FALSE(CursorInfo().bVisible);
}

TEST_F(WindowsConsole, WideCharactersTakeTwoCellsInTheUtf8Mode) {
  SetTextMode(TextMode::Utf8);
  Open();
  Locate(1, 1);
  WriteText(Utf8(u8"東x😀é"));
  UpdateScreen();
  EXPECT_EQ(CellAt(0, 0).Char.UnicodeChar, L'\u6771');
  EXPECT_EQ(CellAt(0, 0).Attributes & COMMON_LVB_LEADING_BYTE, COMMON_LVB_LEADING_BYTE);
  EXPECT_EQ(CellAt(2, 0).Char.UnicodeChar, L'x');
  // A character past the UTF-16 unit a cell holds shows as U+FFFD.
  EXPECT_EQ(CellAt(3, 0).Char.UnicodeChar, L'\uFFFD');
  EXPECT_EQ(CellAt(5, 0).Char.UnicodeChar, L'\u00e9');
}

// The page's bottom right corner, with the cursor there.
void WriteCorner() {
  ClearScreen();
  Locate(1, 1);
  WriteText("top");
  Locate(25, 77);
  WriteText("end");
  Locate(25, 80, 1);
}

// Beyond the page, a larger console shows blanks in its own colours.
TEST_F(WindowsConsole, ALargerConsoleShowsThePageAtItsTopLeft) {
  SetConsoleSize(90, 30);
  PutCell(85, 2, L'#', 0x4F);
  PutCell(3, 27, L'#', 0x4F);
  Open();
  SetColor(7, 1);
  ClearScreen();
  UpdateScreen();
  EXPECT_EQ(CellAt(79, 24).Attributes, 0x17);
  EXPECT_EQ(CellAt(85, 2).Char.UnicodeChar, L' ');
  EXPECT_EQ(CellAt(85, 2).Attributes, 0x07);
  EXPECT_EQ(CellAt(3, 27).Char.UnicodeChar, L' ');
  EXPECT_EQ(CellAt(3, 27).Attributes, 0x07);
}

TEST_F(WindowsConsole, AResizedConsoleShowsTheWindowThatHoldsTheCursor) {
  Open();
  WriteCorner();
  UpdateScreen();
  EXPECT_EQ(TextAt(0, 0, 3), L"top");
  EXPECT_EQ(TextAt(76, 24, 3), L"end");
  SetConsoleSize(40, 10);
  EXPECT_EQ(PollKey(), "");
  EXPECT_EQ(TextAt(36, 9, 3), L"end") << "page row 25, columns 77-79, at the window's bottom right";
  EXPECT_EQ(BufferInfo().dwCursorPosition.X, 39);
  EXPECT_EQ(BufferInfo().dwCursorPosition.Y, 9);
  SetConsoleSize(80, 25);
  EXPECT_EQ(PollKey(), "");
  EXPECT_EQ(TextAt(0, 0, 3), L"top");
  EXPECT_EQ(TextAt(76, 24, 3), L"end");
}

TEST_F(WindowsConsole, ASmallerConsoleShowsAWindowOfThePage) {
  SetConsoleSize(40, 10);
  Open();
  ClearScreen();
  Locate(1, 1, 1);
  WriteText("top left");
  Locate(1, 1);
  UpdateScreen();
  EXPECT_EQ(TextAt(0, 0, 8), L"top left");
  WriteCorner();
  UpdateScreen();
  EXPECT_EQ(TextAt(36, 9, 3), L"end");
}

}  // namespace
}  // namespace morvane::test
