// SPDX-License-Identifier: MIT
// The command keys: moving inside a field and between fields, deleting,
// clearing, the insert toggle, finishing, and the keys that do nothing.
#include "tests/editor/editor_fixture.h"

namespace morvane::fixture {
namespace {

using CommandKeys = EditorTest;

// "abcde" fills this field, so its last column is offset 4 and an inserted or deleted character
// shows at once.
FieldDef Five(std::string text) { return {3, 11, 5, AnyText, 0, std::move(text)}; }
// Ten columns leave room for blanks on both sides of a short text, which separates the ends of the
// text from the ends of the field.
FieldDef Ten(std::string text) { return {20, 61, 10, AnyText, 0, std::move(text)}; }

// Ctrl-Home and Ctrl-End go to the edges of the field, Home and End to the edges of the text. For
// "  ab" in ten columns Home gives 2 and End gives 4, one past the b. A full field has no such
// place, so End stays on the last column, and in a blank field End goes to the last column as
// well.
TEST_F(CommandKeys, MovingInsideAField) {
  const KeyCase cases[] = {
      {"Right", {Five("abcde")}, {key::Right, key::Right}, {"abcde"}, 1, 2},
      {"Ctrl-D acts as Right", {Five("abcde")}, {key::CtrlD, key::CtrlD}, {"abcde"}, 1, 2},
      {"Right stops in the last column", {Five("abcde")}, {key::CtrlEnd, key::Right}, {"abcde"},
       1, 4},
      {"Left stops in the first column", {Five("abcde")}, {key::Left}, {"abcde"}, 1, 0},
      {"Left", {Five("abcde")}, {key::CtrlEnd, key::Left}, {"abcde"}, 1, 3},
      {"Ctrl-S acts as Left", {Five("abcde")}, {key::CtrlEnd, key::CtrlS}, {"abcde"}, 1, 3},
      {"Alt-R shares Ctrl-S's code: Left", {Five("abcde")}, {key::CtrlEnd, key::AltR},
       {"abcde"}, 1, 3},
      {"Ctrl-End, Ctrl-Home", {Five("ab")}, {key::CtrlEnd, key::CtrlHome}, {"ab   "}, 1, 0},
      {"Ctrl-End", {Five("ab")}, {key::CtrlEnd}, {"ab   "}, 1, 4},
      {"End in a blank field", {Five("")}, {key::End}, {"     "}, 1, 4},
      {"Home in a blank field", {Five("")}, {key::CtrlEnd, key::Home}, {"     "}, 1, 0},
      {"End after the last non-blank", {Ten("  ab")}, {key::End}, {"  ab      "}, 1, 4},
      {"Home on the first non-blank", {Ten("  ab")}, {key::CtrlEnd, key::Home}, {"  ab      "},
       1, 2},
      {"End in a full field", {Five("abcde")}, {key::End}, {"abcde"}, 1, 4},
      {"End with one blank left", {Five("abcd")}, {key::End}, {"abcd "}, 1, 4},
      {"Home in a full field", {Five("abcde")}, {key::CtrlEnd, key::Home}, {"abcde"}, 1, 0},
      {"Home on the last cell", {Five("    e")}, {key::Home}, {"    e"}, 1, 4},
      {"End on inner blanks", {Ten("a  b")}, {key::End}, {"a  b      "}, 1, 4},
  };
  for (const KeyCase& c : cases) CheckCase(c);
}

// Del closes the gap from the right, puts a blank in the last column and leaves the cursor in
// place. Backspace removes the character to the left and follows it: three of them from the last
// column of "abcde" give "abce", "abe" and "ae", with the cursor at 3, 2 and 1.
TEST_F(CommandKeys, DeletingAndClearing) {
  const KeyCase cases[] = {
      {"Del at offset 0", {Five("abcde")}, {key::Del}, {"bcde "}, 1, 0},
      {"Del in the middle", {Five("abcde")}, {key::Right, key::Right, key::Del}, {"abde "}, 1, 2},
      {"Del in the last column", {Five("abcde")}, {key::CtrlEnd, key::Del}, {"abcd "}, 1, 4},
      {"Del twice", {Five("abcde")}, {key::Del, key::Del}, {"cde  "}, 1, 0},
      {"Del in a field of length 1", {{1, 80, 1, AnyText, 0, "z"}}, {key::Del}, {" "}, 1, 0},
      {"Backspace in the first column does nothing", {Five("abcde")}, {key::Backspace},
       {"abcde"}, 1, 0},
      {"Backspace closes up", {Five("abcde")}, {key::Right, key::Right, key::Backspace},
       {"acde "}, 1, 1},
      {"Backspace in the last column", {Five("abcde")}, {key::CtrlEnd, key::Backspace},
       {"abce "}, 1, 3},
      {"Backspace three times", {Five("abcde")},
       {key::CtrlEnd, key::Backspace, key::Backspace, key::Backspace}, {"ae   "}, 1, 1},
      {"Backspace in insert mode", {Five("abcde")},
       {key::Ins, key::Right, key::Backspace}, {"bcde "}, 1, 0, true},
      {"Ctrl-F3 clears and goes to the first column", {Five("abcde")},
       {key::CtrlEnd, key::CtrlF3}, {"     "}, 1, 0},
      {"typing after Ctrl-F3", {Five("abcde")}, Join({{key::CtrlF3}, Typed("xy")}), {"xy   "},
       1, 2},
  };
  for (const KeyCase& c : cases) CheckCase(c);
}

// The text stays the same here, so the shape is the visible sign of the mode. CursorAt compares it
// through the flag after the offset, and the second Ins must bring the thin cursor back.
TEST_F(CommandKeys, InsToggleShowsInTheCursorShape) {
  const KeyCase cases[] = {
      {"Ins: half-cell cursor", {Five("abcde")}, {key::Ins}, {"abcde"}, 1, 0, true},
      {"Ins twice: thin cursor", {Five("abcde")}, {key::Ins, key::Ins}, {"abcde"}, 1, 0, false},
  };
  for (const KeyCase& c : cases) CheckCase(c);
}

TEST_F(CommandKeys, KeysWithoutAMeaningDoNothing) {
  // std::string(1, '\0') makes a key of one zero byte. Written as a plain literal it would turn
  // into the empty string, which is a separate entry in this list.
  const Keys ignored = {key::Tab,  key::ShiftTab,         key::F1,  key::F3, key::F10,
                        key::AltD, ExtendedKey(16),       "\x7f",   "\xc8",  "\x01",
                        "\x1a",    std::string(1, '\0'),  "",       ExtendedKey(133)};
  // Each key runs as its own case with a new table, so a failure names the key responsible. Two
  // Rights first place the cursor at offset 2, where a move to either side, an edit or a change of
  // field would show.
  for (const std::string& k : ignored) {
    CheckCase({"ignored key", {Five("abcde"), Ten("xyz")}, {key::Right, key::Right, k},
               {"abcde", "xyz       "}, 1, 2});
  }
}

// Fields 1 and 3 are one column longer than their texts and field 2 is full, so padded and
// stripped results can be told apart.
std::vector<FieldDef> ThreeFields() {
  return {{2, 5, 4, AnyText, 0, "aaa"}, {4, 5, 6, AnyText, 0, "bbbbbb"},
          {6, 40, 3, AnyText, 0, "cc"}};
}

// A move by Down, Up, Enter, PgUp or PgDn puts the cursor in the first column, even when there is
// no further field to go to: Right and then Up in field 1 ends at offset 0. Enter finishes in the
// last field, while Down stays there.
TEST_F(CommandKeys, MovingBetweenFields) {
  // While the editing has not been finished, the texts are padded to their field lengths.
  const std::vector<std::string> untouched = {"aaa ", "bbbbbb", "cc "};
  // A finished call hands the texts back without trailing blanks, although the cells on the screen
  // still match the padded form.
  const std::vector<std::string> cleaned = {"aaa", "bbbbbb", "cc"};
  // The last case shows how End and typing combine. "1" makes "1aa ", End then goes to offset 3,
  // and "9" fills that last column without moving the cursor, giving "1aa9".
  const KeyCase cases[] = {
      {"Down goes to the next field's first column", ThreeFields(), {key::Right, key::Down},
       untouched, 2, 0},
      {"Ctrl-X acts as Down", ThreeFields(), {key::CtrlX}, untouched, 2, 0},
      {"Alt-O shares Ctrl-X's code: Down", ThreeFields(), {key::AltO}, untouched, 2, 0},
      {"Down never finishes", ThreeFields(), {key::Down, key::Down, key::Down, key::Down},
       untouched, 3, 0},
      {"Up in field 1 stays", ThreeFields(), {key::Right, key::Up}, untouched, 1, 0},
      {"Up", ThreeFields(), {key::PgDn, key::Right, key::Up}, untouched, 2, 0},
      {"Ctrl-E acts as Up", ThreeFields(), {key::PgDn, key::CtrlE, key::CtrlE}, untouched, 1, 0},
      {"PgDn", ThreeFields(), {key::PgDn}, untouched, 3, 0},
      {"PgDn in the last field", ThreeFields(), {key::PgDn, key::Right, key::PgDn}, untouched,
       3, 0},
      {"PgUp", ThreeFields(), {key::Down, key::Down, key::Right, key::PgUp}, untouched, 1, 0},
      {"Enter moves on", ThreeFields(), {key::Enter, key::Enter}, untouched, 3, 0},
      {"Enter in the last field finishes", ThreeFields(), {key::Enter, key::Enter, key::Enter},
       cleaned, 3, 0, false, 0, EditResult::Finished},
      {"Ctrl-F10 finishes in field 1", ThreeFields(), {key::CtrlF10}, cleaned, 1, 0, false, 0,
       EditResult::Finished},
      {"Ctrl-F10 finishes in field 2", ThreeFields(), {key::Down, key::CtrlF10}, cleaned, 2, 0,
       false, 0, EditResult::Finished},
      {"Backspace stays in its field", ThreeFields(), {key::Down, key::Backspace}, untouched,
       2, 0},
      {"Left stays in its field", ThreeFields(), {key::Down, key::Left}, untouched, 2, 0},
      {"Right stays in its field", ThreeFields(), {key::Right, key::Right, key::Right, key::Right},
       untouched, 1, 3},
      {"insert mode is kept across fields", ThreeFields(), {key::Ins, key::Down, "X"},
       {"aaa ", "Xbbbbb", "cc "}, 2, 1, true},
      {"overwrite mode is kept across fields", ThreeFields(),
       {key::Ins, key::Down, key::Ins, key::Down, "X"}, {"aaa ", "bbbbbb", "Xc "}, 3, 1},
      {"edits in two fields", ThreeFields(),
       {"1", key::Down, key::Down, key::End, "3", key::PgUp, key::End, "9"},
       {"1aa9", "bbbbbb", "cc3"}, 1, 3},
  };
  for (const KeyCase& c : cases) CheckCase(c);
}

}  // namespace
}  // namespace morvane::fixture
