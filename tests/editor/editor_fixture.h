// SPDX-License-Identifier: MIT
// A small fixture for driving EditFields headless: build a field table,
// queue PC key strings, run the editor, then read the texts, the cursor and
// the field cells back.
#pragma once

#include <morvane/console.h>
#include <morvane/edit_fields.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace morvane {
// Names for EditResult in failure messages (found by GoogleTest through ADL).
void PrintTo(EditResult result, std::ostream* os);
}  // namespace morvane

namespace morvane::fixture {

// One field of a table, as a test writes it.
struct FieldDef {
  int row = 1;
  int col = 1;
  int length = 1;
  int inputClass = AnyText;
  int escLocked = 0;
  std::string text;
  FieldOptions options = {};  // a plain field unless set
};

// PC key strings for the keys the editor knows, and a few it ignores.
namespace key {
inline const std::string Enter = "\r";
inline const std::string Esc = "\x1b";
inline const std::string Backspace = "\b";
inline const std::string Tab = "\t";
inline const std::string CtrlD = "\x04";
inline const std::string CtrlE = "\x05";
inline const std::string CtrlS = "\x13";
inline const std::string CtrlX = "\x18";
inline const std::string Home = ExtendedKey(71);
inline const std::string Up = ExtendedKey(72);
inline const std::string PgUp = ExtendedKey(73);
inline const std::string Left = ExtendedKey(75);
inline const std::string Right = ExtendedKey(77);
inline const std::string End = ExtendedKey(79);
inline const std::string Down = ExtendedKey(80);
inline const std::string PgDn = ExtendedKey(81);
inline const std::string Ins = ExtendedKey(82);
inline const std::string Del = ExtendedKey(83);
inline const std::string CtrlF3 = ExtendedKey(96);
inline const std::string CtrlF4 = ExtendedKey(97);
inline const std::string CtrlF5 = ExtendedKey(98);
inline const std::string CtrlF10 = ExtendedKey(103);
inline const std::string CtrlEnd = ExtendedKey(117);
inline const std::string CtrlHome = ExtendedKey(119);
inline const std::string ShiftTab = ExtendedKey(15);
inline const std::string AltR = ExtendedKey(19);  // scan code of Ctrl-S's number
inline const std::string AltO = ExtendedKey(24);  // scan code of Ctrl-X's number
inline const std::string AltD = ExtendedKey(32);  // scan code of the space's number
inline const std::string F1 = ExtendedKey(59);
inline const std::string F3 = ExtendedKey(61);
inline const std::string F10 = ExtendedKey(68);
}  // namespace key

using Keys = std::vector<std::string>;

// The characters of `text` as separate one-character key strings.
Keys Typed(const std::string& text);
// The characters of a UTF-8 text as separate key strings, one per code point.
Keys Chars(const std::string& text);
// Keys joined: Join({a, b}, Typed("xy"), ...).
Keys Join(std::initializer_list<Keys> parts);
// Readable names of a key script, for failure messages.
std::string KeyNames(const Keys& keys);

// Tables sized count + 1 with slot 0 filled with values the editor must
// never touch (see kSlotZeroText). The options table stays empty unless a
// field has options.
FieldTable MakeTable(const std::vector<FieldDef>& fields);
inline const std::string kSlotZeroText = "slot zero";

// Queues the keys in the headless console and runs EditFields on the table.
EditResult RunKeys(FieldTable& table, const Keys& keys);

// The characters the screen shows in field `n`'s cells.
std::string ShownText(const FieldDef& field);

// True when the cells of `field` show `text` (padded with spaces or cut to
// the field's length) in the field colours.
::testing::AssertionResult FieldShows(const FieldDef& field, const std::string& text);

// True when the cursor is visible in `field`'s row at `offset` from its
// first column, in the shape of overwrite (insert false) or insert mode.
::testing::AssertionResult CursorAt(const FieldDef& field, int offset, bool insert = false);

// A key script over a table and what it must leave behind. Unless the keys
// end editing, the script runs out, so the call returns InputLost with the
// texts, the screen and the cursor as the last key left them.
struct KeyCase {
  const char* name;
  std::vector<FieldDef> fields;
  Keys keys;
  std::vector<std::string> texts;  // every field's text afterwards
  int field = 1;                   // the current field afterwards
  int offset = 0;                  // the cursor's offset in it
  bool insert = false;             // insert mode afterwards
  unsigned long bells = 0;
  EditResult result = EditResult::InputLost;
  // What the field cells show, where it differs from the texts (hidden
  // fields, say): one entry per field, or empty to show the texts.
  std::vector<std::string> shown = {};
  // The copy buffer afterwards, when the case checks it.
  const char* clipboard = nullptr;
};

// Runs one case in a fresh headless console with an empty copy buffer and
// checks the result, every text, every field's cells, the cursor and the
// bell count.
void CheckCase(const KeyCase& c);
// Runs cases that hold in both text modes (ASCII alone) in the PC mode and
// in the UTF-8 mode, then leaves the PC mode on.
void CheckCasesInBothModes(const std::vector<KeyCase>& cases);

// Opens a fresh headless console with field colours that differ from the
// defaults and from the page, empties the copy buffer, and closes the
// console afterwards.
class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Colours the fixture sets, so that a field cell drawn in the wrong colours
// shows.
inline constexpr int kFieldFg = 14;
inline constexpr int kFieldBg = 4;

}  // namespace morvane::fixture
