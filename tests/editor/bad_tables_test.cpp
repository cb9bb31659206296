// SPDX-License-Identifier: MIT
// Tables a host should not hand over: no fields, tables shorter than the
// count or of different sizes, fields off the screen, fields that overlap.
// Each has one defined outcome, and none may crash or touch memory outside
// the tables.
#include "tests/editor/editor_fixture.h"

namespace morvane::fixture {
namespace {

using BadTables = EditorTest;

// Nothing drawn, no bell, the cursor never shown.
::testing::AssertionResult ScreenUntouched() {
  if (Screen().cells != ScreenModel{}.cells) return ::testing::AssertionFailure() << "cells drawn";
  if (Screen().cursorVisible) return ::testing::AssertionFailure() << "cursor shown";
  if (Screen().bellCount != 0) return ::testing::AssertionFailure() << "bell rung";
  return ::testing::AssertionSuccess();
}

TEST_F(BadTables, NoFieldsReturnsFinishedTouchingNothing) {
  for (int count : {0, -1, -32768}) {
    SCOPED_TRACE(::testing::Message() << "count " << count);
    OpenHeadlessConsole();
    FieldTable t = MakeTable({{3, 3, 3, AnyText, 0, "too long"}, {4, 3, 3, AnyText, 0, ""}});
    t.count = static_cast<std::int16_t>(count);
    FeedKey("x");
    EXPECT_EQ(EditFields(t), EditResult::Finished);
    EXPECT_TRUE(ScreenUntouched());
    EXPECT_EQ(t.item[1], "too long");
    EXPECT_EQ(t.item[2], "");
    EXPECT_EQ(PollKey(), "x");  // the keyboard was never read
  }
}

// A refused table: BadTable, nothing drawn, no key read, no text touched.
::testing::AssertionResult Refused(FieldTable& t) {
  std::vector<std::string> before = t.item;
  FeedKey("x");
  EditResult result = EditFields(t);
  if (result != EditResult::BadTable) return ::testing::AssertionFailure() << "not BadTable";
  if (t.item != before) return ::testing::AssertionFailure() << "texts changed";
  if (::testing::AssertionResult screen = ScreenUntouched(); !screen) return screen;
  if (PollKey() != "x") return ::testing::AssertionFailure() << "a key was read";
  return ::testing::AssertionSuccess();
}

TEST_F(BadTables, EmptyTablesAreRefused) {
  FieldTable t;
  t.count = 3;
  EXPECT_TRUE(Refused(t));

  // Only slot 0 present: still no field.
  OpenHeadlessConsole();
  t = MakeTable({});
  t.count = 1;
  EXPECT_TRUE(Refused(t));
  EXPECT_EQ(t.item[0], kSlotZeroText);
}

TEST_F(BadTables, TablesShorterThanTheCountAreRefused) {
  std::vector<FieldDef> fields = {{2, 1, 4, AnyText, 0, "a "}, {3, 1, 4, AnyText, 0, "b "},
                                   {4, 1, 4, AnyText, 0, "c "}};
  // Every table holds three fields, the count says five.
  FieldTable t = MakeTable(fields);
  t.count = 5;
  EXPECT_TRUE(Refused(t));

  // One table shorter than the rest, in either form of the call.
  for (bool sevenArguments : {false, true}) {
    for (int shortOne = 0; shortOne < 6; ++shortOne) {
      SCOPED_TRACE(::testing::Message() << "table " << shortOne << " holds only field 1"
                                        << (sevenArguments ? ", seven arguments" : ""));
      OpenHeadlessConsole();
      FieldTable u = MakeTable(fields);
      std::vector<std::int16_t>* tables[] = {&u.row, &u.col, &u.length, &u.escLocked,
                                             &u.inputClass};
      if (shortOne < 5) {
        tables[shortOne]->resize(2);
      } else {
        u.item.resize(2);
      }
      if (!sevenArguments) {
        EXPECT_TRUE(Refused(u));
        continue;
      }
      std::vector<std::string> before = u.item;
      FeedKey("x");
      EXPECT_EQ(EditFields(u.row, u.col, u.count, u.escLocked, u.item, u.length, u.inputClass),
                EditResult::BadTable);
      EXPECT_EQ(u.item, before);
      EXPECT_TRUE(ScreenUntouched());
      EXPECT_EQ(PollKey(), "x");
    }
  }
}

TEST_F(BadTables, TablesOfDifferentSizes) {
  std::vector<FieldDef> fields = {{2, 1, 4, AnyText, 0, "a"}, {3, 1, 4, AnyText, 0, "b"}};
  // A FieldTable's six tables are one size, even where each holds `count`
  // fields...
  for (int longOne = 0; longOne < 6; ++longOne) {
    SCOPED_TRACE(::testing::Message() << "table " << longOne << " one longer");
    OpenHeadlessConsole();
    FieldTable t = MakeTable(fields);
    std::vector<std::int16_t>* tables[] = {&t.row, &t.col, &t.length, &t.escLocked, &t.inputClass};
    if (longOne < 5) {
      tables[longOne]->push_back(1);
    } else {
      t.item.push_back("spare");
    }
    EXPECT_TRUE(Refused(t));
  }
  // ...but `options` may be of any size, and the seven tables given one by
  // one may be longer than `count` needs.
  OpenHeadlessConsole();
  FieldTable t = MakeTable(fields);
  t.options.resize(1);
  EXPECT_EQ(RunKeys(t, {"z", key::Enter, key::Enter}), EditResult::Finished);
  EXPECT_EQ(t.item, (std::vector<std::string>{kSlotZeroText, "z", "b"}));

  OpenHeadlessConsole();
  t = MakeTable(fields);
  t.row.push_back(9);
  t.item.push_back("spare");
  FeedKey("q");
  FeedKey(key::CtrlF10);
  EXPECT_EQ(EditFields(t.row, t.col, t.count, t.escLocked, t.item, t.length, t.inputClass),
            EditResult::Finished);
  EXPECT_EQ(t.item, (std::vector<std::string>{kSlotZeroText, "q", "b", "spare"}));
}

struct Clamp {
  int row, col, length;           // as the host gave them
  int shownRow, shownCol, shown;  // where the field is drawn, and its length
};

TEST_F(BadTables, FieldsOffTheScreenAreMovedOntoIt) {
  const Clamp cases[] = {
      {0, 5, 3, 1, 5, 3},         {30, 5, 3, 25, 5, 3},     {-5, -5, 3, 1, 1, 3},
      {3, 100, 5, 3, 80, 1},      {3, 81, 1, 3, 80, 1},     {3, 70, 100, 3, 70, 11},
      {3, 10, 0, 3, 10, 1},       {3, 10, -4, 3, 10, 1},    {3, 78, 32767, 3, 78, 3},
      {-32768, 32767, -32768, 1, 80, 1},                    {25, 1, 80, 25, 1, 80},
  };
  const std::string text = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                           "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (const Clamp& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row << " col " << c.col << " length "
                                      << c.length);
    OpenHeadlessConsole();
    FieldTable t = MakeTable({{c.row, c.col, c.length, AnyText, 0, text}});
    const FieldTable host = t;
    FieldDef shown{c.shownRow, c.shownCol, c.shown, AnyText, 0, ""};
    std::string fitted = text.substr(0, static_cast<std::size_t>(c.shown));

