// SPDX-License-Identifier: MIT
// Field kinds: hidden, upper-case, read-only and template fields, each with
// the texts it returns, what its cells show, the cursor and the bells.
#include "tests/editor/editor_fixture.h"

#include "editor/editor_state.h"

namespace morvane::fixture {
namespace {

using FieldKinds = EditorTest;

// Designated initialisers set one flag and leave the other options at their defaults, so a field
// built with one of these helpers differs from an ordinary one in a single respect.
FieldOptions Hidden() { return {.hidden = true}; }
FieldOptions Upper() { return {.upperCase = true}; }
FieldOptions ReadOnly() { return {.readOnly = true}; }
FieldOptions Pattern(std::string p) { return {.pattern = std::move(p)}; }

// The positional values are row, column, length, input class, Esc lock, starting text and options.
// Eight cells leave a blank tail behind most of the texts used here, so a mask drawn too far would
// show.
FieldDef Secret(std::string text = "") { return {3, 11, 8, AnyText, 0, std::move(text), Hidden()}; }
// Only the row varies, so several of these can stack in one table without overlapping. Five cells
// are too few for a date; the paste test widens the field for that reason.
FieldDef Plain(int row, std::string text = "") { return {row, 11, 5, AnyText, 0, std::move(text)}; }
// The length equals the pattern's ten characters, so no cell lies beyond the template. The slots
// are offsets 0, 1, 3, 4 and 6 to 9, the slashes stand at 2 and 5, and the cursor offsets expected
// below count both.
FieldDef Date(std::string text = "") {
  return {5, 20, 10, AnyText, 0, std::move(text), Pattern("99/99/9999")};
}
// Letter slots are offsets 0 to 2, the hyphen is 3, digit slots are 4 to 6. Typing "ab1c23" stores
// A and B, rings for the 1 in a letter slot, stores C, steps over the hyphen and stores 2 and 3,
// which leaves the cursor on 6.
FieldDef Code(std::string text = "") {
  return {6, 20, 7, AnyText, 0, std::move(text), {.upperCase = true, .pattern = "AAA-999"}};
}

TEST_F(FieldKinds, HiddenFieldsShowMasksAndKeepTheirSecret) {
  // After the name, fields and keys come the expected texts, the current field counted from 1, the
  // cursor's offset counted from 0, insert mode, bells, result, the cells shown and the clipboard;
  // trailing ones may be left off. In the "pa55 word" case nine characters meet eight cells: the
  // cursor stays on the last cell, so the d overwrites the r and "pa55 wod" comes back.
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
    // The screen must still hold the case's final state when this returns, because the loop below
    // reads it.
    CheckCase(c);
    // No cell of the whole screen shows a character of the secret.
    for (const Cell& cell : Screen().cells) {
      // The letters of "open" are let through because the Ctrl-F5 case also has a plain field
      // holding that word. The streamed text names the case, as one failing cell would not tell
      // which case drew it.
      EXPECT_TRUE(cell.ch == ' ' || cell.ch == '*' || std::string("openOPEN ").find(static_cast<char>(cell.ch)) != std::string::npos)
          << c.name << ": a cell shows code " << static_cast<int>(cell.ch);
    }
  }
}

TEST_F(FieldKinds, TheMaskGlyphIsASetting) {
  editorSettings.maskGlyph = '\x07';  // code page 437's bullet
  FieldDef f = Secret();
  FieldTable t = MakeTable({f});
  EXPECT_EQ(RunKeys(t, Typed("ab")), EditResult::InputLost);
  EXPECT_TRUE(FieldShows(f, "\x07\x07"));
}

// A code page 437 code in the PC mode, a code point in the UTF-8 mode; the
// codes of controls show as their PC glyphs, and a char keeps the meaning
// it always had.
TEST_F(FieldKinds, TheMaskGlyphInEitherTextMode) {
  // The glyph assigned and the glyph shown are kept apart because the setting may be translated on
  // the way to the screen, or replaced by an asterisk when it cannot fill exactly one cell.
  struct MaskCase {
    const char* name;
    TextMode mode;
    char32_t glyph;
    char32_t shown;       // what each masked cell holds
    bool asChar = false;  // assigned as a char, as a host written for char does
  };
  // The same number can mean two things, and its type decides which: in the UTF-8 mode 254 as a
  // code point shows U+00FE, while a char holding 254 is read as the PC code and shows U+25A0. In
  // the PC mode both forms end as code 254, and so does U+25A0 itself.
  const MaskCase cases[] = {
      {"PC: a code beyond 127", TextMode::PcCodePage, 254, 254},
      {"PC: a char holding it", TextMode::PcCodePage, 0xFE, 254, true},
      {"PC: a character the code page has", TextMode::PcCodePage, U'\u25a0', 254},
      {"PC: one it lacks", TextMode::PcCodePage, U'\u6771', '*'},
      {"UTF-8: a control's code is its PC glyph", TextMode::Utf8, 7, U'\u2022'},
      {"UTF-8: so is 127", TextMode::Utf8, 127, U'\u2302'},
      {"UTF-8: a code point of the host's", TextMode::Utf8, U'\u25cf', U'\u25cf'},
      {"UTF-8: 254 is a code point", TextMode::Utf8, 254, U'\u00fe'},
      {"UTF-8: a char holding 254 is the PC's code", TextMode::Utf8, 0xFE, U'\u25a0', true},
      {"UTF-8: a wide character cannot mask one cell", TextMode::Utf8, U'\u6771', '*'},
      {"UTF-8: nor an invisible one", TextMode::Utf8, U'\u200b', '*'},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The mode comes first, then a new console, so that each case draws on a screen opened in its
    // own mode and nothing of the previous case is left in the cells.
    SetTextMode(c.mode);
    OpenHeadlessConsole();
    editorSettings.maskGlyph = c.glyph;
    // The cast matters: it assigns through the char type, not the code point type. Where char is
    // signed, 0xFE becomes a negative value, so this also checks that it is still taken as code
    // 254.
    if (c.asChar) editorSettings.maskGlyph = static_cast<char>(c.glyph);
    FieldDef f = Secret();
    FieldTable t = MakeTable({f});
    EXPECT_EQ(RunKeys(t, Typed("ab")), EditResult::InputLost);
    // The stored text must be the typed letters whatever the glyph is, even when an asterisk had
    // to stand in for it.
    EXPECT_EQ(t.item[1], "ab      ");
    EXPECT_EQ(Screen().At(f.row, f.col).ch, c.shown);
    EXPECT_EQ(Screen().At(f.row, f.col + 1).ch, c.shown);
    // Two characters were typed, so the third cell is the first of the blank tail and must not be
    // masked.
    EXPECT_EQ(Screen().At(f.row, f.col + 2).ch, U' ');
  }
  // The checks in the loop are EXPECTs, which record a failure and carry on, so a failed case
  // still reaches this line and the mode is set back.
  SetTextMode(TextMode::PcCodePage);
}

TEST_F(FieldKinds, UpperCaseFieldsStoreCapitals) {
  // Capitals are made as characters enter, by typing or by pasting, and not by going over the
  // whole text: "abc" with an x typed over its first letter becomes "Xbc".
  const KeyCase cases[] = {
      {"typed letters", {{3, 11, 6, AnyText, 0, "", Upper()}}, Typed("ab-1z"), {"AB-1Z "}, 1, 5},
      {"the starting text stays as given", {{3, 11, 6, AnyText, 0, "abc", Upper()}}, Typed("x"),
       {"Xbc   "}, 1, 1},
      {"a paste", {Plain(2, "lower"), {3, 11, 6, AnyText, 0, "", Upper()}},
       {key::CtrlF4, key::Down, key::CtrlF5}, {"lower", "LOWER "}, 2, 0},
      {"the class sees the capital", {{3, 11, 4, 3, 0, "", Upper()}}, Typed("fg"), {"F   "}, 1,
       1, false, 1},
  };
  // Class 3 takes digits and capital A to F only, and must be installed before the field that
  // names it is run. Were the class asked before the letter is raised, the typed f would be
  // refused too; as it is, f is stored as F and only the g rings, hence one bell and the cursor on
  // offset 1.
  editorSettings.inputClasses[3] = [](char32_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  for (const KeyCase& c : cases) CheckCase(c);
}

TEST_F(FieldKinds, ReadOnlyFieldsAreNeverCurrent) {
  const FieldDef shown{4, 11, 5, AnyText, 0, "fixed", ReadOnly()};
  // Read-only fields still count in the expected field numbers: with the fixed field first, the
  // first editable one is field 2. In the last case no field can be edited, so the call finishes
  // without waiting; its texts come back trimmed, "ro" for "ro ", while the cells keep the blank.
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
  // This relies on the read-only table being the last case, as its "x" is the key left waiting. A
  // case added after it would read or replace that key, so new cases belong above it.
  EXPECT_EQ(PollKey(), "x") << "finishing at once reads no key";
}

TEST_F(FieldKinds, ReadOnlyFieldsHaveTheirOwnColours) {
  // Both values differ from each other, so a swap of foreground and background would show in the
  // cell compared below.
  screenColors.readOnlyForeground = 8;
  screenColors.readOnlyBackground = 3;
  FieldTable t = MakeTable({{4, 11, 5, AnyText, 0, "fixed", ReadOnly()}, Plain(6)});
  EXPECT_EQ(RunKeys(t, {}), EditResult::InputLost);
  EXPECT_EQ(Screen().At(4, 11), (Cell{'f', 8, 3}));
  // The editable field in the same table is checked as well, to show that the read-only colours do
  // not spread to it.
  EXPECT_EQ(Screen().At(6, 11), (Cell{' ', kFieldFg, kFieldBg}));
}

TEST_F(FieldKinds, TemplatesActOnTheirSlotsOnly) {
  const std::string blankDate = "  /  /    ";
  // Editing works on the slots as if they stood side by side, then puts the fixed characters back
  // between them. Backspace from offset 3 of "12/05/2024" removes the 2 at offset 1; the digits
  // 1052024 close up to "10/52/024 ". Inserting a 3 at the start pushes the last 4 off and gives
  // "31/20/5202". A starting text is instead taken cell by cell, so the 3 and 6 of "1234567890"
  // give way to slashes.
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

// Patterns with fixed characters beyond ASCII, in both text modes: in the
// UTF-8 mode a pattern counts in cells like every text (a wide character
// takes two), is never cut inside a character, and a character that cannot
// be shown becomes U+FFFD; in the PC mode it is bytes, one a cell, as ever.
TEST_F(FieldKinds, PatternsCountInCellsInEitherTextMode) {
  struct PatternCase {
    const char* name;
    TextMode mode;
    std::string pattern;
    // This is given apart from the pattern because the two may differ: cells past the pattern's
    // end are X slots, and a pattern longer than the field is cut.
    int length;
    std::string text;  // the starting text
    Keys keys;
    std::string result;  // the text afterwards
    std::string shown;   // the field's cells (RowText)
    int offset;          // the cursor's cell, unless Finished
    unsigned long bells = 0;
  };
  constexpr TextMode kUtf8 = TextMode::Utf8;
  constexpr TextMode kPc = TextMode::PcCodePage;
  const std::string enDash = "\u2013";
  // The "9\xff" "9" literal is split because a hex escape swallows every hex digit after it. For
  // the wide character cut by the field's end, cell 0 takes the 5 and one cell remains where two
  // are needed, so it stays blank and the finished text is trimmed to "5". The en dash is one cell
  // in the UTF-8 mode but three bytes in the PC mode, so there "9", the dash and "9" need a length
  // of 5.
  const PatternCase cases[] = {
      {"an en dash, length 5", kUtf8, "99\u201399", 5, "", Typed("1234"), "12\u201334", "12\u201334", 4},
      {"an en dash, length 6: an X slot after it", kUtf8, "99\u201399", 6, "", Typed("12345"),
       "12\u2013345", "12\u2013345", 5},
      {"a euro sign first", kUtf8, "\u20ac999", 4, "", Typed("12"), "\u20ac12 ", "\u20ac12 ", 3},
      {"the slots after a degree sign", kUtf8, "9\u00b09C", 4, "", Typed("12"), "1\u00b02C",
       "1\u00b02C", 2},
      {"finished, the fixed characters in place", kUtf8, "99\u00b0C", 4, "",
       Join({Typed("21"), {key::Enter}}), "21\u00b0C", "21\u00b0C", 0},
      {"a cut between characters", kUtf8, "9\u21929", 2, "", Join({Typed("4"), {key::Enter}}),
       "4\u2192", "4\u2192", 0},
      {"a wide fixed character takes two cells", kUtf8, "\u677199", 4, "", Typed("12"), "\u677112",
       "\u677112", 3},
      {"a wide one cut by the field's end leaves a blank", kUtf8, "9\u6771", 2, "",
       Join({Typed("5"), {key::Enter}}), "5", "5 ", 0},
      {"a control becomes U+FFFD", kUtf8, "9\x01", 2, "", Typed("7"), "7\ufffd", "7\ufffd", 0},
      {"a bad byte becomes U+FFFD", kUtf8, "9\xff" "9", 3, "", Typed("78"), "7\ufffd8", "7\ufffd8", 2},
      {"a mark composes with its letter", kUtf8, "9e\u0301", 2, "", Typed("3"), "3\u00e9", "3\u00e9", 0},
      {"a starting text of that shape is kept", kUtf8, "99\u00b0C", 4, "12\u00b0C", {}, "12\u00b0C",
       "12\u00b0C", 0},
      {"a starting text is taken cell by cell", kUtf8, "99\u00b0C", 4, "1\u00e9xy", {}, "1 \u00b0C",
       "1 \u00b0C", 0},
      {"Del and Ctrl-F3 act on the slots", kUtf8, "9" + enDash + "99", 4, "1" + enDash + "23",
       {key::Del, key::End, key::CtrlF3}, " " + enDash + "  ", " " + enDash + "  ", 0},
      {"insert pushes across a wide fixed character", kUtf8, "9\u67719", 4, "1\u67712",
       Join({{key::Ins}, Typed("0")}), "0\u67711", "0\u67711", 3},
      {"a degree sign in the PC mode is its code", kPc, "99\xf8", 3, "", Typed("12"), "12\xf8",
       "12\xf8", 1},
      {"the PC mode takes a UTF-8 pattern byte by byte", kPc, "9" + enDash + "9", 5, "", Typed("12"),
       "1" + enDash + "2", "1" + enDash + "2", 4},
      {"a control code is its PC glyph", kPc, "9\x01", 2, "", Typed("7"), "7\x01", "7\x01", 0},
  };
  for (const PatternCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetTextMode(c.mode);
    OpenHeadlessConsole();
    FieldDef f{5, 20, c.length, AnyText, 0, c.text, Pattern(c.pattern)};
    FieldTable t = MakeTable({f});
    EditResult result = RunKeys(t, c.keys);
    EXPECT_EQ(t.item[1], c.result);
    EXPECT_EQ(Screen().RowText(f.row, f.col, f.length), c.shown);
    // A finished case has no cursor position to compare, so the offset 0 in its row is only a
    // filler.
    if (result != EditResult::Finished) {
      // Insert mode is expected exactly when the first key is Ins, so a case that uses it must
      // press it first and once. The test for an empty list comes first because some cases send no
      // keys.
      EXPECT_TRUE(CursorAt(f, c.offset, !c.keys.empty() && c.keys[0] == key::Ins));
    }
    EXPECT_EQ(Screen().bellCount, c.bells);
  }
  SetTextMode(TextMode::PcCodePage);
}

// A hidden template beyond ASCII: masks in its slots, its fixed characters
// shown; a copied text of its shape pastes slot for slot.
TEST_F(FieldKinds, PatternsBeyondAsciiInHiddenFieldsAndPastes) {
  SetTextMode(TextMode::Utf8);
  OpenHeadlessConsole();
  // This field is plain because copying from a hidden one is refused with a bell, and the test
  // expects none.
  FieldDef plain{3, 20, 4, AnyText, 0, "37\u00b0C"};
  FieldDef hidden{5, 20, 5, AnyText, 0, "", {.hidden = true, .pattern = "99\u00b0C9"}};
  FieldTable t = MakeTable({plain, hidden});
  EXPECT_EQ(RunKeys(t, {key::CtrlF4, key::Down, key::CtrlF5}), EditResult::InputLost);
  // The copied text has four cells and the template five: 3 and 7 go into the digit slots, the
  // degree sign and C match the fixed cells, and the last slot stays blank.
  EXPECT_EQ(t.item[2], "37\u00b0C ");
  // Only filled slots are masked, so the empty fifth cell shows a blank and not an asterisk.
  EXPECT_EQ(Screen().RowText(5, 20, 5), "**\u00b0C ");
  EXPECT_EQ(Screen().bellCount, 0u);
  SetTextMode(TextMode::PcCodePage);
}

TEST_F(FieldKinds, PasteIntoATemplateFillsItsSlots) {
  // A paste is taken whole or not at all: "abc" meets a digit slot, so the old date stays as it
  // was and the bell rings once.
  const KeyCase cases[] = {
      {"a text of the same shape", {Plain(2, "31/12/1999"), Date()}, {key::CtrlF4, key::Down, key::CtrlF5},
       {"31/12/1999", "31/12/1999"}, 2, 0},
      {"the slots' characters alone", {Plain(2, "31121999"), Date()}, {key::CtrlF4, key::Down, key::CtrlF5},
       {"31121999  ", "31/12/1999"}, 2, 0},
      {"refused when a slot would not take it", {Plain(2, "abc"), Date("01/01/2000")},
       {key::CtrlF4, key::Down, key::CtrlF5}, {"abc       ", "01/01/2000"}, 2, 0, false, 1},
  };
  for (const KeyCase& c : cases) {
    // The case is const, so the width is changed on a copy.
    KeyCase wide = c;
    // Ten cells hold a full date, and the texts expected for this field are padded to that width,
    // such as "abc" with seven blanks.
    wide.fields[0].length = 10;
    CheckCase(wide);
  }
}

}  // namespace
}  // namespace morvane::fixture
