// SPDX-License-Identifier: MIT
// Entry (texts fitted to their fields, every field drawn, the cursor in
// field 1) and the three ways a call ends: finished, abandoned, input lost.
#include "tests/editor/editor_fixture.h"

namespace morvane::fixture {
namespace {

using EditorEntry = EditorTest;

// An empty key script makes EditFields return as soon as entry is done, so the table and the
// screen show what entry alone does. The four texts are a short one, a long one, one that fits
// exactly, and one with an inner NUL, which needs its length given to std::string or it would end
// after the x.
TEST_F(EditorEntry, FitsEveryTextDrawsEveryFieldAndWaitsInField1) {
  std::vector<FieldDef> fields = {
      {3, 10, 5, AnyText, 0, "ab"},           // shorter: padded
      {7, 2, 4, DigitsSpace, 0, "123456"},    // longer: cut
      {7, 20, 3, Numeric, 1, "1.5"},          // exact
      {25, 78, 3, AnyText, 0, std::string("x\0y", 3)},
  };
  FieldTable t = MakeTable(fields);
  EXPECT_EQ(RunKeys(t, {}), EditResult::InputLost);

  std::vector<std::string> expected = {"ab   ", "1234", "1.5", std::string("x\0y", 3)};
  for (std::size_t n = 0; n < fields.size(); ++n) {
    EXPECT_EQ(t.item[n + 1], expected[n]) << "field " << n + 1;
    EXPECT_TRUE(FieldShows(fields[n], expected[n])) << "field " << n + 1;
  }
  EXPECT_EQ(t.item[0], kSlotZeroText);
  EXPECT_TRUE(CursorAt(fields[0], 0));
  EXPECT_EQ(Screen().foreground, kFieldFg);  // the cursor waits in the field colours
  EXPECT_EQ(Screen().background, kFieldBg);
  EXPECT_EQ(Screen().bellCount, 0u);

  // Nothing outside the fields was touched.
  const Cell blank{};
  int fieldCells = 0;
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenCols; ++c) {
      // A padding space in a field still counts as written, because its colours differ from those
      // of a blank cell: field 1 gives five cells for its two letters.
      if (Screen().At(r, c) == blank) continue;
      bool inField = false;
      for (const FieldDef& f : fields) {
        inField |= f.row == r && c >= f.col && c < f.col + f.length;
      }
      EXPECT_TRUE(inField) << "cell row " << r << " col " << c << " was written";
      ++fieldCells;
    }
  }
  // The loop alone would pass on an untouched screen; the total of 15 proves that no field cell
  // was left undrawn.
  EXPECT_EQ(fieldCells, 5 + 4 + 3 + 3);
}

// How a text comes back after each way of ending.
struct RoundTrip {
  const char* name;
  int length;
  std::string start;
  Keys keys;
  EditResult result;
  std::string back;
};

