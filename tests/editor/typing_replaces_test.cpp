// SPDX-License-Identifier: MIT
// FieldOptions::typingReplaces: the first character typed over a starting
// value replaces it, unless a key first moved or edited within the field;
// plain, hidden and template fields, in both text modes (characters
// beyond ASCII in utf8_editing_test.cpp).
#include "tests/editor/editor_fixture.h"

namespace morvane::fixture {
namespace {

using TypingReplaces = EditorTest;

// The five characters fill the whole field, so a tail left behind by plain overwriting shows at
// once. A caller that passes its own options loses the default ones, and must set typingReplaces
// again, as Secret does.
FieldDef Port(int row = 2, FieldOptions options = {.typingReplaces = true}) {
  return {row, 11, 5, AnyText, 0, "51820", std::move(options)};
}
FieldDef Secret(int row = 2) { return Port(row, {.hidden = true, .typingReplaces = true}); }

TEST_F(TypingReplaces, TheFirstCharacterReplacesTheText) {
  // The text goes on the first accepted character and not before: x rings in the digits field and
  // leaves 51820 alone, then 4 turns it into "4    ". Down and Up from an untouched field leave
  // the replacement pending, but once 44 is typed the same trip only brings the cursor back to the
  // first column, where 3 overwrites one 4. In the 99/99 template the slash survives; after Right,
  // 5 lands on the 2 and the cursor steps over the slash to offset 3.
  CheckCasesInBothModes({
      {"443 over 51820", {Port()}, Typed("443"), {"443  "}, 1, 3},
      {"Right, then 4: the text is edited", {Port()}, Join({{key::Right}, Typed("4")}), {"54820"}, 1, 2},
      {"hidden: 443 over the secret", {Secret()}, Typed("443"), {"443  "}, 1, 3, false, 0,
       EditResult::InputLost, {"***  "}},
      {"hidden: Right, then 4", {Secret()}, Join({{key::Right}, Typed("4")}), {"54820"}, 1, 2, false, 0,
       EditResult::InputLost, {"*****"}},
      {"finished: the text typed alone", {Port()}, Join({Typed("443"), {key::Enter}}), {"443"}, 1, 0, false, 0,
       EditResult::Finished},
      {"off, plain editing: 443 over 51820 keeps its tail",
       {{2, 11, 5, AnyText, 0, "51820"}}, Typed("443"), {"44320"}, 1, 3},
      {"a refused character changes nothing and keeps the option",
       {{2, 11, 5, DigitsSpace, 0, "51820", {.typingReplaces = true}}}, Typed("x4"), {"4    "}, 1, 1, false, 1},
      {"after the first character the rest is typed as ever", {Port()},
       Join({Typed("44"), {key::Down, key::Up}, Typed("3")}), {"34   "}, 1, 1},
      {"leaving the field untouched keeps the option for the next visit", {Port(2), Port(4)},
       Join({{key::Down, key::Up}, Typed("7"), {key::Enter}, Typed("8")}), {"7    ", "8    "}, 2, 1},
      {"template: the slots are replaced", {{2, 11, 5, AnyText, 0, "12/34", {.pattern = "99/99", .typingReplaces = true}}},
       Typed("5"), {"5 /  "}, 1, 1},
      {"template: Right, then 5", {{2, 11, 5, AnyText, 0, "12/34", {.pattern = "99/99", .typingReplaces = true}}},
       Join({{key::Right}, Typed("5")}), {"15/34"}, 1, 3},
      {"hidden template", {{2, 11, 5, AnyText, 0, "12/34", {.hidden = true, .pattern = "99/99", .typingReplaces = true}}},
       Typed("9"), {"9 /  "}, 1, 1, false, 0, EditResult::InputLost, {"* /  "}},
  });
}

// Each key that moves or edits within the field keeps the text: the 9
// typed after it edits at the cursor (replaced, the text would be "9").
TEST_F(TypingReplaces, KeysThatMoveOrEditKeepTheText) {
  // Keys with nowhere to go still count: Left, Home and Backspace in the first column change
  // nothing, yet the 9 then overwrites just the 5. Ctrl-F5 pastes back the copy Ctrl-F4 made, so
  // the text stays the same, but the paste counts as an edit and the copy alone does not.
  CheckCasesInBothModes({
      {"Right", {Port()}, {key::Right, "9"}, {"59820"}, 1, 2},
      {"Ctrl-D", {Port()}, {key::CtrlD, "9"}, {"59820"}, 1, 2},
      {"Left (in the first column)", {Port()}, {key::Left, "9"}, {"91820"}, 1, 1},
      {"Ctrl-S", {Port()}, {key::CtrlS, "9"}, {"91820"}, 1, 1},
      {"Home", {Port()}, {key::Home, "9"}, {"91820"}, 1, 1},
      {"End", {Port()}, {key::End, "9"}, {"51829"}, 1, 4},
      {"Ctrl-Home", {Port()}, {key::CtrlHome, "9"}, {"91820"}, 1, 1},
      {"Ctrl-End", {Port()}, {key::CtrlEnd, "9"}, {"51829"}, 1, 4},
      {"Del", {Port()}, {key::Del, "9"}, {"9820 "}, 1, 1},
      {"Backspace (in the first column)", {Port()}, {key::Backspace, "9"}, {"91820"}, 1, 1},
      {"Ins", {Port()}, {key::Ins, "9"}, {"95182"}, 1, 1, true},
      {"Ctrl-F3", {Port()}, {key::CtrlF3, "9", "8"}, {"98   "}, 1, 2},
      {"Ctrl-F5", {Port()}, {key::CtrlF4, key::CtrlF5, "9"}, {"91820"}, 1, 1},
      {"Ctrl-F4 alone moves and edits nothing", {Port()}, {key::CtrlF4, "9"}, {"9    "}, 1, 1},
      {"hidden: Del", {Secret()}, {key::Del, "9"}, {"9820 "}, 1, 1, false, 0, EditResult::InputLost, {"**** "}},
  });
}

TEST_F(TypingReplaces, AClickOnTheFieldKeepsTheText) {
  editorSettings.mouse = true;
  // The fields start at column 11, so a click at column 13 is offset 2, on the 8, and the 9 gives
  // 51920. Entering a field by Down leaves the replacement pending; entering it by a click does
  // not, because the click picks a cell.
  const KeyCase cases[] = {
      {"a click in the current field", {Port()}, {MouseClickKey(2, 13), "9"}, {"51920"}, 1, 3},
      {"a click into another field", {Port(2), Port(4)}, {MouseClickKey(4, 12), "9"}, {"51820", "59820"}, 2, 2},
  };
  for (const KeyCase& c : cases) CheckCase(c);
}

}  // namespace
}  // namespace morvane::fixture
