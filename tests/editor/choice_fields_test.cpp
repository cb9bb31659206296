// SPDX-License-Identifier: MIT
// Choice fields (FieldOptions::choices): the text is always one of the
// choices, stepped by Space, '+' and '-' or chosen by a first letter, in
// both text modes.
#include "tests/editor/editor_fixture.h"

#include <morvane/console.h>

namespace morvane::fixture {
namespace {

using ChoiceFields = EditorTest;

// A choice field: `length` is the widest choice's, as the editor makes it.
FieldDef Choice(std::vector<std::string> choices, std::string text = "", int length = 3, int row = 2) {
  // FieldShows compares exactly `length` cells, so a case whose widest choice is not three columns
  // must pass the width itself, as the colour cases do with 5 for "Green".
  return {row, 11, length, AnyText, 0, std::move(text), {.choices = std::move(choices)}};
}
// The two widths differ, so "No" has to appear with a blank after it in a field of three.
const std::vector<std::string> kYesNo = {"Yes", "No"};
// Green and Gray share a first letter while Red and Blue have theirs alone. From Red, the keys g,
// G, g go to Green, then Gray, then round to Green again.
const std::vector<std::string> kColours = {"Red", "Green", "Blue", "Gray"};
FieldDef Text(int row, std::string text = "") { return {row, 11, 5, AnyText, 0, std::move(text)}; }

// A starting text must match in case, so "no" falls back to "Yes", while a typed first letter
// matches in either case. For the doubled choice, two Spaces go from A to B and back to A; if the
// second A counted, they would end on B.
TEST_F(ChoiceFields, TheStartingTextChoosesAndTheKeysStep) {
  CheckCasesInBothModes({
      {"a starting text that is a choice chooses it", {Choice(kYesNo, "No")}, {}, {"No "}},
      {"trailing blanks aside", {Choice(kYesNo, "No   ")}, {}, {"No "}},
      {"any other text chooses the first", {Choice(kYesNo, "no")}, {}, {"Yes"}},
      {"an empty text too", {Choice(kYesNo)}, {}, {"Yes"}},
      {"Space steps forward, past the last to the first", {Choice(kYesNo)}, {" ", " "}, {"Yes"}},
      {"Space once", {Choice(kYesNo)}, {" "}, {"No "}},
      {"+ steps forward", {Choice(kColours, "", 5)}, {"+", "+"}, {"Blue "}},
      {"- steps back, from the first to the last", {Choice(kColours, "", 5)}, {"-"}, {"Gray "}},
      {"a first letter, either case", {Choice(kColours, "", 5)}, {"b"}, {"Blue "}},
      {"the same letter again: the next that starts with it", {Choice(kColours, "", 5)}, {"g", "G", "g"},
       {"Green"}},
      {"a letter no choice starts with rings", {Choice(kColours, "Blue", 5)}, {"x"}, {"Blue "}, 1, 0, false, 1},
      {"the current choice's own letter, none other: it stays", {Choice(kColours, "Blue", 5)}, {"B"},
       {"Blue "}},
      {"finished: the choice without its blanks", {Choice(kYesNo), Text(4)}, {" ", key::Enter, key::Enter},
       {"No", ""}, 1, 0, false, 0, EditResult::Finished},
      {"a choice given twice counts once", {Choice({"A", "A", "B"}, "", 1)}, {" ", " "}, {"A"}},
  });
}

// The cursor stays in the first column of a choice field and Ins leaves the cursor shape as it
// was. A paste must match a choice once trailing blanks are set aside: "No   " from a field of
// five chooses "No", while "Nope" rings and leaves "Yes". In the last case the cells are compared
// with the plain text, so a hidden or upper-cased "no" would fail.
TEST_F(ChoiceFields, EditingKeysNeitherMoveNorEdit) {
  CheckCasesInBothModes({
      {"cursor keys and Ins do nothing", {Choice(kYesNo, "No")},
       {key::Right, key::End, key::CtrlEnd, key::Left, key::Home, key::CtrlHome, key::CtrlD, key::Ins}, {"No "}},
      {"Del, Backspace and Ctrl-F3 ring", {Choice(kYesNo, "No")}, {key::Del, key::Backspace, key::CtrlF3},
       {"No "}, 1, 0, false, 3},
      {"Ctrl-F5 chooses a copied choice", {Text(2, "No"), Choice(kYesNo, "", 3, 4)},
       {key::CtrlF4, key::Down, key::CtrlF5}, {"No   ", "No "}, 2},
      {"Ctrl-F5 rings for a copied text that is no choice", {Text(2, "Nope"), Choice(kYesNo, "", 3, 4)},
       {key::CtrlF4, key::Down, key::CtrlF5}, {"Nope ", "Yes"}, 2, 0, false, 1},
      {"Ctrl-F4 copies the choice", {Choice(kYesNo, "No"), Text(4)}, {key::CtrlF4, key::Down, key::CtrlF5},
       {"No ", "No   "}, 2, 0, false, 0, EditResult::InputLost, {}, "No "},
      {"Up, Down and Enter move between fields", {Text(2), Choice(kYesNo, "", 3, 4), Text(6)},
       {key::Down, "n", key::Enter, "x", key::Up, " "}, {"     ", "Yes", "x    "}, 2},
      {"read-only: shown, passed by", {Text(2), {4, 11, 3, AnyText, 0, "No", {.readOnly = true, .choices = kYesNo}},
                                       Text(6)},
       {key::Down}, {"     ", "No ", "     "}, 3},
      {"the text kinds' options do not apply",
       {{2, 11, 3, DigitsSpace, 0, "", {.hidden = true, .upperCase = true, .typingReplaces = true,
                                         .choices = {"yes", "no"}}}},
       {"n"}, {"no "}},
  });
}

// The field is as wide as its longest choice, whatever the table's length.
TEST_F(ChoiceFields, TheFieldIsAsWideAsItsLongestChoice) {
  // One length is too small and one too large. Both must end as 5, the width of "Maybe".
  for (int given : {1, 12}) {
    SCOPED_TRACE(given);
    OpenHeadlessConsole();
    FieldTable t = MakeTable({{2, 11, given, AnyText, 0, "", {.choices = {"No", "Maybe", "Yes"}}}});
    // The empty text starts on "No", so two Spaces pass "Maybe" and stop on "Yes".
    EXPECT_EQ(RunKeys(t, {" ", " "}), EditResult::InputLost);
    EXPECT_EQ(t.item[1], "Yes  ");
    // This field definition lends FieldShows just its place, row 2 and column 11, and the expected
    // width; its empty list of choices plays no part.
    EXPECT_TRUE(FieldShows(Choice({}, "", 5), "Yes  "));
    // Five columns from column 11 end at 15, so column 16 is the first one outside the field.
    const Cell& after = Screen().At(2, 16);
    EXPECT_NE(int{after.fg} * 16 + after.bg, kFieldFg * 16 + kFieldBg) << "the cell after the field";
  }
  // Within the screen's edge.
  OpenHeadlessConsole();
  // From column 78 there is room for three columns, 78 to 80, so "Long" is stored as "Lon".
  FieldTable t = MakeTable({{2, 78, 1, AnyText, 0, "", {.choices = {"Short", "Long"}}}});
  EXPECT_EQ(RunKeys(t, {"l"}), EditResult::InputLost);
  EXPECT_EQ(t.item[1], "Lon");
  // Choices the edge cuts to one text are one choice.
  OpenHeadlessConsole();
  // Two columns are left here. "Short" and "Sheep" both become "Sh", so a single Space must go
  // straight to "Ta".
  t = MakeTable({{2, 79, 1, AnyText, 0, "", {.choices = {"Short", "Sheep", "Tall"}}}});
  EXPECT_EQ(RunKeys(t, {" "}), EditResult::InputLost);
  EXPECT_EQ(t.item[1], "Ta");
}

// The leave check and hooks see the choice; a text a hook sets is taken as
// a starting text is.
TEST_F(ChoiceFields, HooksSeeAndSetTheChoice) {
  std::vector<std::string> left;
  // This check and the hook below hold references to locals of the test. TearDown puts
  // editorSettings back to its defaults, so neither stays installed for the next test.
  editorSettings.leaveCheck = [&](int, std::string_view text) {
    left.emplace_back(text);
    return true;
  };
  // The hook is set before the table exists, so it reaches the table through this pointer, which
  // must be filled in before RunKeys moves to field 2.
  FieldTable* table = nullptr;
  // Both branches change field 1 after the cursor has left it, so the new text has to be matched
  // to a choice and redrawn although that field is no longer current.
  editorSettings.enterHook = [&](int field) {
    if (field == 2) table->item[1] = "No";
    if (field == 3) table->item[1] = "nonsense";
  };
  FieldTable t = MakeTable({Choice(kYesNo), Text(4), Text(6)});
  table = &t;
  EXPECT_EQ(RunKeys(t, {key::Down}), EditResult::InputLost);
  // One move gives one call of the check, and it sees the choice made from the empty starting
  // text, not the "No" that the hook sets afterwards.
  EXPECT_EQ(left, std::vector<std::string>{"Yes"});
  EXPECT_EQ(t.item[1], "No ");  // the hook's "No", padded
  EXPECT_TRUE(FieldShows(Choice(kYesNo), "No "));
  OpenHeadlessConsole();
  // The assignment reuses the same object, so `table` still points to it. Starting from "No" means
  // that the "Yes" below can come from the hook's "nonsense" in field 3 and not from the starting
  // text.
  t = MakeTable({Choice(kYesNo, "No"), Text(4), Text(6)});
  EXPECT_EQ(RunKeys(t, {key::Down, key::Down}), EditResult::InputLost);
  EXPECT_EQ(t.item[1], "Yes");  // no choice: the first
}

TEST_F(ChoiceFields, ChoicesBeyondAsciiInTheUtf8Mode) {
  SetTextMode(TextMode::Utf8);
  OpenHeadlessConsole();
  // Widths in cells; a first letter beyond ASCII, either case; a starting
  // text composed before it is compared.
  FieldTable t = MakeTable({{2, 11, 1, AnyText, 0, "U\u0308ber", {.choices = {"東京", "Paris", "Über", "über"}}}});
  EXPECT_EQ(RunKeys(t, {}), EditResult::InputLost);
  EXPECT_EQ(t.item[1], "Über ");
  OpenHeadlessConsole();
  // The table keeps "Über " from the run before, and that is the starting text here. Typing ü
  // therefore goes on to the next choice with that letter, "über".
  EXPECT_EQ(RunKeys(t, {"\u00fc"}), EditResult::InputLost);
  EXPECT_EQ(t.item[1], "über ");
  OpenHeadlessConsole();
  // From "über " the capital Ü leads back to "Über", and the second key picks the choice that
  // starts with that character.
  EXPECT_EQ(RunKeys(t, {"\u00dc", "\u6771"}), EditResult::InputLost);
  EXPECT_EQ(t.item[1], "東京 ");
  EXPECT_EQ(Screen().RowText(2, 11, 5), "東京 ");
  EXPECT_EQ(Screen().bellCount, 0u);
  // TearDown does not set the text mode, so the test has to put it back itself or later tests
  // would start in UTF-8.
  SetTextMode(TextMode::PcCodePage);
}

}  // namespace
}  // namespace morvane::fixture
