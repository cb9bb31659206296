// Field kinds: hidden, upper-case, read-only and template fields, each with
// the texts it returns, what its cells show, the cursor and the bells.
#include "tests/editor/editor_fixture.h"

#include "editor/editor_state.h"

namespace morvane::fixture {
namespace {

using FieldKinds = EditorTest;

FieldOptions Hidden() { return {.hidden = true}; }
FieldOptions Upper() { return {.upperCase = true}; }
FieldOptions ReadOnly() { return {.readOnly = true}; }
FieldOptions Pattern(std::string p) { return {.pattern = std::move(p)}; }

FieldSpec Secret(std::string text = "") { return {3, 11, 8, AnyText, 0, std::move(text), Hidden()}; }
FieldSpec Plain(int row, std::string text = "") { return {row, 11, 5, AnyText, 0, std::move(text)}; }
FieldSpec Date(std::string text = "") {
  return {5, 20, 10, AnyText, 0, std::move(text), Pattern("99/99/9999")};
}
FieldSpec Code(std::string text = "") {
  return {6, 20, 7, AnyText, 0, std::move(text), {.upperCase = true, .pattern = "AAA-999"}};
}

TEST_F(FieldKinds, HiddenFieldsShowMasksAndKeepTheirSecret) {
  const KeyCase cases[] = {
      {"typed characters show as masks", {Secret()}, Typed("s3cret"), {"s3cret  "}, 1, 6,
       false, 0, EditResult::InputLost, {"******  "}},
      {"a starting text is masked too", {Secret("pin")}, {}, {"pin     "}, 1, 0, false, 0,
       EditResult::InputLost, {"***     "}},
      {"inner blanks are masked, trailing ones not", {Secret()}, Typed("a b"), {"a b     "}, 1,
       3, false, 0, EditResult::InputLost, {"***     "}},
      {"Del and Backspace close up", {Secret("abcdef")},
       {key::Del, key::End, key::Backspace}, {"bcde    "}, 1, 4, false, 0,
       EditResult::InputLost, {"****    "}},
      {"insert mode pushes the text on", {Secret("abc")}, Join({{key::Ins}, Typed("XY")}),
       {"XYabc   "}, 1, 2, true, 0, EditResult::InputLost, {"*****   "}},
      {"finished, the text comes back as typed", {Secret()},
       Join({Typed("pa55 word"), {key::Enter}}), {"pa55 wod"}, 1, 0, false, 0,
       EditResult::Finished, {"********"}},
      {"Ctrl-F4 copies nothing and rings", {Secret("secret")}, {key::CtrlF4}, {"secret  "}, 1,
       0, false, 1, EditResult::InputLost, {"******  "}, ""},
      {"Ctrl-F5 into a hidden field works",
       {Plain(2, "open"), Secret("secret")}, {key::CtrlF4, key::Down, key::CtrlF5},
       {"open ", "open    "}, 2, 0, false, 0, EditResult::InputLost, {"open ", "****    "},
       "open "},
      {"Ctrl-F3 clears it", {Secret("secret")}, {key::CtrlF3}, {"        "}, 1, 0},
  };
  for (const KeyCase& c : cases) {
    CheckCase(c);
    // No cell of the whole screen shows a character of the secret.
    for (const Cell& cell : Screen().cells) {
      EXPECT_TRUE(cell.ch == ' ' || cell.ch == '*' || std::string("openOPEN ").find(static_cast<char>(cell.ch)) != std::string::npos)
          << c.name << ": a cell shows code " << static_cast<int>(cell.ch);
    }
  }
}

TEST_F(FieldKinds, TheMaskGlyphIsASetting) {
  editorSettings.maskGlyph = '\x07';  // code page 437's bullet
  FieldSpec f = Secret();
  FieldTable t = MakeTable({f});
  EXPECT_EQ(RunKeys(t, Typed("ab")), EditResult::InputLost);
  EXPECT_TRUE(FieldShows(f, "\x07\x07"));
}

TEST_F(FieldKinds, UpperCaseFieldsStoreCapitals) {
  const KeyCase cases[] = {
      {"typed letters", {{3, 11, 6, AnyText, 0, "", Upper()}}, Typed("ab-1z"), {"AB-1Z "}, 1, 5},
      {"the starting text stays as given", {{3, 11, 6, AnyText, 0, "abc", Upper()}}, Typed("x"),
       {"Xbc   "}, 1, 1},
      {"a paste", {Plain(2, "lower"), {3, 11, 6, AnyText, 0, "", Upper()}},
       {key::CtrlF4, key::Down, key::CtrlF5}, {"lower", "LOWER "}, 2, 0},
      {"the class sees the capital", {{3, 11, 4, 3, 0, "", Upper()}}, Typed("fg"), {"F   "}, 1,
       1, false, 1},
  };
  editorSettings.inputClasses[3] = [](char32_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  for (const KeyCase& c : cases) CheckCase(c);
}

TEST_F(FieldKinds, ReadOnlyFieldsAreNeverCurrent) {
  const FieldSpec shown{4, 11, 5, AnyText, 0, "fixed", ReadOnly()};
  const KeyCase cases[] = {
      {"the cursor starts in the first editable field", {shown, Plain(6)}, {}, {"fixed", "     "},
       2, 0},
      {"Down and Enter pass it by", {Plain(2), shown, Plain(6)}, {key::Down}, {"     ", "fixed", "     "},
       3, 0},
      {"Up passes it by", {Plain(2), shown, Plain(6)}, {key::Down, key::Up},
       {"     ", "fixed", "     "}, 1, 0},
      {"Enter passes it by", {Plain(2), shown, Plain(6)}, {key::Enter}, {"     ", "fixed", "     "},
       3, 0},
      {"PgDn stops at the last editable field", {Plain(2), Plain(6), shown}, {key::PgDn},
       {"     ", "     ", "fixed"}, 2, 0},
      {"PgUp stops at the first editable field", {shown, Plain(2), Plain(6)}, {key::PgDn, key::PgUp},
       {"fixed", "     ", "     "}, 2, 0},
      {"Enter in the last editable field finishes", {Plain(2, "a"), shown}, {key::Enter},
       {"a", "fixed"}, 1, 0, false, 0, EditResult::Finished},
      {"Up in the first editable field stays", {shown, Plain(6, "ab")}, {key::End, key::Up},
       {"fixed", "ab   "}, 2, 0},
      {"a template without a slot is read-only", {{4, 11, 3, AnyText, 0, "", Pattern("-/-")}, Plain(6)},
       {}, {"-/-", "     "}, 2, 0},
      {"a table of read-only fields finishes at once", {shown, {8, 2, 3, AnyText, 0, "ro ", ReadOnly()}},
       {"x"}, {"fixed", "ro"}, 1, 0, false, 0, EditResult::Finished, {"fixed", "ro "}},
  };
  for (const KeyCase& c : cases) CheckCase(c);
  EXPECT_EQ(PollKey(), "x") << "finishing at once reads no key";
}

TEST_F(FieldKinds, ReadOnlyFieldsHaveTheirOwnColours) {
  screenColors.readOnlyForeground = 8;
  screenColors.readOnlyBackground = 3;
  FieldTable t = MakeTable({{4, 11, 5, AnyText, 0, "fixed", ReadOnly()}, Plain(6)});
  EXPECT_EQ(RunKeys(t, {}), EditResult::InputLost);
  EXPECT_EQ(Screen().At(4, 11), (Cell{'f', 8, 3}));
  EXPECT_EQ(Screen().At(6, 11), (Cell{' ', kFieldFg, kFieldBg}));
}

TEST_F(FieldKinds, TemplatesActOnTheirSlotsOnly) {
  const std::string blankDate = "  /  /    ";
  const KeyCase cases[] = {
      {"typing skips the fixed characters", {Date()}, Typed("12052024"), {"12/05/2024"}, 1, 9},
      {"the cursor starts on the first slot", {{5, 20, 7, AnyText, 0, "", Pattern("(999)99")}},
       {}, {"(   )  "}, 1, 1},
      {"Right and Left step over fixed cells", {Date()}, {key::Right, key::Right, key::Right, key::Left},
       {blankDate}, 1, 3},
      {"a fixed character typed is refused", {Date()}, Typed("1/"), {"1 /  /    "}, 1, 1, false, 1},
      {"a letter in a digit slot is refused", {Date()}, Typed("x"), {blankDate}, 1, 0, false, 1},
      {"Backspace over a fixed cell", {Date("12/05/2024")}, {key::Right, key::Right, key::Backspace},
       {"10/52/024 "}, 1, 1},
      {"Del closes up across fixed cells", {Date("12/05/2024")}, {key::Del}, {"20/52/024 "}, 1, 0},
      {"insert pushes across fixed cells", {Date("12/05/2024")}, Join({{key::Ins}, Typed("3")}),
       {"31/20/5202"}, 1, 1, true},
      {"End after the last filled slot", {Date("12/0")}, {key::End}, {"12/0 /    "}, 1, 4},
      {"End in a blank template: the last slot", {Date()}, {key::End}, {blankDate}, 1, 9},
      {"Home on the first filled slot", {Date("  /05")}, {key::CtrlEnd, key::Home}, {"  /05/    "}, 1,
       3},
      {"Ctrl-Home, Ctrl-End: first and last slot", {Code()}, {key::CtrlEnd}, {"   -   "}, 1, 6},
      {"Ctrl-F3 keeps the fixed characters", {Date("12/05/2024")}, {key::End, key::CtrlF3},
       {blankDate}, 1, 0},
      {"a starting text gets the fixed characters", {Date("1234567890")}, {}, {"12/45/7890"}, 1, 0},
      {"finished untouched it comes back empty", {Date()}, {key::Enter}, {""}, 1, 0, false, 0,
       EditResult::Finished, {blankDate}},
      {"finished partly filled, trimmed", {Date()}, Join({Typed("0102"), {key::Enter}}), {"01/02/"},
       1, 0, false, 0, EditResult::Finished, {"01/02/    "}},
      {"letters and digits by slot, upper-cased", {Code()}, Typed("ab1c23"), {"ABC-23 "}, 1, 6, false,
       1},
      {"a Del that would put a digit in a letter slot is refused", {Code("ABC-123")}, {key::Del},
       {"ABC-123"}, 1, 0, false, 1},
  };
  for (const KeyCase& c : cases) CheckCase(c);
}

TEST_F(FieldKinds, PasteIntoATemplateFillsItsSlots) {
  const KeyCase cases[] = {
      {"a text of the same shape", {Plain(2, "31/12/1999"), Date()}, {key::CtrlF4, key::Down, key::CtrlF5},
       {"31/12/1999", "31/12/1999"}, 2, 0},
      {"the slots' characters alone", {Plain(2, "31121999"), Date()}, {key::CtrlF4, key::Down, key::CtrlF5},
       {"31121999  ", "31/12/1999"}, 2, 0},
      {"refused when a slot would not take it", {Plain(2, "abc"), Date("01/01/2000")},
       {key::CtrlF4, key::Down, key::CtrlF5}, {"abc       ", "01/01/2000"}, 2, 0, false, 1},
  };
  for (const KeyCase& c : cases) {
    KeyCase wide = c;
    wide.fields[0].length = 10;
    CheckCase(wide);
  }
}

}  // namespace
}  // namespace morvane::fixture
