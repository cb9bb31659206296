// SPDX-License-Identifier: MIT
// Printable characters: the class filter, overwrite and insert, and the
// cursor's step to the right afterwards.
#include "tests/editor/editor_fixture.h"

namespace morvane::fixture {
namespace {

using CharEntry = EditorTest;

// The class is a plain int, so the cases can also pass 7 and -1, which lie outside the named
// classes. The field covers columns 11 to 15 of row 3.
FieldDef Five(int inputClass, std::string text) {
  return {3, 11, 5, inputClass, 0, std::move(text)};
}

// A refused character costs one bell and leaves both text and cursor alone. With "1x2" the 1 goes
// in at offset 0, x rings, and 2 still lands at offset 1, giving "12   " with the cursor at 2.
TEST_F(CharEntry, TheClassFilterStoresOrRings) {
  // After the expected texts come the current field, counted from 1, the cursor offset, counted
  // from 0, the insert flag and the number of bells. Ten digits in a field of ten leave the cursor
  // at 9, since it does not step out of the field.
  const KeyCase cases[] = {
      {"digits: 7 and space stored", {Five(DigitsSpace, "")}, Typed("7 7"), {"7 7  "}, 1, 3},
      {"digits: every digit", {{1, 1, 10, DigitsSpace, 0, ""}}, Typed("0123456789"),
       {"0123456789"}, 1, 9},
      {"digits: - . a refused", {Five(DigitsSpace, "12")}, Typed("-.a"), {"12   "}, 1, 0,
       false, 3},
      {"digits: refused between stored", {Five(DigitsSpace, "")}, Typed("1x2"), {"12   "}, 1,
       2, false, 1},
      {"numeric: -1.5 typed", {Five(Numeric, "")}, Typed("-1.5"), {"-1.5 "}, 1, 4},
      {"numeric: any number of - and .", {Five(Numeric, "")}, Typed("--..-"), {"--..-"}, 1, 4},
      {"numeric: + and e refused", {Five(Numeric, "")}, Typed("+e,E"), {"     "}, 1, 0, false,
       4},
      {"any text: every printable", {{1, 1, 6, AnyText, 0, ""}}, Typed(" ~!aZ}"), {" ~!aZ}"},
       1, 5},
      {"unknown class behaves as any text", {Five(7, "")}, Typed("a+e-"), {"a+e- "}, 1, 4},
      {"negative class behaves as any text", {Five(-1, "")}, Typed("xy"), {"xy   "}, 1, 2},
      {"refused in insert mode changes nothing", {Five(DigitsSpace, "123")},
       {key::Ins, "a", key::Right, "b"}, {"123  "}, 1, 1, true, 2},
  };
  for (const KeyCase& c : cases) CheckCase(c);
}

TEST_F(CharEntry, OverwriteAndInsert) {
  // Typing past the end keeps replacing the last column: "123456" in five columns becomes "12346".
  // Ins, Home and "0" then push the 6 out, which gives "01234" with the cursor at 1.
  const KeyCase cases[] = {
      {"overwrite replaces and advances", {Five(AnyText, "abcde")}, Typed("XY"), {"XYcde"}, 1,
       2},
      {"overwrite in the last column stays there", {Five(AnyText, "abcde")},
       Join({{key::CtrlEnd}, Typed("xyz")}), {"abcdz"}, 1, 4},
      {"insert X at offset 0 of abcde", {Five(AnyText, "abcde")}, {key::Ins, "X"}, {"Xabcd"},
       1, 1, true},
      {"insert in the middle", {Five(AnyText, "abcde")},
       {key::Ins, key::Right, key::Right, "X", "Y"}, {"abXYc"}, 1, 4, true},
      {"insert in the last column replaces the last character", {Five(AnyText, "abcde")},
       {key::Ins, key::CtrlEnd, "X", "Y"}, {"abcdY"}, 1, 4, true},
      {"insert into a blank field", {Five(AnyText, "")}, Join({{key::Ins}, Typed("ab")}),
       {"ab   "}, 1, 2, true},
      {"back to overwrite", {Five(AnyText, "abcde")}, {key::Ins, "X", key::Ins, "Y"},
       {"XYbcd"}, 1, 2},
      {"length 1 in overwrite", {{9, 80, 1, AnyText, 0, "q"}}, Typed("abc"), {"c"}, 1, 0},
      {"length 1 in insert", {{9, 80, 1, AnyText, 0, "q"}}, Join({{key::Ins}, Typed("abc")}),
       {"c"}, 1, 0, true},
      {"field ending in column 80", {{25, 76, 5, AnyText, 0, ""}},
       Join({Typed("123456"), {key::Ins, key::Home, "0"}}), {"01234"}, 1, 1, true},
  };
  for (const KeyCase& c : cases) CheckCase(c);
}

TEST_F(CharEntry, TypingTouchesOnlyTheCurrentField) {
  // One column separates fields 1 and 2, and field 3 lies directly under field 1, so a write
  // beyond the current field would soon show in a neighbour.
  std::vector<FieldDef> fields = {{10, 10, 6, AnyText, 0, "first"},
                                   {10, 17, 6, AnyText, 0, "second"},
                                   {11, 10, 6, AnyText, 0, "third"}};
  // "S" replaces the s and moves to offset 1. The inserted x pushes the d out, giving "Sxecon",
  // and y then replaces the n in the last column.
  CheckCase({"overwrite then insert in field 2",
             fields,
             {key::Down, "S", key::Ins, "x", key::CtrlEnd, "y"},
             {"first ", "Sxecoy", "third "},
             2,
             5,
             true});
}

}  // namespace
}  // namespace morvane::fixture
