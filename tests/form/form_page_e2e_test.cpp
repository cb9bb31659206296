// SPDX-License-Identifier: MIT
// morvane-form's page end to end: the key hint kept in view, the --text
// paragraph, each field's --help, messages that wrap, and long labels
// above their fields.
#include "form_fixture.h"

#include <string>

namespace morvane::e2e {
namespace {

using FormPage = FormScriptTest;

constexpr int kMessageFg = 15;  // a refusal: white on red
constexpr int kMessageBg = 4;

// At 80x24, with texts and a field placed by row, the key hint stays on the
// terminal's last row, and the row above shows the current field's help,
// a refusal in its place until the next key.
TEST_F(FormPage, TheHintAndTheHelpStayInViewAtEightyByTwentyFour) {
  ASSERT_NO_FATAL_FAILURE(StartShown({"--title", "Server", "--label", "20", "2", "Both are needed", "--field",
                                      "host", "20", "Host", "--help", "host", "The machine to reach", "--field",
                                      "port", "5", "Port", "--at", "port", "10", "40", "--help", "port",
                                      "From 1 to 65535", "--match", "port", "^[0-9]+$", "Digits only"},
                                     24, 24));
  EXPECT_TRUE(WaitForText(pty, 23, 3, "The machine to reach")) << ScreenDump(pty);
  TypeBytes(pty, "web\r");
  ASSERT_TRUE(WaitForText(pty, 23, 3, "From 1 to 65535   ")) << "the other field's help, the first's gone\n"
                                                              << ScreenDump(pty);
  EXPECT_EQ(CursorRow(pty), 10);
  TypeBytes(pty, "x");
  TypeKey(pty, VTERM_KEY_UP);
  ASSERT_TRUE(WaitForText(pty, 23, 3, "Digits only")) << ScreenDump(pty);
  EXPECT_TRUE(ShowsText(pty, 23, 2, " Digits only ", kMessageFg, kMessageBg));
  EXPECT_TRUE(WaitForText(pty, 24, 1, "Enter: next field"));
  TypeKey(pty, VTERM_KEY_BACKSPACE);
  ASSERT_TRUE(WaitForText(pty, 23, 3, "From 1 to 65535")) << "the help is back\n" << ScreenDump(pty);
  ASSERT_NO_FATAL_FAILURE(FinishWith("80" + kCtrlF10, "host='web'\nport='80'\n"));
}

// --text: under the title, wrapped to the page, "\n" breaking a line; the
// fields follow it after a blank row. The form file says the same.
TEST_F(FormPage, TheTextIsAParagraphUnderTheTitle) {
  std::string sentence;
  for (int i = 0; i < 12; ++i) sentence += "The form asks ";  // 168 cells: three rows
  ASSERT_NO_FATAL_FAILURE(StartShown({"--title", "Network", "--text", "Give the address.\\n" + sentence,
                                      "--field", "ip", "15", "Address"}));
  EXPECT_EQ(RowText(pty, 3, 2, 20), "Give the address.   ");
  EXPECT_EQ(RowText(pty, 4, 2, 78), "The form asks The form asks The form asks The form asks The form asks The form");
  EXPECT_EQ(RowText(pty, 5, 2, 78), "asks The form asks The form asks The form asks The form asks The form asks The");
  EXPECT_EQ(RowText(pty, 6, 2, 11), "form asks  ");
  EXPECT_EQ(RowText(pty, 7, 1), std::string(80, ' ')) << "a blank row\n" << ScreenDump(pty);
  EXPECT_EQ(RowText(pty, 8, 2, 7), "Address");
  ASSERT_NO_FATAL_FAILURE(FinishWith("10.0.0.1\r", "ip='10.0.0.1'\n"));
}

// A message longer than its line wraps onto the free rows above it: two
// rows for one that needs two, three with an ellipsis for one that needs
// more; the next key takes every row of it down.
TEST_F(FormPage, ALongMessageWrapsOntoUpToThreeRows) {
  auto words = [](int from, int to) {
    std::string text;
    for (int i = from; i < to; ++i) text += (i > from ? " word" : "word") + std::to_string(1000 + i);
    return text;
  };
  // Eight cells a word and a blank between: eight words a row of 76 cells.
  struct Case {
    int words;
    std::vector<std::pair<int, std::string>> rows;
  } cases[] = {
      {10, {{23, words(0, 8)}, {24, words(8, 10)}}},
      {30, {{22, words(0, 8)}, {23, words(8, 16)}, {24, words(16, 24) + "\xE2\x80\xA6"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    Restart();
    ASSERT_NO_FATAL_FAILURE(StartShown({"--field", "a", "10", "A", "--field", "b", "10", "B", "--check", "a",
                                        "grep -qx ok || { echo '" + words(0, c.words) + "'; exit 1; }"}));
    TypeBytes(pty, "no\r");
    for (const auto& [row, text] : c.rows) {
      ASSERT_TRUE(WaitForText(pty, row, 3, text)) << ScreenDump(pty);
    }
    EXPECT_EQ(RowText(pty, c.rows.front().first - 1, 1), std::string(80, ' ')) << "no more rows";
    EXPECT_TRUE(WaitForText(pty, 25, 1, "Enter: next field"));
    EXPECT_EQ(CursorRow(pty), 3) << "the user stays in the field";
    TypeKey(pty, VTERM_KEY_HOME);
    for (const auto& [row, text] : c.rows) {
      ASSERT_TRUE(WaitForText(pty, row, 1, std::string(80, ' '))) << ScreenDump(pty);
    }
    ASSERT_NO_FATAL_FAILURE(FinishWith("ok" + kCtrlF10, "a='ok'\nb=''\n"));
  }
}

// A label that would push a field past column 80 puts every laid-out label
// on the row above its field, at the left margin; only a label wider than
// the page is refused, and said so.
TEST_F(FormPage, LongLabelsGoAboveTheirFields) {
  ASSERT_NO_FATAL_FAILURE(StartShown({"--field", "name", "20", "Name", "--field", "notes", "60",
                                      "Anything else we should know about you"}));
  EXPECT_EQ(RowText(pty, 3, 1, 6), " Name ");
  EXPECT_EQ(CursorRow(pty), 4);
  EXPECT_EQ(CursorCol(pty), 2);
  EXPECT_EQ(RowText(pty, 5, 2, 38), "Anything else we should know about you");
  TypeBytes(pty, "Ann\r");
  ASSERT_TRUE(WaitFor(pty, [](const Pty& p) { return CursorRow(p) == 6; })) << ScreenDump(pty);
  EXPECT_EQ(CursorCol(pty), 2);
  ASSERT_NO_FATAL_FAILURE(FinishWith("none\r", "name='Ann'\nnotes='none'\n"));

  Restart();
  ASSERT_NO_FATAL_FAILURE(StartForm({"--field", "a", "60", std::string(81, 'L')}, ScriptOptions()));
  ASSERT_TRUE(WaitExit(pty));
  EXPECT_TRUE(EndedWith(pty, "exit 2"));
  EXPECT_EQ(pty.capturedStderr, "morvane-form: field \"a\": its label is 81 cells wide, wider than the page (80)\n");
  EXPECT_EQ(pty.log, "") << "nothing drawn";
}

}  // namespace
}  // namespace morvane::e2e
