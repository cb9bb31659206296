// SPDX-License-Identifier: MIT
// morvane-form's keys beside the editor's own: typing over a starting value
// replaces it (unless --keep), in plain and hidden fields; Tab and
// Shift-Tab move between fields; the key hint names both and Ctrl-F3.
#include "form_test_support.h"

#include <string>
#include <vector>

namespace morvane::e2e {
namespace {

const std::string kRight = "\x1b[C";
const std::string kShiftTab = "\x1b[Z";

TEST_F(FormTest, TypingOverAStartingValueReplacesIt) {
  struct Case {
    const char* what;
    std::vector<std::string> extra;
    std::string keys;
    const char* answer;
  } cases[] = {
      {"typed over", {}, "443", "443"},
      {"after a move within it", {}, kRight + "4", "54820"},
      {"hidden, typed over", {"--hidden", "port"}, "443", "443"},
      {"hidden, after a move within it", {"--hidden", "port"}, kRight + "4", "54820"},
      {"with --keep", {"--keep", "port"}, "443", "44320"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    std::vector<std::string> args = {"--field", "port", "5", "Port", "--value", "port", "51820"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    ASSERT_NO_FATAL_FAILURE(StartShown(args));
    TypeBytes(pty, c.keys + "\r");
    ASSERT_TRUE(WaitExit(pty)) << ScreenDump(pty);
    EXPECT_TRUE(EndedWith(pty, "exit 0")) << pty.capturedStderr;
    EXPECT_EQ(pty.capturedStdout, std::string("port='") + c.answer + "'\n");
  }

  Restart();
  std::string formFile = TempDir() + "/form.json";
  WriteFile(formFile, R"({"fields": [{"name": "port", "length": 5, "label": "Port", "value": "51820", "keep": true}]})");
  ASSERT_NO_FATAL_FAILURE(StartShown({"--form", formFile}));
  TypeBytes(pty, "443\r");
  ASSERT_TRUE(WaitExit(pty)) << ScreenDump(pty);
  EXPECT_EQ(pty.capturedStdout, "port='44320'\n") << "\"keep\": true in a form file";
}

// Tab goes to the next field, Shift-Tab to the one before; neither
// finishes the form; the hint says so, and names Ctrl-F3.
TEST_F(FormTest, TabAndShiftTabMoveBetweenFields) {
  ASSERT_NO_FATAL_FAILURE(StartShown({"--field", "a", "5", "A", "--field", "b", "5", "B", "--field", "c", "5", "C"}));
  std::string hint = RowText(pty, 25);
  EXPECT_NE(hint.find("(Shift-)Tab: move"), std::string::npos) << hint;
  EXPECT_NE(hint.find("Ctrl-F3: clear"), std::string::npos) << hint;
  EXPECT_EQ(CursorRow(pty), 3);
  struct Step {
    std::string keys;
    int row;  // where the cursor is after them
  } steps[] = {{"\t", 4}, {"2\t", 5}, {"3\t", 5}, {kShiftTab, 4}, {kShiftTab, 3}, {kShiftTab, 3}};
  for (const Step& s : steps) {
    TypeBytes(pty, s.keys);
    EXPECT_TRUE(WaitFor(pty, [&](const Pty& p) { return CursorRow(p) == s.row; }))
        << "after " << s.keys.size() << " bytes\n" << ScreenDump(pty);
    WaitQuiet(pty, 30);
  }
  TypeBytes(pty, "1" + kCtrlF10);
  ASSERT_TRUE(WaitExit(pty)) << ScreenDump(pty);
  EXPECT_TRUE(EndedWith(pty, "exit 0")) << pty.capturedStderr;
  EXPECT_EQ(pty.capturedStdout, "a='1'\nb='2'\nc='3'\n");
}

}  // namespace
}  // namespace morvane::e2e
