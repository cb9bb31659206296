// SPDX-License-Identifier: MIT
#include "tests/editor/editor_fixture.h"

#include "console/keys/key_names.h"
#include "editor/editor_state.h"

namespace morvane {

// GoogleTest finds this printer through the namespace of its argument, so it has to stand in
// morvane beside EditResult and not in the fixture namespace. A value outside the listed ones is
// printed as its number.
void PrintTo(EditResult result, std::ostream* os) {
  switch (result) {
    case EditResult::Finished: *os << "Finished"; return;
    case EditResult::Abandoned: *os << "Abandoned"; return;
    case EditResult::InputLost: *os << "InputLost"; return;
    case EditResult::TimedOut: *os << "TimedOut"; return;
    case EditResult::BadTable: *os << "BadTable"; return;
  }
  *os << "EditResult(" << static_cast<int>(result) << ")";
}

}  // namespace morvane

namespace morvane::fixture {

// One key is made per byte, so this suits characters of a single byte. Use Chars for UTF-8 text
// beyond ASCII.
Keys Typed(const std::string& text) {
  Keys keys;
  for (char c : text) keys.emplace_back(1, c);
  return keys;
}

Keys Chars(const std::string& text) {
  Keys keys;
  for (char c : text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and join the key before them. For ü, the
    // bytes C3 BC, C3 starts a key and BC is added to it. A continuation byte at the very start
    // has nothing to join and becomes a key itself.
    if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 && !keys.empty()) {
      keys.back() += c;
    } else {
      keys.emplace_back(1, c);
    }
  }
  return keys;
}

