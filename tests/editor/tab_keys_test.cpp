// SPDX-License-Identifier: MIT
// Tab and Shift-Tab as Down and Up between fields, where the host turns
// editorSettings.tabMovesBetweenFields on: PC key strings and the bytes a
// terminal sends, in both text modes.
#include "tests/editor/editor_fixture.h"

namespace morvane::fixture {
namespace {

using TabKeys = EditorTest;

FieldDef At(int row, std::string text = "") { return {row, 11, 5, AnyText, 0, std::move(text)}; }
const FieldDef kFixed{4, 11, 5, AnyText, 0, "fixed", {.readOnly = true}};
const std::string kCtrlO = "\x0f";

TEST_F(TabKeys, TabAndShiftTabMoveBetweenFields) {
  const KeyCase cases[] = {
      {"Tab: the next field's first column", {At(2), At(6)}, Join({Typed("ab"), {key::Tab}}),
       {"ab   ", "     "}, 2, 0},
      {"Shift-Tab: the previous field", {At(2), At(6)}, {key::Tab, key::ShiftTab},
       {"     ", "     "}, 1, 0},
      {"Tab passes a read-only field by", {At(2), kFixed, At(6)}, {key::Tab},
       {"     ", "fixed", "     "}, 3, 0},
      {"Tab in the last field stays there and does not finish", {At(2, "a"), At(6)},
       {key::Tab, key::Tab}, {"a    ", "     "}, 2, 0},
      {"Shift-Tab in the first field stays there", {At(2), At(6)},
       {key::CtrlEnd, key::ShiftTab}, {"     ", "     "}, 1, 0},
      {"Ctrl-O (an ordinary 15) does nothing", {At(2), At(6)}, {key::Tab, kCtrlO},
       {"     ", "     "}, 2, 0},
      {"the insert mode stays", {At(2), At(6)}, {key::Ins, key::Tab}, {"     ", "     "}, 2, 0,
       true},
      {"Enter still finishes in the last field", {At(2, "a"), At(6, "b")},
       {key::Tab, key::Enter}, {"a", "b"}, 1, 0, false, 0, EditResult::Finished},
  };
  editorSettings.tabMovesBetweenFields = true;
  for (const KeyCase& c : cases) CheckCase(c);
}

TEST_F(TabKeys, OffTheyDoNothing) {
  const KeyCase c = {"off", {At(2), At(6)}, Join({Typed("a"), {key::Tab, key::ShiftTab, kCtrlO}}),
                     {"a    ", "     "}, 1, 1};
  CheckCase(c);
}

TEST_F(TabKeys, TheLeaveCheckRunsAsForDown) {
  editorSettings.tabMovesBetweenFields = true;
  std::vector<int> checked;
  editorSettings.leaveCheck = [&](int field, std::string_view text) {
    checked.push_back(field);
    return !text.empty();
  };
  FieldTable t = MakeTable({At(2), At(6, "b")});
  EXPECT_EQ(RunKeys(t, {key::Tab, "x", key::Tab, key::ShiftTab}), EditResult::InputLost);
  EXPECT_EQ(checked, (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(Screen().bellCount, 1u);  // the refused Tab
  EXPECT_TRUE(CursorAt(At(2), 0));
  EXPECT_EQ(t.item[1], "x    ");
}

// What a terminal sends: HT for Tab, CSI Z for Shift-Tab, and Ctrl-O's
// byte 15, which must not act as Shift-Tab.
TEST_F(TabKeys, TerminalBytesInBothTextModes) {
  for (TextMode mode : {TextMode::PcCodePage, TextMode::Utf8}) {
    SCOPED_TRACE(mode == TextMode::Utf8 ? "UTF-8" : "PC");
    SetTextMode(mode);
    OpenHeadlessConsole();
    editorSettings.tabMovesBetweenFields = true;
    FieldTable t = MakeTable({At(2), At(4), At(6)});
    FeedKeyBytes("a\tb\tc\x1b[Z\x0f" "d");
    EXPECT_EQ(EditFields(t), EditResult::InputLost);
    EXPECT_EQ(t.item[1], "a    ");
    EXPECT_EQ(t.item[2], "d    ");  // back in its first column: d over b
    EXPECT_EQ(t.item[3], "c    ");
    EXPECT_TRUE(CursorAt(At(4), 1));
    EXPECT_EQ(Screen().bellCount, 0u);
  }
  SetTextMode(TextMode::PcCodePage);
}

}  // namespace
}  // namespace morvane::fixture