TEST_F(EditorEntry, TextsComeBackCleanedOnlyWhenFinished) {
  const std::string thirtyFive = "The quick brown fox jumps over it..";
  // The length is passed because a C string would end at the first NUL. Finishing turns the inner
  // NUL into a space and drops the two at the end, giving "a b"; Esc keeps all five bytes and adds
  // one space to fill the six cells.
  const std::string withNuls("a\0b\0\0", 5);
  const RoundTrip cases[] = {
      {"empty, finished", 5, "", {key::Enter}, EditResult::Finished, ""},
      {"empty, abandoned", 5, "", {key::Esc}, EditResult::Abandoned, "     "},
      {"empty, input lost", 5, "", {}, EditResult::InputLost, "     "},
      {"35 in 40, finished", 40, thirtyFive, {key::Enter}, EditResult::Finished, thirtyFive},
      {"longer, finished", 5, "abcdefgh", {key::Enter}, EditResult::Finished, "abcde"},
      {"longer, abandoned", 5, "abcdefgh", {key::Esc}, EditResult::Abandoned, "abcde"},
      {"trailing spaces, finished", 6, "ab  ", {key::Enter}, EditResult::Finished, "ab"},
      {"trailing spaces, Ctrl-F10", 6, "ab  ", {key::CtrlF10}, EditResult::Finished, "ab"},
      {"trailing spaces, abandoned", 6, "ab  ", {key::Esc}, EditResult::Abandoned, "ab    "},
      {"leading and inner spaces", 8, "  a b  ", {key::Enter}, EditResult::Finished, "  a b"},
      {"NULs, finished", 6, withNuls, {key::Enter}, EditResult::Finished, "a b"},
      {"NULs, abandoned", 6, withNuls, {key::Esc}, EditResult::Abandoned, withNuls + " "},
      {"NUL alone, finished", 3, std::string(1, '\0'), {key::Enter}, EditResult::Finished, ""},
      {"edited, finished", 6, "ab", Join({{key::CtrlEnd}, Typed("z"), {key::Enter}}),
       EditResult::Finished, "ab   z"},
      {"edited, abandoned", 6, "ab", Join({Typed("xy"), {key::Esc}}), EditResult::Abandoned,
       "xy    "},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << " " << KeyNames(c.keys));
    // A new console for each case, so that a cursor hidden by one finished case cannot decide the
    // visibility check of the next.
    OpenHeadlessConsole();
    FieldDef field{4, 5, c.length, AnyText, 0, c.start};
    FieldTable t = MakeTable({field});
    EXPECT_EQ(RunKeys(t, c.keys), c.result);
    EXPECT_EQ(t.item[1], c.back);
    EXPECT_EQ(t.item[0], kSlotZeroText);
    EXPECT_EQ(Screen().cursorVisible, c.result != EditResult::Finished);
  }
}

TEST_F(EditorEntry, AbandoningLeavesTheCursorAsItStood) {
  std::vector<FieldDef> fields = {{2, 1, 5, AnyText, 1, ""}, {4, 30, 6, AnyText, 0, "abc"}};
  FieldTable t = MakeTable(fields);
  // Field 1 locks Esc, but Down has made field 2 current, and the lock that counts is the current
  // field's. Two Rights from offset 0 give offset 2.
  EXPECT_EQ(RunKeys(t, {key::Down, key::Ins, key::Right, key::Right, key::Esc}),
            EditResult::Abandoned);
  EXPECT_TRUE(CursorAt(fields[1], 2, /*insert=*/true));
  EXPECT_TRUE(FieldShows(fields[1], "abc"));
}

TEST_F(EditorEntry, FinishingHidesTheCursor) {
  std::vector<FieldDef> fields = {{2, 1, 5, AnyText, 0, ""}, {4, 30, 6, AnyText, 0, "abc"}};
  FieldTable t = MakeTable(fields);
  EXPECT_EQ(RunKeys(t, {key::Down, key::Ins, key::Enter}), EditResult::Finished);
  EXPECT_FALSE(Screen().cursorVisible);
}

TEST_F(EditorEntry, EscInALockedFieldRingsAndEditingGoesOnThere) {
  std::vector<FieldDef> fields = {{5, 10, 6, AnyText, 1, "abcdef"},
                                   {6, 10, 6, AnyText, 0, "ghijkl"}};
  FieldTable t = MakeTable(fields);
  EXPECT_EQ(RunKeys(t, {key::Right, key::Right, key::Esc}), EditResult::InputLost);
  EXPECT_EQ(Screen().bellCount, 1u);
  EXPECT_TRUE(CursorAt(fields[0], 2));

  // The same again, then a character: it lands where the cursor stood.
  OpenHeadlessConsole();
  t = MakeTable(fields);
  // Two refused Escs ring twice without moving the cursor or ending the call, so X overwrites the
  // c at offset 2 and the cursor goes on to 3.
  EXPECT_EQ(RunKeys(t, {key::Right, key::Right, key::Esc, key::Esc, "X"}), EditResult::InputLost);
  EXPECT_EQ(Screen().bellCount, 2u);
  EXPECT_EQ(t.item[1], "abXdef");
  EXPECT_TRUE(FieldShows(fields[0], "abXdef"));
  EXPECT_TRUE(CursorAt(fields[0], 3));

  // In the next field, which allows it, Esc ends editing.
  OpenHeadlessConsole();
  t = MakeTable(fields);
  EXPECT_EQ(RunKeys(t, {key::Esc, key::Down, key::Esc}), EditResult::Abandoned);
  EXPECT_EQ(Screen().bellCount, 1u);
}

