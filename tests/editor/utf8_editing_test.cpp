// SPDX-License-Identifier: MIT
// The editor in the UTF-8 text mode: texts are UTF-8, a field is `length`
// cells, a wide character takes two of them, and every rule of the PC mode
// carries over cell for cell.
#include "tests/editor/editor_fixture.h"

#include "editor/editor_state.h"

namespace morvane::fixture {
namespace {

// The text mode outlives a test, so the fixture has to put it back itself; otherwise tests that
// expect the PC mode would run in UTF-8.
class Utf8Editing : public EditorTest {
 protected:
  void SetUp() override {
    // The mode is switched first so that the base fixture's own setup already runs under it;
    // TearDown undoes the two steps in reverse order.
    SetTextMode(TextMode::Utf8);
    EditorTest::SetUp();
  }
  void TearDown() override {
    EditorTest::TearDown();
    SetTextMode(TextMode::PcCodePage);
  }
};

// One run of the editor and what it must leave behind. `texts` and `shown` need an entry for each
// field, because Check indexes them by field without testing their size. The defaults suit a case
// whose keys run out while the first field is still being edited, which ends in InputLost.
struct Utf8Case {
  const char* name;
  std::vector<FieldDef> fields;
  Keys keys;
  std::vector<std::string> texts;  // every field's text afterwards
  std::vector<std::string> shown;  // what every field's cells show (RowText)
  // Counted in cells, not characters or bytes: after 東a it is 3.
  int offset = 0;                  // the cursor's cell in the current field
  unsigned long bells = 0;
  int field = 1;
  EditResult result = EditResult::InputLost;
};

// Runs one case from a fresh state, so that the order of cases in a table does not matter. Text
// and cells are compared separately because they may differ: a hidden field stores é and shows a
// mask, and a control character is stored as it is but shown as U+FFFD.
void Check(const Utf8Case& c) {
  SCOPED_TRACE(c.name);
  OpenHeadlessConsole();
  // The clipboard is shared state that a new console or field table does not own, so a copy made
  // by an earlier case could otherwise be pasted here.
  detail::clipboard.clear();
  FieldTable t = MakeTable(c.fields);
  EXPECT_EQ(RunKeys(t, c.keys), c.result);
  for (std::size_t n = 0; n < c.fields.size(); ++n) {
    const FieldDef& f = c.fields[n];
    // The table's items count from 1 and the case's vectors from 0, hence n + 1.
    EXPECT_EQ(t.item[n + 1], c.texts[n]) << "text of field " << n + 1;
    EXPECT_EQ(Screen().RowText(f.row, f.col, f.length), c.shown[n]) << "cells of field " << n + 1;
    // Each cell is checked, the right half of a wide character and the padding included, so a
    // redraw that misses one of them fails here. Both colours are folded into one number to
    // compare them at once.
    for (int j = 0; j < f.length; ++j) {
      const Cell& cell = Screen().At(f.row, f.col + j);
      EXPECT_EQ(int{cell.fg} * 16 + cell.bg, kFieldFg * 16 + kFieldBg) << "colours of cell " << j;
    }
  }
  // A finished edit makes no promise here about the cursor, so `offset` and `field` have no effect
  // in cases that end in Finished.
  if (c.result != EditResult::Finished) {
    const FieldDef& f = c.fields[static_cast<std::size_t>(c.field) - 1];
    EXPECT_EQ(Screen().cursorRow, f.row);
    EXPECT_EQ(Screen().cursorCol, f.col + c.offset);
  }
  EXPECT_EQ(Screen().bellCount, c.bells);
}

// Fields start at column 10, so a click at column 11 means offset 1. The row defaults to 3, and a
// second field in the same case must name another row or it would cover the first.
FieldDef Field(int length, std::string text = "", int inputClass = AnyText, int row = 3) {
  return {row, 10, length, inputClass, 0, std::move(text)};
}

TEST_F(Utf8Editing, StartingTextsArePaddedCutAndMadeWellFormed) {
  // A character that does not fit whole is dropped and its cell left blank: in three cells, a and
  // b leave one free, too few for 東, which gives "ab ". The literal "a\xff\xfe" "b" is in two
  // pieces because a hex escape would otherwise take the b as a further digit.
  const Utf8Case cases[] = {
      {"accented text padded", {Field(6, "José")}, {}, {"José  "}, {"José  "}},
      {"wide text padded", {Field(6, "東京")}, {}, {"東京  "}, {"東京  "}},
      {"a cut never splits a wide character", {Field(3, "ab東京")}, {}, {"ab "}, {"ab "}},
      {"a cut between characters", {Field(4, "ab東京")}, {}, {"ab東"}, {"ab東"}},
      {"one U+FFFD per bad byte", {Field(5, "a\xff\xfe" "b")}, {}, {"a\uFFFD\uFFFDb "},
       {"a\uFFFD\uFFFDb "}},
      {"a cut-off sequence is bad bytes", {Field(3, "\xe6\x9d")}, {}, {"\uFFFD\uFFFD "},
       {"\uFFFD\uFFFD "}},
      {"a decomposed letter is composed", {Field(3, "e\xcc\x81x")}, {}, {"\u00e9x "},
       {"\u00e9x "}},
      {"a control is kept and shown as U+FFFD", {Field(3, "a\x01")}, {}, {"a\x01 "},
       {"a\uFFFD "}},
      {"a bidi override is kept and shown as U+FFFD", {Field(3, "\u202e")}, {},
       {"\u202e  "}, {"\uFFFD  "}},
  };
  for (const Utf8Case& c : cases) Check(c);
}

TEST_F(Utf8Editing, FinishingTrimsAndEscKeepsThePadding) {
  // Trimming affects the returned text and not the screen: José Łódź takes 9 cells, so 16 blanks
  // still show in the field of 25. U+F924 is a character that NFC maps to a different one; it
  // comes back unchanged, so typed text must not be normalised on finishing.
  const Utf8Case cases[] = {
      {"names typed come back exact", {Field(25), Field(8, "", AnyText, 5)},
       Join({Chars("José Łódź"), {key::Enter}, Chars("東京"), {key::Enter}}),
       {"José Łódź", "東京"}, {"José Łódź" + std::string(16, ' '), "東京    "}, 0, 0, 2,
       EditResult::Finished},
      {"Esc: padded to the cells", {Field(6)}, Join({Chars("Ελ東"), {key::Esc}}),
       {"Ελ東  "}, {"Ελ東  "}, 4, 0, 1, EditResult::Abandoned},
      {"a typed character that NFC would change comes back as typed", {Field(4)},
       Join({Chars("\uf924"), {key::Enter}}), {"\uf924"}, {"\uf924  "}, 0, 0, 1, EditResult::Finished},
  };
  for (const Utf8Case& c : cases) Check(c);
}

TEST_F(Utf8Editing, WideCharactersTakeTwoCellsAndNeedRoomForBoth) {
  // Overwriting half of a wide character must blank the other half. 京 typed over "a東" takes cells
  // 0 and 1, which removes the a and the left half of 東, so cell 2 turns blank as well. Inserting
  // x before "ab東" would push 東 to cells 3 and 4 of a four-cell field, so it goes out whole and
  // cell 3 is blank. When 東 ends in the last cell there is no cell after it, and the cursor rests
  // on its left half, offset 2.
  const Utf8Case cases[] = {
      {"the cursor steps over both cells", {Field(5)}, Chars("東a"), {"東a  "}, {"東a  "}, 3},
      {"wide into the last cell rings and changes nothing", {Field(3)}, Chars("ab東"),
       {"ab "}, {"ab "}, 2, 1},
      {"also in insert mode", {Field(3, "abc")}, {key::Ins, key::CtrlEnd, "東"}, {"abc"},
       {"abc"}, 2, 1},
      {"a wide character ending in the last cell: the cursor stays on it", {Field(4)},
       Chars("ab東"), {"ab東"}, {"ab東"}, 2},
      {"a field of length 1 takes none", {Field(1)}, Chars("東"), {" "}, {" "}, 0, 1},
      {"narrow over a wide character blanks its other half", {Field(5, "東京")},
       {"a"}, {"a 京 "}, {"a 京 "}, 1},
      {"wide over a narrow one and half of a wide one", {Field(4, "a東")}, {"京"},
       {"京  "}, {"京  "}, 2},
      {"insert pushes a wide character out whole", {Field(4, "ab東")}, {key::Ins, "x"},
       {"xab "}, {"xab "}, 1},
      {"insert a wide one before text", {Field(5, "abc")}, {key::Ins, "東"}, {"東abc"},
       {"東abc"}, 2},
  };
  for (const Utf8Case& c : cases) Check(c);
}

TEST_F(Utf8Editing, CommandKeysTreatAWideCharacterAsOne) {
  const std::string mixed = "a東b京";  // cells: a 東 . b 京 . and one blank
  // The characters start at cells 0, 1, 3 and 4, and the cursor may stand only on such a start or
  // on a blank. In seven cells End reaches the blank at 6; in six cells the text is full, and End
  // goes back to 4, where 京 starts, since 5 is its right half. Del on 東 closes up by two cells, so
  // two more blanks appear at the end.
  const Utf8Case cases[] = {
      {"Right", {Field(7, mixed)}, {key::Right, key::Right}, {mixed + " "}, {mixed + " "}, 3},
      {"Right then Left", {Field(7, mixed)}, {key::Right, key::Right, key::Left}, {mixed + " "},
       {mixed + " "}, 1},
      {"End after the last wide character", {Field(7, mixed)}, {key::End}, {mixed + " "},
       {mixed + " "}, 6},
      {"End in a full field stays off the right half", {Field(6, mixed)}, {key::End},
       {mixed}, {mixed}, 4},
      {"Ctrl-End too", {Field(6, mixed)}, {key::CtrlEnd}, {mixed}, {mixed}, 4},
      {"Home on a leading wide character", {Field(5, "  東")}, {key::End, key::Home},
       {"  東 "}, {"  東 "}, 2},
      {"Del closes up over both cells", {Field(7, mixed)}, {key::Right, key::Del},
       {"ab京   "}, {"ab京   "}, 1},
      {"Backspace after a wide character deletes it", {Field(7, mixed)},
       {key::Right, key::Right, key::Backspace}, {"ab京   "}, {"ab京   "}, 1},
      {"Ctrl-F3 clears", {Field(7, mixed)}, {key::Right, key::CtrlF3}, {"       "},
       {"       "}, 0},
      {"Del in a full field pulls a wide character in", {Field(4, "x東y")}, {key::Del},
       {"東y "}, {"東y "}, 0},
  };
  for (const Utf8Case& c : cases) Check(c);
}

TEST_F(Utf8Editing, PasteFitsByCellsAndKeepsTheCursorOffAHalf) {
  // A paste replaces the whole field wherever the cursor stands. Of 東京x, 東 fits in three cells and
  // 京 does not, which leaves "東 "; the cursor was at offset 1, now the right half of 東, so it
  // moves back to 0. A paste with characters the class refuses rings once and leaves the old text
  // in place.
  const Utf8Case cases[] = {
      {"copied from a longer field, cut between characters", {Field(5, "東京x"), Field(3, "abc", AnyText, 5)},
       {key::CtrlF4, key::Down, key::Right, key::CtrlF5}, {"東京x", "東 "}, {"東京x", "東 "}, 0,
       0, 2},
      {"a digits field refuses non-ASCII digits", {Field(5, "١٢"), Field(3, "1", DigitsSpace, 5)},
       {key::CtrlF4, key::Down, key::CtrlF5}, {"١٢   ", "1  "}, {"١٢   ", "1  "}, 0, 1, 2},
  };
  for (const Utf8Case& c : cases) Check(c);
}

TEST_F(Utf8Editing, AClickOnAWideCharactersRightHalfLandsOnItsLeftHalf) {
  editorSettings.mouse = true;
  // In "a東b" at column 10, 東 covers columns 11 and 12. The click at 12 is taken as 11, so Z
  // replaces 東 from its left half and the right half becomes a blank: "aZ b  ", with the cursor at
  // offset 2.
  const Utf8Case cases[] = {
      {"in the current field; Del then closes up by both cells", {Field(6, "東ab")},
       {MouseClickKey(3, 11), key::Del}, {"ab    "}, {"ab    "}, 0},
      {"in another field; typing there replaces the whole character",
       {Field(4, "x"), Field(6, "a東b", AnyText, 5)}, {MouseClickKey(5, 12), "Z"}, {"x   ", "aZ b  "},
       {"x   ", "aZ b  "}, 2, 0, 2},
  };
  for (const Utf8Case& c : cases) Check(c);
}

TEST_F(Utf8Editing, CombiningMarksComposeOrRing) {
  const std::string acute = "\xcc\x81";  // U+0301
  // A mark joins the character typed just before it, not whatever stands at the cursor. In the
  // last cell the cursor stays on the e, elsewhere it has moved past it, and the mark composes in
  // both places without moving it. Left in between breaks that link, so the mark rings. In insert
  // mode the composed letter takes the place of the a and pushes nothing further along.
  const Utf8Case cases[] = {
      {"e and a combining acute store e-acute", {Field(4)}, {"e", acute}, {"\u00e9   "},
       {"\u00e9   "}, 1},
      {"marks stack where Unicode composes them", {Field(4)}, {"e", "\xcc\x82", acute, "x"},
       {"\u1ebfx  "}, {"\u1ebfx  "}, 2},
      {"in the last cell, where the cursor stays", {Field(2)}, {key::CtrlEnd, "e", acute},
       {" \u00e9"}, {" \u00e9"}, 1},
      {"in insert mode", {Field(4, "xy")}, {key::Ins, "a", acute}, {"\u00e1xy "},
       {"\u00e1xy "}, 1},
      {"a mark that cannot compose rings", {Field(4)}, {"q", acute}, {"q   "}, {"q   "}, 1, 1},
      {"a mark after a cursor move rings", {Field(4)}, {"e", key::Left, acute}, {"e   "},
       {"e   "}, 0, 1},
      {"a mark with nothing before it rings", {Field(4)}, {acute}, {"    "}, {"    "}, 0, 1},
      {"a digits field refuses marks", {Field(4, "", DigitsSpace)}, {"1", acute}, {"1   "},
       {"1   "}, 1, 1},
  };
  for (const Utf8Case& c : cases) Check(c);
}

TEST_F(Utf8Editing, ClassFilters) {
  // One refused character of each kind rings once and stores nothing.
  const char* refusedByAnyText[] = {
      "\xc2\x85",          // NEL, a C1 control
      "\xc2\x9b",          // CSI as a code point
      "\xe2\x80\xae",      // right-to-left override
      "\xe2\x80\x8d",      // zero width joiner
      "\xc2\xad",          // soft hyphen (a format character)
      "\xee\x80\x80",      // private use
      "\xcd\xb8",          // unassigned (U+0378)
      "\xe2\x80\xa8",      // line separator
      "\xef\xbf\xbe",      // a noncharacter
  };
  for (const char* ch : refusedByAnyText) {
    // The character serves as both the case name and the only key, so each one starts from its own
    // empty field and a failure names it.
    Check({ch, {Field(3)}, {ch}, {"   "}, {"   "}, 0, 1});
  }
  // Nine characters fill 11 of the 12 cells, because 한 and 😀 take two each. In the digits field
  // the Arabic and the fullwidth digit ring, one bell each. The numeric field takes the ASCII
  // hyphen but refuses the minus sign U+2212 at the end.
  const Utf8Case cases[] = {
      {"any text: letters, marks of scripts, symbols", {Field(12)}, Chars("Ñß€✓Жمअ한😀"),
       {"Ñß€✓Жمअ한😀 "}, {"Ñß€✓Жمअ한😀 "}, 11},
      {"digits: only ASCII digits and space", {Field(5, "", DigitsSpace)}, Chars("1٣１ 2"),
       {"1 2  "}, {"1 2  "}, 3, 2},
      {"numeric: as in the PC mode", {Field(5, "", Numeric)}, Chars("-1.5−"), {"-1.5 "},
       {"-1.5 "}, 4, 1},
  };
  for (const Utf8Case& c : cases) Check(c);
}

// The class is fixed to AnyText, so a case that needs another class together with options writes
// out its FieldDef in full.
FieldDef KindField(int length, std::string text, FieldOptions options, int row = 3) {
  return {row, 10, length, AnyText, 0, std::move(text), std::move(options)};
}

// Field kinds: upper case by Unicode's simple mapping, host checks that see
// whole code points, and hidden fields and templates beyond ASCII.
TEST_F(Utf8Editing, FieldKinds) {
  // Masks run to the last character that is not blank, one per cell: fullwidth ２ refused by a
  // digits field leaves two blanks, and "1  3 " shows four masks. The host-check case types
  // U+4E23, whose low byte equals that of #; a check given a narrowed value would refuse it. In
  // template 99/XA, é rings at a digit slot and 東 rings because a slot is one cell wide, while the
  // cursor passes the slash by itself. A second acute after é has nothing to compose with, so it
  // rings.
  const Utf8Case cases[] = {
      {"upper case: letters of any script (ß as ẞ), wide characters as they are",
       {KindField(7, "", {.upperCase = true})}, Chars("éßaж東"), {"ÉẞAЖ東 "}, {"ÉẞAЖ東 "}, 6},
      {"upper case: a mark composes with the capital", {KindField(3, "", {.upperCase = true})},
       Chars("e\xcc\x81"), {"É  "}, {"É  "}, 1},
      {"a check sees the code point, not a byte of it",
       {KindField(3, "", {.accepts = [](char32_t c) { return c != U'#'; }})}, Chars("#\xe4\xb8\xa3"),
       {"\xe4\xb8\xa3 "}, {"\xe4\xb8\xa3 "}, 2, 1},
      {"hidden: every character its class takes, a wide one as two masks",
       {KindField(5, "", {.hidden = true})}, Chars("aé東b"), {"aé東b"}, {"*****"}, 4},
      {"hidden: a wide character that would not fit rings", {KindField(3, "", {.hidden = true})},
       Chars("ab東"), {"ab "}, {"** "}, 2, 1},
      {"hidden: a starting text keeps every character its class takes",
       {KindField(6, "pé東x", {.hidden = true})}, {}, {"pé東x "}, {"***** "}, 0},
      {"hidden: a starting text's characters its class refuses are blanks, a cell each",
       {{3, 10, 5, DigitsSpace, 0, "1２3", {.hidden = true}}}, {}, {"1  3 "}, {"**** "}, 0},
      {"hidden: a starting text is composed", {KindField(3, "e\u0301x", {.hidden = true})},
       Join({{key::End}, Chars("!")}), {"éx!"}, {"***"}, 2},
      {"hidden: a mark composes with the character typed before it",
       {KindField(3, "", {.hidden = true})}, Chars("e\xcc\x81\xcc\x81"), {"é  "}, {"*  "}, 1, 1},
      {"hidden: Del and Backspace close up by whole characters", {KindField(6, "a東bé", {.hidden = true})},
       {key::Right, key::Del, key::End, key::Backspace}, {"ab    "}, {"**    "}, 2},
      {"hidden: a paste beyond ASCII is taken",
       {KindField(4, "né", {}), KindField(4, "", {.hidden = true}, 5)},
       {key::CtrlF4, key::Down, key::CtrlF5}, {"né  ", "né  "}, {"né  ", "**  "}, 0, 0, 2},
      {"template: slots take characters of one cell beyond ASCII",
       {KindField(6, "", {.pattern = "99/XA"})}, Chars("1é2ö東ж"), {"12/öж "}, {"12/öж "}, 5, 2},
      {"template: a starting text keeps what its slots would take typed",
       {KindField(6, "1é/öж東", {.pattern = "99/XAA"})}, {}, {"1 /öж "}, {"1 /öж "}, 0},
      {"typing replaces: a wide character over the text", {KindField(5, "Zürich", {.typingReplaces = true})},
       Chars("東"), {"東   "}, {"東   "}, 2},
      {"typing replaces: pä€ss over a hidden default",
       {KindField(8, "Zq81LmA0", {.hidden = true, .typingReplaces = true})}, Chars("pä€ss"), {"pä€ss   "},
       {"*****   "}, 5},
      {"typing replaces: a lone mark first rings and keeps the option",
       {KindField(5, "Zürich", {.typingReplaces = true})}, Chars("́e"), {"e    "}, {"e    "}, 1, 1},
  };
  for (const Utf8Case& c : cases) Check(c);
}

TEST_F(Utf8Editing, KeysOfBytesArriveAsCharacters) {
  // Terminal bytes: a typed UTF-8 character, a bracketed paste of mixed
  // scripts with a line break in it, and a stray byte that makes no key.
  FieldTable t = MakeTable({Field(20)});
  FeedKeyBytes("\xc3\xa9");
  // The line break inside the paste must not act as Enter, which would finish the edit in this
  // single field; the InputLost below shows that it did not. The e and its mark arrive as two code
  // points and are stored as é.
  FeedKeyBytes("\x1b[200~Ab\xe6\x9d\xb1\ne\xcc\x81\x1b[201~");
  // The ! after the stray byte shows that reading goes on normally, and the bell count of 0 that
  // the byte is dropped silently.
  FeedKeyBytes("\xff!");
  EXPECT_EQ(EditFields(t), EditResult::InputLost);
  // The text takes 7 cells, 東 counting twice, so 13 blanks fill the field of 20.
  EXPECT_EQ(t.item[1], "éAb東é!" + std::string(13, ' '));
  EXPECT_EQ(Screen().bellCount, 0u);
}

}  // namespace
}  // namespace morvane::fixture
