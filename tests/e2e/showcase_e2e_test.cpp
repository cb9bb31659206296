// SPDX-License-Identifier: MIT
// The sign-up card example end to end: the built program on an 80x25
// pseudo-terminal, typed at as an xterm types, read back through libvterm.
// A hidden password never reaches the terminal: not on its screen, not in
// any byte the program wrote.
#include "e2e_support.h"

namespace morvane::e2e {
namespace {

// The card's colours: yellow on blue for the page, black on light grey for
// the fields, dark grey on light grey for the read-only one.
constexpr int kPageFg = 14, kPageBg = 1;
constexpr int kFieldFg = 0, kFieldBg = 7;
constexpr int kFieldCol = 18;
constexpr int kHelpRow = 21, kMessageRow = 22;

// Characters that appear nowhere on the card, so that any of them in the
// terminal's bytes or cells can only have come from the password.
const std::string kSecret = "QzW%VZ";

struct ShowcaseTest : E2eTest {
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start(MORVANE_SHOWCASE));
    ASSERT_TRUE(WaitForCursor(5, kFieldCol)) << ScreenDump(pty);
    ASSERT_TRUE(WaitForText(pty, kHelpRow, 4, "Your name as it should appear on the card (required)"));
  }

  bool WaitForCursor(int row, int col) {
    return WaitFor(pty, [=](const Pty& p) { return p.cursorVisible && CursorRow(p) == row && CursorCol(p) == col; });
  }
};

TEST_F(ShowcaseTest, ASessionThroughEveryKindOfField) {
  EXPECT_TRUE(ShowsText(pty, 2, 4, "Sign-up card", kPageFg, kPageBg));
  EXPECT_TRUE(ShowsText(pty, 9, kFieldCol, "   -   ", kFieldFg, kFieldBg)) << "the code's template";
  EXPECT_TRUE(ShowsText(pty, 11, kFieldCol, "  /  /    ", kFieldFg, kFieldBg)) << "the date's template";
  EXPECT_TRUE(ShowsText(pty, 15, kFieldCol, "M-004217", 8, kFieldBg)) << "read-only, in its colours";

  // The name is required: Enter rings, says why, and stays.
  TypeKey(pty, VTERM_KEY_ENTER);
  ASSERT_TRUE(WaitForText(pty, kMessageRow, 4, "Please give your name."));
  EXPECT_TRUE(ShowsText(pty, kMessageRow, 4, "Please give your name.", 14, 4));
  EXPECT_TRUE(WaitFor(pty, [](const Pty& p) { return p.bellCount == 1; }));
  EXPECT_TRUE(WaitForCursor(5, kFieldCol));

  TypeText(pty, "Ada Lovelace");
  TypeKey(pty, VTERM_KEY_ENTER);
  ASSERT_TRUE(WaitForText(pty, kHelpRow, 4, "At least 6 characters; it is never shown"));
  EXPECT_EQ(RowText(pty, kMessageRow).find_first_not_of(' '), std::string::npos) << "the message is gone";

  // The password: masks only.
  TypeText(pty, kSecret);
  ASSERT_TRUE(WaitForText(pty, 7, kFieldCol, "******"));
  EXPECT_TRUE(ShowsText(pty, 7, kFieldCol, std::string(6, '*') + std::string(10, ' '), kFieldFg, kFieldBg));
  TypeKey(pty, FunctionKey(4), VTERM_MOD_CTRL);  // copy: refused in a hidden field
  EXPECT_TRUE(WaitFor(pty, [](const Pty& p) { return p.bellCount == 2; }));
  TypeKey(pty, VTERM_KEY_ENTER);

  // The member code: capitals, letters and digits by slot.
  ASSERT_TRUE(WaitForCursor(9, kFieldCol));
  TypeText(pty, "ab1c123");
  ASSERT_TRUE(WaitForText(pty, 9, kFieldCol, "ABC-123"));
  EXPECT_TRUE(WaitFor(pty, [](const Pty& p) { return p.bellCount == 3; })) << "the digit in a letter slot";
  TypeKey(pty, VTERM_KEY_ENTER);

  // The date skips its fixed characters.
  ASSERT_TRUE(WaitForCursor(11, kFieldCol));
  TypeText(pty, "10121815");
  ASSERT_TRUE(WaitForText(pty, 11, kFieldCol, "10/12/1815"));
  EXPECT_EQ(CursorCol(pty), kFieldCol + 9);
  TypeKey(pty, VTERM_KEY_ENTER);

  // The invitation key: the card's own class, hexadecimal digits.
  ASSERT_TRUE(WaitForText(pty, kHelpRow, 4, "The hexadecimal key of your invitation"));
  TypeText(pty, "1f0ga");
  ASSERT_TRUE(WaitForText(pty, 13, kFieldCol, "1F0A"));
  EXPECT_TRUE(WaitFor(pty, [](const Pty& p) { return p.bellCount == 4; }));

  // Enter in the last field the user may edit (the member number is
  // read-only) finishes; the card is printed.
  TypeKey(pty, VTERM_KEY_ENTER);
  ASSERT_TRUE(WaitExit(pty)) << ScreenDump(pty);
  EXPECT_TRUE(EndedWith(pty, "exit 0"));
  EXPECT_TRUE(TerminalRestored(pty));
  std::string dump = ScreenDump(pty);
  for (const char* line : {"result: finished", "Name: [Ada Lovelace]", "Password: (6 characters)",
                           "Member code: [ABC-123]", "Born: [10/12/1815]", "Invitation: [1F0A]",
                           "Member no.: [M-004217]"}) {
    EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
  }

  // Not one character of the password in any byte the program wrote.
  for (char c : kSecret) {
    EXPECT_EQ(pty.log.find(c), std::string::npos) << "'" << c << "' in the byte log";
  }
}

TEST_F(ShowcaseTest, FinishingStopsAtTheFirstFieldThatFails) {
  // PgDn from the name passes the password by, never checked yet.
  TypeText(pty, "Bob");
  TypeKey(pty, VTERM_KEY_PAGEDOWN);
  ASSERT_TRUE(WaitForCursor(13, kFieldCol));
  TypeKey(pty, FunctionKey(10), VTERM_MOD_CTRL);
  ASSERT_TRUE(WaitForText(pty, kMessageRow, 4, "The password needs at least 6 characters."));
  EXPECT_TRUE(WaitForCursor(7, kFieldCol)) << "the password is current";
  EXPECT_TRUE(WaitForText(pty, kHelpRow, 4, "At least 6 characters; it is never shown"));
  EXPECT_TRUE(WaitFor(pty, [](const Pty& p) { return p.bellCount == 1; }));

  // Too short still: leaving is refused, the message stays.
  TypeText(pty, "abc");
  TypeKey(pty, VTERM_KEY_DOWN);
  EXPECT_TRUE(WaitFor(pty, [](const Pty& p) { return p.bellCount == 2; }));
  EXPECT_TRUE(WaitForCursor(7, kFieldCol + 3));
  EXPECT_TRUE(ShowsText(pty, kMessageRow, 4, "The password needs at least 6 characters.", 14, 4));

  // Esc is never checked.
  TypeKey(pty, VTERM_KEY_ESCAPE);
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(EndedWith(pty, "exit 0"));
  EXPECT_TRUE(TerminalRestored(pty));
  EXPECT_NE(ScreenDump(pty).find("result: cancelled"), std::string::npos);
}

}  // namespace
}  // namespace morvane::e2e