Keys Join(std::initializer_list<Keys> parts) {
  Keys keys;
  for (const Keys& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

std::string KeyNames(const Keys& keys) {
  std::string names;
  for (const std::string& k : keys) {
    if (!names.empty()) names += ", ";
    names += detail::KeyName(k);
  }
  return "[" + names + "]";
}

FieldTable MakeTable(const std::vector<FieldDef>& fields) {
  FieldTable t;
  // The count leaves out slot 0, so each array is one longer than it, and field n is found at
  // index n.
  t.count = static_cast<std::int16_t>(fields.size());
  // Slot 0 holds values that would show on the screen if it were used.
  t.row.push_back(25);
  t.col.push_back(70);
  t.length.push_back(9);
  t.escLocked.push_back(0);
  t.inputClass.push_back(AnyText);
  t.item.push_back(kSlotZeroText);
  for (const FieldDef& f : fields) {
    t.row.push_back(static_cast<std::int16_t>(f.row));
    t.col.push_back(static_cast<std::int16_t>(f.col));
    t.length.push_back(static_cast<std::int16_t>(f.length));
    t.escLocked.push_back(static_cast<std::int16_t>(f.escLocked));
    t.inputClass.push_back(static_cast<std::int16_t>(f.inputClass));
    t.item.push_back(f.text);
  }
  // The options array stays empty unless some field sets an option, so plain cases also cover a
  // table without one. Once one field needs it, the array gets a slot for every field plus slot 0,
  // and the options of all fields are copied in one go before the loop ends.
  for (std::size_t n = 0; n < fields.size(); ++n) {
    const FieldOptions& o = fields[n].options;
    // An option added to FieldOptions must be added to this test too, or a table whose fields set
    // nothing else would lose it silently.
    if (o.hidden || o.upperCase || o.readOnly || !o.pattern.empty() || o.accepts || o.typingReplaces ||
        !o.choices.empty()) {
      t.options.resize(fields.size() + 1);
      for (std::size_t k = 0; k < fields.size(); ++k) t.options[k + 1] = fields[k].options;
      break;
    }
  }
  return t;
}

EditResult RunKeys(FieldTable& table, const Keys& keys) {
  // The whole script is queued before the editor starts. If no key in it ends the editing, the
  // call returns InputLost once the queue is empty, which is the normal end for most cases.
  for (const std::string& k : keys) FeedKey(k);
  return EditFields(table);
}

std::string ShownText(const FieldDef& field) {
  return Screen().RowText(field.row, field.col, field.length);
}

::testing::AssertionResult FieldShows(const FieldDef& field, const std::string& text) {
  // The caller may pass the text stripped or padded: it is cut or filled with blanks to the field
  // length first. With length 5, "ab" and "ab   " are the same expectation.
  std::string expected = text.substr(0, static_cast<std::size_t>(field.length));
  expected.resize(static_cast<std::size_t>(field.length), ' ');
  const ScreenModel& s = Screen();
  for (int j = 0; j < field.length; ++j) {
    const Cell& cell = s.At(field.row, field.col + j);
    // Byte j is compared with cell j, so this works for text with one byte per cell; wider UTF-8
    // text is checked through RowText. The colours count too, so the right text in the wrong
    // colours fails.
    if (cell != Cell{static_cast<unsigned char>(expected[j]), kFieldFg, kFieldBg}) {
      return ::testing::AssertionFailure()
             << "field at row " << field.row << " col " << field.col << " shows \""
             << ShownText(field) << "\", expected \"" << expected << "\"; cell " << j
             << " is code " << static_cast<int>(cell.ch) << " in " << int{cell.fg} << " on " << int{cell.bg};
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult CursorAt(const FieldDef& field, int offset, bool insert) {
  const ScreenModel& s = Screen();
  // The two modes differ in the top line of the cursor shape and share the bottom one.
  int top = insert ? kShapeHalfTop : kShapeThinTop;
  if (s.cursorVisible && s.cursorRow == field.row && s.cursorCol == field.col + offset &&
      s.cursorTop == top && s.cursorBottom == kShapeBottom) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "cursor " << (s.cursorVisible ? "visible" : "hidden") << " at row " << s.cursorRow
         << " col " << s.cursorCol << " shape " << s.cursorTop << "-" << s.cursorBottom
         << "; expected visible at row " << field.row << " col " << field.col + offset
         << " shape " << top << "-" << kShapeBottom;
}

void CheckCase(const KeyCase& c) {
  SCOPED_TRACE(::testing::Message() << c.name << " " << KeyNames(c.keys));
  // Each case opens the console anew and empties the copy buffer, so its bell count and clipboard
  // do not depend on the case before it.
  OpenHeadlessConsole();
  detail::clipboard.clear();
  FieldTable t = MakeTable(c.fields);
  EXPECT_EQ(RunKeys(t, c.keys), c.result);
  // These two are ASSERTs because the loop below indexes both lists by field; a list of the wrong
  // size ends the case here.
  ASSERT_EQ(c.texts.size(), c.fields.size()) << "the case lists a text per field";
  ASSERT_TRUE(c.shown.empty() || c.shown.size() == c.fields.size()) << "shown: one per field";
  for (std::size_t n = 0; n < c.fields.size(); ++n) {
    EXPECT_EQ(t.item[n + 1], c.texts[n]) << "text of field " << n + 1;
    // An empty `shown` means that the screen should match the stored text. A case fills it in when
    // the two differ.
    const std::string& shown = c.shown.empty() ? c.texts[n] : c.shown[n];
    EXPECT_TRUE(FieldShows(c.fields[n], shown)) << "cells of field " << n + 1;
  }
  // A null clipboard means that the case makes no claim about the buffer.
  if (c.clipboard != nullptr) {
    EXPECT_EQ(detail::clipboard, c.clipboard);
  }
  // Slot 0 lies outside the fields, so its marker text must come through the call unchanged.
  EXPECT_EQ(t.item[0], kSlotZeroText);
  // A finished call hides the cursor, so the field, offset and insert values listed in such a case
  // are not compared.
  if (c.result == EditResult::Finished) {
    EXPECT_FALSE(Screen().cursorVisible);
  } else {
    // Cases count fields from 1 and the vector from 0, hence the subtraction.
    EXPECT_TRUE(CursorAt(c.fields[static_cast<std::size_t>(c.field) - 1], c.offset, c.insert));
  }
  EXPECT_EQ(Screen().bellCount, c.bells);
}

void CheckCasesInBothModes(const std::vector<KeyCase>& cases) {
  for (TextMode mode : {TextMode::PcCodePage, TextMode::Utf8}) {
    SCOPED_TRACE(mode == TextMode::Utf8 ? "UTF-8" : "PC");
    SetTextMode(mode);
    for (const KeyCase& c : cases) CheckCase(c);
  }
  // A failed ASSERT leaves CheckCase but not this function, so the mode is put back even after a
  // failing case.
  SetTextMode(TextMode::PcCodePage);
}

void EditorTest::SetUp() {
  OpenHeadlessConsole();
  // The last two values are the field colours that FieldShows expects in each cell.
  screenColors = ScreenColors{0, 7, kFieldFg, kFieldBg};
  detail::clipboard.clear();
}

// Colours, settings and the copy buffer are global, so a hook or a copied text would otherwise
// carry over into the next test.
void EditorTest::TearDown() {
  CloseConsole();
  screenColors = ScreenColors{};
  editorSettings = EditorSettings{};
  detail::clipboard.clear();
}

}  // namespace morvane::fixture
