// SPDX-License-Identifier: MIT
// Random keys over random tables in the UTF-8 text mode, checked after
// every key: every text is well-formed UTF-8 exactly as many cells long as
// its field, the screen's cells are the texts, and the cursor stands inside
// a field and never on the right half of a wide character. Scripts of ASCII
// alone behave exactly as in the PC mode.
#include "tests/editor/editor_fixture.h"

#include "console/text/unicode.h"
#include "editor/editor_state.h"

#include <random>

namespace morvane::fixture {
namespace {

using Rng = std::mt19937;
// Both ends are inclusive and low must not exceed high. Every draw advances the one generator, so
// adding, dropping or reordering a call changes all the tables and keys drawn after it.
int Pick(Rng& rng, int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

template <class T, std::size_t N>
const T& AnyOf(Rng& rng, const T (&pool)[N]) {
  return pool[static_cast<std::size_t>(Pick(rng, 0, static_cast<int>(N) - 1))];
}

const char* const kCharacters[] = {
    "a", "Z", " ", "1", "-", ".", "é", "Ł", "ß", "Ж", "λ", "東", "京", "한", "😀", "Ａ",
    "\xcc\x81",      // combining acute
    "\xcc\x88",      // combining diaeresis
    "\xc2\x9b",      // a C1 control
    "\xe2\x80\xae",  // a bidi override
    "\xee\x80\x80",  // private use
};
// Some pieces are not well-formed: "\xff" can stand nowhere in UTF-8, and "\xe6\x9d" is a
// three-byte character cut short. No piece starts with a continuation byte, so the cut one stays
// cut whatever follows it.
const char* const kTextPieces[] = {
    "ab", " ", "é", "東京", "😀", "e\xcc\x81", "\xff", "\xe6\x9d", "\x01", "\xe2\x80\xae", "\0",
    "Łódź",
};

// Draws candidates and drops those that overlap a field already kept. The result is never empty,
// since the first candidate has nothing to overlap, but it may hold fewer fields than wanted once
// the 100 tries are used up.
std::vector<FieldDef> RandomFields(Rng& rng, bool asciiOnly) {
  std::vector<FieldDef> fields;
  int wanted = Pick(rng, 1, 5);
  for (int tries = 0; tries < 100 && static_cast<int>(fields.size()) < wanted; ++tries) {
    FieldDef f;
    f.length = Pick(rng, 0, 3) == 0 ? Pick(rng, 1, 3) : Pick(rng, 4, 30);
    f.row = Pick(rng, 1, kScreenRows);
    // The highest start still leaves room for the whole field: with length 30 it is kScreenCols -
    // 29, so the last cell falls on kScreenCols.
    f.col = Pick(rng, 1, kScreenCols + 1 - f.length);
    const int classes[] = {AnyText, AnyText, AnyText, DigitsSpace, Numeric};
    f.inputClass = AnyOf(rng, classes);
    f.escLocked = Pick(rng, 0, 3) == 0 ? 0 : 1;
    // The text is drawn without regard to the length, so it may be empty, too short or too long
    // for its field; CheckInvariants still expects exactly f.length cells while editing goes on.
    for (int n = Pick(rng, 0, 8); n > 0; --n) {
      f.text += asciiOnly ? std::string(1, static_cast<char>(Pick(rng, 32, 126)))
                          : std::string(AnyOf(rng, kTextPieces));
    }
    bool overlaps = false;
    for (const FieldDef& g : fields) {
      // Two spans meet when each starts no later than the other ends. Columns 5-7 and 7-8 overlap
      // (7 <= 7 and 5 <= 8); 5-7 and 8-9 only touch and are both kept.
      overlaps |= g.row == f.row && f.col <= g.col + g.length - 1 && g.col <= f.col + f.length - 1;
    }
    if (!overlaps) fields.push_back(f);
  }
  return fields;
}

std::string RandomKey(Rng& rng, bool asciiOnly) {
  static const Keys commands = {key::Right, key::Left, key::Home, key::End, key::CtrlHome,
                                key::CtrlEnd, key::Backspace, key::Del, key::CtrlF3, key::Ins,
                                key::CtrlF4, key::CtrlF5, key::Up, key::Down, key::PgDn,
                                key::Enter, key::Tab};
  // Of 100 values, 0-49 type a character, 50-96 pick a command, 97 and 98 give Esc and 99 gives
  // CtrlF10. The last two are kept rare because keys after the end of editing test nothing.
  int kind = Pick(rng, 0, 99);
  if (kind < 50) {
    return asciiOnly ? std::string(1, static_cast<char>(Pick(rng, 32, 126)))
                     : std::string(AnyOf(rng, kCharacters));
  }
  if (kind < 97) return commands[static_cast<std::size_t>(Pick(rng, 0, static_cast<int>(commands.size()) - 1))];
  return kind < 99 ? key::Esc : key::CtrlF10;
}

// Cells `text` takes, counted from the characters.
int CellsOf(const std::string& text) {
  int cells = 0;
  for (char32_t c : detail::DecodeUtf8(text)) {
    // The width counts only for printable characters; any other is shown as one replacement cell.
    // "東京" takes 4 cells, "a東" takes 3 and a lone C1 control 1.
    cells += detail::IsPrintableChar(c) && detail::CharWidth(c) == 2 ? 2 : 1;
  }
  return cells;
}

// The invariants, after the keys ran out (or editing ended).
void CheckInvariants(const std::vector<FieldDef>& fields, const FieldTable& t, EditResult result) {
  const ScreenModel& s = Screen();
  for (std::size_t n = 0; n < fields.size(); ++n) {
    const FieldDef& f = fields[n];
    // The table's items count from 1, so fields[0] belongs to item[1].
    const std::string& text = t.item[n + 1];
    SCOPED_TRACE(::testing::Message() << "field " << n + 1 << " text \"" << text << "\"");
    ASSERT_EQ(detail::ValidUtf8(text), text) << "well-formed UTF-8";
    // A finished text may be shorter than its field, so only the upper bound holds, and the screen
    // is no longer compared with it.
    if (result == EditResult::Finished) {
      ASSERT_LE(CellsOf(text), f.length);
      continue;
    }
    ASSERT_EQ(CellsOf(text), f.length);
    int col = f.col;
    for (char32_t c : detail::DecodeUtf8(text)) {
      bool wide = detail::IsPrintableChar(c) && detail::CharWidth(c) == 2;
      // The text keeps an unprintable character while the screen shows the replacement in its
      // place; a NUL is expected in the cell as it is.
      char32_t shown = c == 0 || detail::IsPrintableChar(c) ? c : detail::kReplacementChar;
      ASSERT_EQ(s.At(f.row, col).ch, shown) << "cell at column " << col;
      if (wide) {
        ASSERT_EQ(s.At(f.row, col + 1).ch, kWideRightHalf) << "column " << col + 1;
      }
      // Advances by the same rule as CellsOf, so the length check above keeps this walk within the
      // field. For "東a" at column 10, the right half is at 11 and "a" at 12.
      col += wide ? 2 : 1;
    }
  }
  if (result == EditResult::Finished) return;
  ASSERT_TRUE(s.cursorVisible);
  bool inside = false;
  for (const FieldDef& f : fields) {
    inside |= s.cursorRow == f.row && s.cursorCol >= f.col && s.cursorCol < f.col + f.length;
  }
  ASSERT_TRUE(inside) << "cursor at " << s.cursorRow << "," << s.cursorCol;
  ASSERT_NE(s.At(s.cursorRow, s.cursorCol).ch, kWideRightHalf) << "cursor on a right half";
}

// Holds copies, because the screen and the clipboard are shared by all runs and the next RunScript
// sets them anew.
struct Outcome {
  EditResult result;
  std::vector<std::string> texts;
  ScreenModel screen;
  std::string clipboard;
};

// Plays the first `count` keys, at most keys.size(), from a fresh console and table, so a run
// depends on nothing but its arguments and the text mode set beforehand.
Outcome RunScript(const std::vector<FieldDef>& fields, const Keys& keys, std::size_t count,
              const std::string& clipboard) {
  OpenHeadlessConsole();
  detail::clipboard = clipboard;
  FieldTable t = MakeTable(fields);
  for (std::size_t k = 0; k < count; ++k) FeedKey(keys[k]);
  // The braces evaluate their items from left to right, so EditFields has finished before the
  // texts, the screen and the clipboard are copied. Keep that order when changing Outcome.
  Outcome run{EditFields(t), t.item, Screen(), detail::clipboard};
  if (CurrentTextMode() == TextMode::Utf8) CheckInvariants(fields, t, run.result);
  return run;
}

class Utf8RandomKeys : public EditorTest {
 protected:
  // The text mode is global and outlives the test; this puts it back even when an assertion has
  // ended the test early.
  void TearDown() override {
    EditorTest::TearDown();
    SetTextMode(TextMode::PcCodePage);
  }
};

TEST_F(Utf8RandomKeys, EveryKeyKeepsTextsAndCellsAgreeing) {
  SetTextMode(TextMode::Utf8);
  Rng rng(0x75746638);
  std::string clipboard;
  for (int script = 0; script < 400; ++script) {
    std::vector<FieldDef> fields = RandomFields(rng, false);
    Keys keys;
    for (int n = Pick(rng, 1, 40); n > 0; --n) keys.push_back(RandomKey(rng, false));
    // Replays every prefix from the start, so a failure names the first key that breaks a rule. A
    // script of 40 keys takes up to 40 runs and 820 key presses.
    for (std::size_t k = 1; k <= keys.size(); ++k) {
      SCOPED_TRACE(::testing::Message() << "script " << script << ", after key " << k << " of "
                                        << KeyNames(keys));
      Outcome run = RunScript(fields, keys, k, clipboard);
      // A fatal assertion in CheckInvariants only returns from that function, so the test has to
      // stop itself here.
      if (::testing::Test::HasFatalFailure()) return;
      // Taken over only after the full script, so that all prefixes of one script start from the
      // same clipboard.
      if (k == keys.size()) clipboard = run.clipboard;
      // InputLost means the keys ran out with editing still under way. After any other result,
      // longer prefixes would only repeat this run.
      if (run.result != EditResult::InputLost) break;
    }
  }
}

TEST_F(Utf8RandomKeys, AsciiBehavesAsInThePcMode) {
  Rng rng(0x61736369);
  for (int script = 0; script < 300; ++script) {
    std::vector<FieldDef> fields = RandomFields(rng, true);
    Keys keys;
    for (int n = Pick(rng, 1, 60); n > 0; --n) keys.push_back(RandomKey(rng, true));
    SCOPED_TRACE(::testing::Message() << "script " << script << " " << KeyNames(keys));
    // The mode is set before RunScript opens the console and builds the table, so that the whole
    // run takes place in it. Both runs get the same fields, keys and clipboard.
    SetTextMode(TextMode::PcCodePage);
    Outcome pc = RunScript(fields, keys, keys.size(), "copied");
    SetTextMode(TextMode::Utf8);
    Outcome utf8 = RunScript(fields, keys, keys.size(), "copied");
    ASSERT_EQ(utf8.result, pc.result);
    ASSERT_EQ(utf8.texts, pc.texts);
    ASSERT_EQ(utf8.clipboard, pc.clipboard);
    ASSERT_TRUE(utf8.screen.cells == pc.screen.cells) << "the cells differ";
    ASSERT_EQ(utf8.screen.cursorRow, pc.screen.cursorRow);
    ASSERT_EQ(utf8.screen.cursorCol, pc.screen.cursorCol);
    ASSERT_EQ(utf8.screen.cursorVisible, pc.screen.cursorVisible);
    ASSERT_EQ(utf8.screen.cursorTop, pc.screen.cursorTop);
    ASSERT_EQ(utf8.screen.bellCount, pc.screen.bellCount);
  }
}

}  // namespace
}  // namespace morvane::fixture
