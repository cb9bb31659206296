// SPDX-License-Identifier: MIT
// Copy (Ctrl-F4) and paste (Ctrl-F5): the one-slot copy buffer, the paste
// fitted to the field and checked against its class, and the buffer kept
// from one call to the next.
#include "tests/editor/editor_fixture.h"

#include "editor/editor_state.h"

namespace morvane::fixture {
namespace {

using Clipboard = EditorTest;

// Twenty-five different letters exactly fill the fields of length 25, so the copy carries no
// padding and any cut shows where it fell.
const std::string kTwentyFive = "ABCDEFGHIJKLMNOPQRSTUVWXY";

// A paste replaces the whole field, cut or padded to its length, and leaves the cursor where it
// was. "hello" pasted at offset 1 of an eight-column field gives "hello   " with the cursor still
// at 1, in insert mode as in overwrite.
TEST_F(Clipboard, PasteFitsTheTextToTheField) {
  // CheckCase empties the buffer before each case, so the first one really pastes without a copy.
  // Cutting happens in the field and not in the buffer: after "ABCDE" in field 2, field 3 still
  // receives all 25 letters.
  const KeyCase cases[] = {
      {"paste before any copy blanks the field", {{3, 11, 5, AnyText, 0, "abcde"}},
       {key::Right, key::Right, key::CtrlF5}, {"     "}, 1, 2},
      {"copy and paste into another field", {{3, 11, 5, AnyText, 0, "hello"},
                                             {5, 11, 8, AnyText, 0, "12345678"}},
       {key::CtrlF4, key::Down, key::Right, key::CtrlF5}, {"hello", "hello   "}, 2, 1},
      {"a long copy is cut to a short field", {{1, 1, 25, AnyText, 0, kTwentyFive},
                                               {2, 1, 5, AnyText, 0, "vwxyz"}},
       {key::CtrlF4, key::Down, key::CtrlF5}, {kTwentyFive, "ABCDE"}, 2, 0},
      {"the whole copy still reaches a longer field",
       {{1, 1, 25, AnyText, 0, kTwentyFive},
        {2, 1, 5, AnyText, 0, "vwxyz"},
        {3, 1, 30, AnyText, 0, std::string(30, '*')}},
       {key::CtrlF4, key::Down, key::CtrlF5, key::Down, key::CtrlF5},
       {kTwentyFive, "ABCDE", kTwentyFive + "     "}, 3, 0},
      {"pasting a field's own cut copy back", {{1, 1, 25, AnyText, 0, kTwentyFive},
                                               {2, 1, 5, AnyText, 0, "vwxyz"}},
       {key::Down, key::CtrlF4, key::PgUp, key::CtrlF5}, {"vwxyz" + std::string(20, ' '), "vwxyz"},
       1, 0},
      {"a copy after editing copies the edited text", {{3, 11, 5, AnyText, 0, "abcde"},
                                                       {5, 11, 5, AnyText, 0, ""}},
       {"X", key::CtrlF4, key::Down, key::CtrlF5}, {"Xbcde", "Xbcde"}, 2, 0},
      {"a later copy replaces the earlier", {{3, 11, 5, AnyText, 0, "first"},
                                             {5, 11, 5, AnyText, 0, "other"}},
       {key::CtrlF4, key::Down, key::CtrlF4, key::PgUp, key::CtrlF5},
       {"other", "other"}, 1, 0},
      {"paste in insert mode replaces the same way", {{3, 11, 5, AnyText, 0, "ab"},
                                                      {5, 11, 5, AnyText, 0, "12345"}},
       {key::CtrlF4, key::Down, key::Ins, key::End, key::CtrlF5}, {"ab   ", "ab   "}, 2, 4,
       true},
      {"Ctrl-F4 draws nothing and keeps the text", {{3, 11, 5, AnyText, 0, "abc"}},
       {key::Right, key::CtrlF4}, {"abc  "}, 1, 1},
  };
  for (const KeyCase& c : cases) CheckCase(c);
}

// A refused paste rings once for the whole text and changes nothing, unlike typing, where each
// refused character rings. "ab1" into a digits field gives one bell and keeps "999".
TEST_F(Clipboard, PasteIsRefusedWhereTypingWouldBe) {
  // The class check comes after the cut: "123abc" into three columns is judged as "123" and
  // accepted. The padding is part of what is pasted, so "-1.5 " also shows that a numeric field
  // takes blanks from a paste.
  const KeyCase cases[] = {
      {"letters into digits", {{3, 11, 5, AnyText, 0, "ab1"}, {5, 11, 5, DigitsSpace, 0, "999"}},
       {key::CtrlF4, key::Down, key::CtrlF5}, {"ab1  ", "999  "}, 2, 0, false, 1},
      {"digits and spaces into digits", {{3, 11, 5, AnyText, 0, "12 34"},
                                         {5, 11, 6, DigitsSpace, 0, "999"}},
       {key::CtrlF4, key::Down, key::CtrlF5}, {"12 34", "12 34 "}, 2, 0},
      {"a number into numeric", {{3, 11, 5, AnyText, 0, "-1.5"}, {5, 11, 5, Numeric, 0, "7"}},
       {key::CtrlF4, key::Down, key::CtrlF5}, {"-1.5 ", "-1.5 "}, 2, 0},
      {"an exponent into numeric", {{3, 11, 5, AnyText, 0, "1e5"}, {5, 11, 5, Numeric, 0, "7"}},
       {key::CtrlF4, key::Down, key::CtrlF5}, {"1e5  ", "7    "}, 2, 0, false, 1},
      {"a number into digits", {{3, 11, 5, Numeric, 0, "-1"}, {5, 11, 5, DigitsSpace, 0, "7"}},
       {key::CtrlF4, key::Down, key::CtrlF5}, {"-1   ", "7    "}, 2, 0, false, 1},
      {"only what fits is checked", {{3, 11, 6, AnyText, 0, "123abc"},
                                     {5, 11, 3, DigitsSpace, 0, "999"}},
       {key::CtrlF4, key::Down, key::CtrlF5}, {"123abc", "123"}, 2, 0},
      {"an empty copy blanks a digits field", {{5, 11, 3, DigitsSpace, 0, "999"}},
       {key::CtrlF5}, {"   "}, 1, 0},
      {"any text into an unknown class", {{3, 11, 5, AnyText, 0, "a+b"}, {5, 11, 5, 9, 0, "7"}},
       {key::CtrlF4, key::Down, key::CtrlF5}, {"a+b  ", "a+b  "}, 2, 0},
  };
  for (const KeyCase& c : cases) CheckCase(c);
}

// These steps call RunKeys directly because CheckCase clears the buffer at its start, which would
// wipe out the very text that has to survive between calls.
TEST_F(Clipboard, KeepsItsTextFromOneCallToTheNext) {
  FieldDef from{1, 1, 25, AnyText, 0, kTwentyFive};
  FieldTable first = MakeTable({from});
  // With a single field Enter is already in the last one, so the call ends as Finished with the
  // copy made just before.
  EXPECT_EQ(RunKeys(first, {key::CtrlF4, key::Enter}), EditResult::Finished);

  // Another table in a later call; the copy is whole, not cut or trimmed.
  OpenHeadlessConsole();
  // The definitions stay in a variable because FieldShows needs the second one again after the
  // run.
  std::vector<FieldDef> fields = {{10, 1, 5, AnyText, 0, "short"},
                                   {11, 1, 30, AnyText, 0, "long"}};
  FieldTable second = MakeTable(fields);
  // The first paste is cut to five columns, and the second must still find the whole copy. No key
  // ends the editing, so the run stops when the keys are used up.
  EXPECT_EQ(RunKeys(second, {key::CtrlF5, key::Down, key::CtrlF5}), EditResult::InputLost);
  EXPECT_EQ(second.item[1], "ABCDE");
  EXPECT_EQ(second.item[2], kTwentyFive + "     ");
  EXPECT_TRUE(FieldShows(fields[1], kTwentyFive));

  // The copy keeps the padding a field gave its text.
  OpenHeadlessConsole();
  FieldTable third = MakeTable({{1, 1, 6, AnyText, 0, "ab"}});
  // Esc abandons the editing but does not take the copy back.
  EXPECT_EQ(RunKeys(third, {key::CtrlF4, key::Esc}), EditResult::Abandoned);
  // The buffer is read directly, so the four blanks after "ab" are checked without a paste that
  // would add padding of its own.
  EXPECT_EQ(detail::clipboard, "ab    ");
}

}  // namespace
}  // namespace morvane::fixture
