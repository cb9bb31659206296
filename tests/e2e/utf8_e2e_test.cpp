// SPDX-License-Identifier: MIT
// The demonstration in the UTF-8 text mode (morvane-demo --utf8), end to
// end: typed as a UTF-8 xterm types, read back through libvterm's cells.
#include "demo_support.h"

#include "tests/harness/cp437_glyphs.h"

#include <algorithm>
#include <functional>

namespace morvane::e2e {
namespace {

constexpr std::uint32_t kRightHalf = 0xFFFFFFFF;  // libvterm's mark

// The characters of `count` cells from (row, col), a wide character once.
std::string CellsText(const Pty& pty, int row, int col, int count) {
  std::string text;
  for (int c = col; c < col + count; ++c) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(pty.screen, VTermPos{row - 1, c - 1}, &cell);
    if (cell.chars[0] == kRightHalf) continue;
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      text += harness::Utf8(cell.chars[i]);
    }
    if (cell.chars[0] == 0) text += ' ';
  }
  return text;
}

// Empty when the terminal got nothing but UTF-8 text, CSI sequences, BEL,
// and CR LF; otherwise what else came and where.
std::string StrayControl(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x1B) {
      std::size_t j = i + 1;
      if (j >= bytes.size() || bytes[j] != '[') return "ESC without CSI at " + std::to_string(i);
      ++j;
      while (j < bytes.size() && bytes[j] >= 0x20 && bytes[j] <= 0x3F) ++j;
      if (j >= bytes.size() || bytes[j] < 0x40 || bytes[j] > 0x7E) return "unfinished CSI at " + std::to_string(i);
      i = j + 1;
      continue;
    }
    if (b == 0x07 || b == '\r' || b == '\n' || (b >= 0x20 && b < 0x7F)) {
      ++i;
      continue;
    }
    if (b < 0x20 || b == 0x7F) return "control byte " + std::to_string(b) + " at " + std::to_string(i);
    // A UTF-8 character: C2 80-9F would be a C1 control.
    if (b == 0xC2 && i + 1 < bytes.size() && static_cast<unsigned char>(bytes[i + 1]) < 0xA0) {
      return "C1 control at " + std::to_string(i);
    }
    std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > bytes.size()) return "malformed UTF-8 at " + std::to_string(i);
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return "malformed UTF-8 at " + std::to_string(i);
    }
    i += length;
  }
  return {};
}

struct Utf8Demo : E2eTest {
  void SetUp() override { ASSERT_TRUE(StartDemo(pty, TestOptions(), {"--utf8"})); }

  void Enter(int times = 1) {
    for (int i = 0; i < times; ++i) TypeKey(pty, VTERM_KEY_ENTER);
  }
  bool Bells(unsigned long n) {
    return WaitFor(pty, [n](const Pty& p) { return p.bellCount == n; });
  }
  bool FieldShows(int row, int col, int length, const std::string& text) {
    return WaitFor(pty, [&](const Pty& p) { return CellsText(p, row, col, length) == text; }, 3000);
  }
  // Finishes with Ctrl-F10 and waits for the results page.
  void Finish() {
    TypeKey(pty, FunctionKey(10), VTERM_MOD_CTRL);
    ASSERT_TRUE(WaitForResults(pty)) << ScreenDump(pty);
  }
  std::string Result(int field) { return CellsText(pty, 4 + field, 13, 68); }
  void EndCleanly() {
    TypeText(pty, "x");
    ASSERT_TRUE(WaitExit(pty));
    EXPECT_TRUE(EndedWith(pty, "exit 0"));
    EXPECT_TRUE(TerminalRestored(pty));
    EXPECT_EQ(StrayControl(pty.log), "");
  }
};

std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

TEST_F(Utf8Demo, TheSamePageAndFields) {
  EXPECT_TRUE(ShowsScreen(pty, HelpPage(CreditTextShown(pty))));
  EXPECT_EQ(CursorRow(pty), 3);
  EXPECT_EQ(CursorCol(pty), 44);
}

