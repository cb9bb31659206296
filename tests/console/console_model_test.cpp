// SPDX-License-Identifier: MIT
// The console operations on the headless screen model.
#include <morvane/console.h>

#include <gtest/gtest.h>

namespace {

using namespace morvane;

// Runs the public console calls on a headless console and reads the results back from the screen
// model or the key queue. The fixture opens a console before each test and closes it after, so a
// test starts from a blank page with no keys waiting. Output tests write or move first, then
// inspect cells and the cursor; input tests feed any keys they need, then take them out with
// PollKey or WaitKey.
class ConsoleModel : public ::testing::Test {
 protected:
  void SetUp() override { OpenHeadlessConsole(); }
  void TearDown() override { CloseConsole(); }
};

TEST_F(ConsoleModel, StartsBlankWithTheCursorHidden) {
  const ScreenModel& s = Screen();
  EXPECT_FALSE(s.cursorVisible);
  EXPECT_EQ(s.RowText(25), std::string(80, ' '));
  EXPECT_EQ(s.cursorTop, 6);
  EXPECT_EQ(s.cursorBottom, 7);
}

TEST_F(ConsoleModel, LocateKeepsEveryOmittedArgument) {
  Locate(5, 10, 1, 4, 7);
  Locate(std::nullopt, std::nullopt, 0);  // visibility only
  // The reference follows the live model, so the later Locate calls show through it.
  const ScreenModel& s = Screen();
  EXPECT_EQ(s.cursorRow, 5);
  EXPECT_EQ(s.cursorCol, 10);
  EXPECT_FALSE(s.cursorVisible);
  EXPECT_EQ(s.cursorTop, 4);
  Locate(8);  // row only
  EXPECT_EQ(s.cursorRow, 8);
  EXPECT_EQ(s.cursorCol, 10);
  Locate(std::nullopt, std::nullopt, std::nullopt, 6);
  EXPECT_EQ(s.cursorTop, 6);
  EXPECT_EQ(s.cursorBottom, 7);
  Locate(0, 200);  // outside the screen: clamped
  EXPECT_EQ(s.cursorRow, 1);
  EXPECT_EQ(s.cursorCol, 80);
}

TEST_F(ConsoleModel, WriteTextUsesTheCurrentColoursAndAdvances) {
  SetColor(7, 1);
  Locate(3, 44);
  WriteText("ab");
  const ScreenModel& s = Screen();
  EXPECT_EQ(s.RowText(3, 44, 2), "ab");
  EXPECT_EQ(s.At(3, 45), (Cell{'b', 7, 1}));
  EXPECT_EQ(s.cursorCol, 46);
  // The cell under the cursor was not written, so it keeps its opening 7 on 0: SetColor alone
  // repaints nothing.
  EXPECT_EQ(s.At(3, 46), (Cell{' ', 7, 0}));
}

TEST_F(ConsoleModel, WritingToColumn80NeverScrolls) {
  Locate(25, 75);
  WriteText("0123456789");  // runs past the last column
  const ScreenModel& s = Screen();
  // Columns 75 to 80 hold six characters, so 6789 are dropped; column 80 keeps the 5 and is not
  // overwritten.
  EXPECT_EQ(s.RowText(25, 75), "012345");
  EXPECT_EQ(s.cursorRow, 25);
  EXPECT_EQ(s.cursorCol, 80);
  EXPECT_EQ(s.RowText(24), std::string(80, ' '));
  WriteLine("x");  // on the last row the cursor stays on it
  EXPECT_EQ(s.cursorRow, 25);
  EXPECT_EQ(s.cursorCol, 1);
}

TEST_F(ConsoleModel, WriteLineGoesToTheNextRow) {
  Locate(1, 20);
  WriteLine("title");
  EXPECT_EQ(Screen().cursorRow, 2);
  EXPECT_EQ(Screen().cursorCol, 1);
}

TEST_F(ConsoleModel, ClearScreenFillsWithTheCurrentColours) {
  Locate(7, 7);
  WriteText("x");
  SetColor(0, 7);
  ClearScreen();
  const ScreenModel& s = Screen();
  for (const Cell& c : s.cells) ASSERT_EQ(c, (Cell{' ', 0, 7}));
  EXPECT_EQ(s.cursorCol, 8);  // the cursor stays
}

TEST_F(ConsoleModel, EveryByteIsStoredAsItsOwnCell) {
  std::string all;
  // Gives NUL, then 176 to 254: 80 bytes that fill the row exactly, with a NUL that must not end
  // the text.
  for (int c = 0; c < 80; ++c) all += static_cast<char>(c == 0 ? 0 : 175 + c);
  Locate(1, 1);
  WriteText(all);
  for (int c = 0; c < 80; ++c) EXPECT_EQ(Screen().At(1, c + 1).ch, static_cast<unsigned char>(all[c]));
}

TEST_F(ConsoleModel, BeepCountsAndLeavesTheCursor) {
  Locate(4, 4);
  Beep();
  Beep();
  EXPECT_EQ(Screen().bellCount, 2u);
  EXPECT_EQ(Screen().cursorCol, 4);
}

TEST_F(ConsoleModel, PollKeyReturnsAtOnceWhenNothingWasTyped) {
  EXPECT_EQ(PollKey(), "");
  EXPECT_TRUE(InputLost());  // an exhausted script is the end of input
  EXPECT_EQ(WaitKey(), "");
}

TEST_F(ConsoleModel, ScriptedKeysComeBackInOrder) {
  FeedKey("a");
  FeedKey(ExtendedKey(77));
  // M is also code 77, so only the NUL prefix tells it from the extended key before it.
  FeedKey("M");
  EXPECT_FALSE(InputLost());
  EXPECT_EQ(PollKey(), "a");
  std::string right = PollKey();
  ASSERT_EQ(right.size(), 2u);
  EXPECT_EQ(right[0], '\0');
  EXPECT_EQ(right[1], 77);
  EXPECT_EQ(WaitKey(), "M");  // the letter M is the character alone
  EXPECT_EQ(PollKey(), "");
}

TEST_F(ConsoleModel, FedTerminalBytesAreDecoded) {
  FeedKeyBytes("z\r");
  EXPECT_EQ(PollKey(), "z");
  EXPECT_EQ(PollKey(), "\r");
}

}  // namespace