TEST_F(EditorEntry, OnlyTheValueOneLocksEsc) {
  // The nonzero values here would all count as true, so the lock must be a comparison with 1 and
  // not a test for nonzero.
  for (int locked : {0, 2, -1, 255}) {
    SCOPED_TRACE(::testing::Message() << "escLocked " << locked);
    OpenHeadlessConsole();
    FieldTable t = MakeTable({{1, 1, 3, AnyText, locked, "a"}});
    EXPECT_EQ(RunKeys(t, {key::Esc}), EditResult::Abandoned);
    EXPECT_EQ(Screen().bellCount, 0u);
  }
}

TEST_F(EditorEntry, WithOneFieldEnterFinishesAtOnce) {
  FieldDef field{12, 40, 8, AnyText, 0, "  keep  "};
  FieldTable t = MakeTable({field});
  EXPECT_EQ(RunKeys(t, {key::Enter, "x"}), EditResult::Finished);
  // Clean-up takes the trailing spaces alone; the two in front belong to the text.
  EXPECT_EQ(t.item[1], "  keep");
  EXPECT_EQ(PollKey(), "x");  // the key after Enter was never read
}

TEST_F(EditorEntry, EveryCallStartsAfreshInField1InOverwriteMode) {
  std::vector<FieldDef> fields = {{2, 1, 5, AnyText, 0, "abcde"}, {4, 30, 6, AnyText, 0, "fgh"}};
  FieldTable t = MakeTable(fields);
  EXPECT_EQ(RunKeys(t, {key::Down, key::Ins, key::Right, key::Esc}), EditResult::Abandoned);

  // The same table goes in again as the first call left it: the text of field 2 was not trimmed,
  // because Esc ended that call, so it is still padded to six cells. Neither the current field nor
  // insert mode carries over.
  EXPECT_EQ(RunKeys(t, {"Z"}), EditResult::InputLost);
  EXPECT_EQ(t.item[1], "Zbcde");  // overwrite at field 1, offset 0
  EXPECT_EQ(t.item[2], "fgh   ");
  EXPECT_TRUE(CursorAt(fields[0], 1, /*insert=*/false));
}

TEST_F(EditorEntry, TheSevenTableFormEditsTheSameTexts) {
  // Slot 0 of each table is filler, so field n sits at index n and each vector holds count + 1
  // entries.
  const std::vector<std::int16_t> row = {0, 4, 6}, col = {0, 10, 10}, length = {0, 5, 3};
  const std::vector<std::int16_t> escLocked = {0, 1, 0}, inputClass = {0, AnyText, DigitsSpace};
  const std::int16_t count = 2;
  std::vector<std::string> item = {"untouched", "ab", "12345"};
  // The keys are fed by hand since RunKeys takes a FieldTable. The x overwrites the a of field 1
  // and Enter moves on; 12345 was cut to 123 on entry, so 9 gives 923, and Enter in the last field
  // finishes.
  FeedKey("x");
  FeedKey(key::Enter);
  FeedKey("9");
  FeedKey(key::Enter);
  EXPECT_EQ(EditFields(row, col, count, escLocked, item, length, inputClass),
            EditResult::Finished);
  EXPECT_EQ(item, (std::vector<std::string>{"untouched", "xb", "923"}));
}

}  // namespace
}  // namespace morvane::fixture