TEST_F(Utf8Demo, NamesTypedIntoField2ComeBackExact) {
  TypeKey(pty, VTERM_KEY_DOWN);
  TypeText(pty, "José Łódź 東京");
  ASSERT_TRUE(FieldShows(5, 50, 25, "José Łódź 東京" + std::string(11, ' ')));
  EXPECT_EQ(CursorCol(pty), 50 + 14) << "the wide characters take two cells each";
  Finish();
  EXPECT_EQ(Trimmed(Result(2)), "José Łódź 東京");
  EXPECT_EQ(pty.bellCount, 0u);
  EndCleanly();
}

// A click on the second cell of a wide character, as the terminal reports
// it: the cursor lands on the character's first cell, and Del takes the
// whole character.
TEST_F(Utf8Demo, AClickOnAWideCharactersSecondCellLandsOnItsFirst) {
  TypeKey(pty, VTERM_KEY_DOWN);
  TypeText(pty, "東ab");
  ASSERT_TRUE(FieldShows(5, 50, 5, "東ab "));
  Click(pty, 5, 51);
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return CursorRow(p) == 5 && CursorCol(p) == 50; }))
      << "cursor at " << CursorRow(pty) << "," << CursorCol(pty);
  TypeKey(pty, VTERM_KEY_DEL);
  ASSERT_TRUE(FieldShows(5, 50, 5, "ab   "));
  Finish();
  EXPECT_EQ(Trimmed(Result(2)), "ab");
  EndCleanly();
}

TEST_F(Utf8Demo, ACombiningAcuteComposesWithTheLetterBefore) {
  TypeKey(pty, VTERM_KEY_DOWN);
  TypeText(pty, "Jose\xcc\x81");  // e, then U+0301
  ASSERT_TRUE(FieldShows(5, 50, 5, "José "));
  Finish();
  VTermScreenCell cell{};
  vterm_screen_get_cell(pty.screen, VTermPos{6 - 1, 13 + 3 - 1}, &cell);
  EXPECT_EQ(cell.chars[0], 0xE9u) << "stored and shown as U+00E9";
  EXPECT_EQ(cell.chars[1], 0u);
  EndCleanly();
}

TEST_F(Utf8Demo, AWideCharacterWithoutRoomRingsAndChangesNothing) {
  // Field 4 has six cells: with the cursor in the last, a wide character
  // has no room for its second half. Field 6 has one cell.
  TypeKey(pty, VTERM_KEY_DOWN);
  TypeKey(pty, VTERM_KEY_DOWN);
  TypeKey(pty, VTERM_KEY_DOWN);
  TypeText(pty, "ab東cd");
  ASSERT_TRUE(FieldShows(9, 45, 6, "ab東cd"));
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return CursorCol(p) == 50; }));
  TypeText(pty, "語");
  ASSERT_TRUE(Bells(1));
  TypeKey(pty, VTERM_KEY_DOWN);
  TypeKey(pty, VTERM_KEY_DOWN);
  TypeText(pty, "語");
  ASSERT_TRUE(Bells(2));
  WaitQuiet(pty, 100);
  EXPECT_EQ(CellsText(pty, 9, 45, 6), "ab東cd");
  EXPECT_EQ(CursorCol(pty), 25);
  EXPECT_EQ(CellsText(pty, 13, 25, 1), " ");
  Finish();
  EXPECT_EQ(Trimmed(Result(4)), "ab東cd");
  EXPECT_EQ(Trimmed(Result(6)), "");
  EndCleanly();
}