    EXPECT_EQ(RunKeys(t, {}), EditResult::InputLost);
    EXPECT_EQ(t.item[1], fitted);
    EXPECT_TRUE(FieldShows(shown, fitted));
    EXPECT_TRUE(CursorAt(shown, 0));

    // Moving and typing stay inside the clamped field.
    fitted.back() = '!';
    EXPECT_EQ(RunKeys(t, {key::CtrlEnd, key::Right, "!", key::Esc}), EditResult::Abandoned);
    EXPECT_EQ(t.item[1], fitted);
    EXPECT_TRUE(FieldShows(shown, fitted));
    EXPECT_TRUE(CursorAt(shown, c.shown - 1));

    // The host's tables are never changed.
    EXPECT_EQ(t.row, host.row);
    EXPECT_EQ(t.col, host.col);
    EXPECT_EQ(t.length, host.length);
  }
}

TEST_F(BadTables, OverlappingFieldsShowWhicheverWasWrittenLast) {
  std::vector<FieldDef> fields = {{2, 1, 10, AnyText, 0, "AAAAAAAAAA"},
                                   {2, 5, 10, AnyText, 0, "BBBBBBBBBB"}};
  FieldTable t = MakeTable(fields);
  EXPECT_EQ(RunKeys(t, {}), EditResult::InputLost);
  EXPECT_EQ(Screen().RowText(2, 1, 15), "AAAABBBBBBBBBB ");  // field 2 drawn last

  // Overwrite writes one cell; moving to field 2 redraws nothing; insert in
  // field 1 redraws all of it, over field 2's first cells.
  OpenHeadlessConsole();
  t = MakeTable(fields);
  EXPECT_EQ(RunKeys(t, {"x", key::Down, key::PgUp}), EditResult::InputLost);
  EXPECT_EQ(Screen().RowText(2, 1, 15), "xAAABBBBBBBBBB ");
  EXPECT_EQ(RunKeys(t, {key::Ins, "y"}), EditResult::InputLost);
  EXPECT_EQ(Screen().RowText(2, 1, 15), "yxAAAAAAAABBBB ");
  EXPECT_EQ(t.item[1], "yxAAAAAAAA");
  EXPECT_EQ(t.item[2], "BBBBBBBBBB");
  EXPECT_TRUE(CursorAt(fields[0], 1, true));

  // Copying and moving draw nothing; Del in field 2 redraws field 2 only.
  OpenHeadlessConsole();
  t = MakeTable(fields);
  EXPECT_EQ(RunKeys(t, {key::Ins, "y", key::Down, key::CtrlF4, key::PgUp, key::PgDn}),
            EditResult::InputLost);
  EXPECT_EQ(Screen().RowText(2, 1, 15), "yAAAAAAAAABBBB ");
  EXPECT_EQ(RunKeys(t, {key::Down, key::Del}), EditResult::InputLost);
  EXPECT_EQ(Screen().RowText(2, 1, 15), "yAAABBBBBBBBB  ");
}

}  // namespace
}  // namespace morvane::fixture