TEST_F(Utf8Demo, EditingKeysOverMixedTextKeepTextAndCellsAgreeing) {
  TypeKey(pty, VTERM_KEY_DOWN);
  TypeText(pty, "a東b京c");  // 7 cells
  ASSERT_TRUE(FieldShows(5, 50, 8, "a東b京c "));
  struct Step {
    const char* name;
    std::function<void()> keys;
    std::string shown;  // the field's first ten cells
    int col;            // the cursor afterwards
  };
  const Step steps[] = {
      {"Home", [&] { TypeKey(pty, VTERM_KEY_HOME); }, "a東b京c   ", 50},
      {"Right twice", [&] { TypeKey(pty, VTERM_KEY_RIGHT); TypeKey(pty, VTERM_KEY_RIGHT); },
       "a東b京c   ", 53},
      {"Left", [&] { TypeKey(pty, VTERM_KEY_LEFT); }, "a東b京c   ", 51},
      {"Del of a wide character", [&] { TypeKey(pty, VTERM_KEY_DEL); }, "ab京c     ", 51},
      {"End", [&] { TypeKey(pty, VTERM_KEY_END); }, "ab京c     ", 55},
      {"Backspace", [&] { TypeKey(pty, VTERM_KEY_BACKSPACE); }, "ab京      ", 54},
      {"Backspace over a wide one", [&] { TypeKey(pty, VTERM_KEY_BACKSPACE); }, "ab        ", 52},
      {"insert before", [&] { TypeKey(pty, VTERM_KEY_HOME); TypeKey(pty, VTERM_KEY_INS); TypeText(pty, "東"); },
       "東ab      ", 52},
      {"overwrite half a wide one", [&] { TypeKey(pty, VTERM_KEY_INS); TypeKey(pty, VTERM_KEY_HOME); TypeText(pty, "x"); },
       "x ab      ", 51},
  };
  for (const Step& step : steps) {
    step.keys();
    ASSERT_TRUE(FieldShows(5, 50, 10, step.shown)) << step.name << ":\n" << ScreenDump(pty);
    ASSERT_TRUE(WaitFor(pty, [&](const Pty& p) { return CursorCol(p) == step.col; }, 3000))
        << step.name << ": cursor at " << CursorCol(pty);
  }
  Finish();
  EXPECT_EQ(Trimmed(Result(2)), "x ab");
  EXPECT_EQ(pty.bellCount, 0u);
  EndCleanly();
}

TEST_F(Utf8Demo, HostilePasteIsFilteredAndNoControlReachesTheTerminal) {
  TypeKey(pty, VTERM_KEY_DOWN);
  // A C1 CSI, a bidi override, an ESC and a zero width joiner among letters.
  TypePaste(pty, "Ελ\xc2\x9b" "έν\xe2\x80\xae" "η\x1b[31m\xe2\x80\x8d!");
  ASSERT_TRUE(FieldShows(5, 50, 12, "Ελένη[31m!  "));
  ASSERT_TRUE(Bells(3)) << pty.bellCount;
  Finish();
  EXPECT_EQ(Trimmed(Result(2)), "Ελένη[31m!");
  EndCleanly();
}

TEST(Utf8DemoLocale, AnEightBitLocaleGetsAQuestionMarkPerCellAndNoByteAbove127) {
  Pty pty;
  PtyOptions options = TestOptions();
  options.extraEnv.push_back("LC_ALL=de_DE.ISO-8859-1");
  ASSERT_TRUE(StartDemo(pty, options, {"--utf8"}));
  TypeKey(pty, VTERM_KEY_DOWN);
  TypeBytes(pty, "Jos\xe9 \xbd");  // as a Latin-1 terminal types "José ½"
  ASSERT_TRUE(WaitForText(pty, 5, 50, "Jos? ? "));
  TypeKey(pty, FunctionKey(10), VTERM_MOD_CTRL);
  ASSERT_TRUE(WaitForResults(pty));
  TypeText(pty, "x");
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(EndedWith(pty, "exit 0"));
  EXPECT_EQ(StrayControl(pty.log), "");
  EXPECT_EQ(std::count_if(pty.log.begin(), pty.log.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }),
            0);
  ClosePty(pty);
}

TEST(Utf8DemoArguments, AnyOtherArgumentIsAUsageError) {
  for (const char* arg : {"--utf-8", "utf8", "-h"}) {
    Pty pty;
    PtyOptions options = TestOptions();
    options.captureStderr = true;
    std::string error;
    ASSERT_TRUE(StartProgram(pty, {MORVANE_DEMO, arg}, options, &error)) << error;
    ASSERT_TRUE(WaitExit(pty));
    EXPECT_TRUE(EndedWith(pty, "exit 2")) << arg;
    EXPECT_EQ(pty.capturedStderr, "usage: morvane-demo [--utf8]\n") << arg;
    EXPECT_EQ(pty.log.find('\x1b'), std::string::npos) << "nothing drawn";
    ClosePty(pty);
  }
}

}  // namespace
}  // namespace morvane::e2e
