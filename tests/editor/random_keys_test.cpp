// SPDX-License-Identifier: MIT
// Random keys over random field tables, checked after every key against
// the editor's invariants and against the reference account of each key.
//
// A call of EditFields cannot be paused between keys, but it is
// deterministic: the state after the k-th key of a script is the state in
// which the same call, given only the first k keys, runs out of input
// (InputLost returns the texts, the screen and the cursor as they stood).
// So every prefix of every script is run from the same start and checked.
#include "tests/editor/editor_fixture.h"
#include "tests/editor/reference_editor.h"

#include "console/screen/window.h"
#include "console/vt/render.h"
#include "editor/editor_state.h"
#include "tests/terminal/emulator.h"

#include <optional>
#include <random>

namespace morvane::fixture {
namespace {

constexpr int kPageFg = 2;  // the page behind the fields, to see stray writes
constexpr int kPageBg = 5;

using Rng = std::mt19937;

int Pick(Rng& rng, int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

// Kinds for a field: now and then hidden, upper-case, read-only, a template.
void RandomKinds(Rng& rng, RefField& f) {
  static const char* const patterns[] = {"99/99/9999", "AAA-999", "(999) 999-9999", "X9A", "--", "9", "A-X"};
  f.hidden = Pick(rng, 0, 3) == 0;
  f.upperCase = Pick(rng, 0, 3) == 0;
  f.readOnly = Pick(rng, 0, 5) == 0;
  if (Pick(rng, 0, 2) == 0) f.pattern = patterns[Pick(rng, 0, 6)];
}

// Up to eight fields, none overlapping, all inside the screen; with
// `kinds`, some of them of the kinds beside the classes.
std::vector<RefField> RandomFields(Rng& rng, bool kinds = false) {
  std::vector<RefField> fields;
  int wanted = Pick(rng, 1, 8);
  for (int tries = 0; tries < 200 && static_cast<int>(fields.size()) < wanted; ++tries) {
    RefField f;
    int size = Pick(rng, 0, 9);
    f.length = size == 0   ? 1
               : size <= 5 ? Pick(rng, 2, 10)
               : size <= 8 ? Pick(rng, 11, 40)
                           : Pick(rng, 41, 80);
    f.row = Pick(rng, 1, kScreenRows);
    f.col = Pick(rng, 1, kScreenCols + 1 - f.length);
    const int classes[] = {AnyText, AnyText, DigitsSpace, DigitsSpace, Numeric, Numeric, 3, -2};
    f.inputClass = classes[Pick(rng, 0, 7)];
    f.escLocked = Pick(rng, 0, 3) != 0;
    if (kinds) RandomKinds(rng, f);
    bool overlaps = false;
    for (const RefField& g : fields) {
      overlaps |= g.row == f.row && f.col <= g.col + g.length - 1 && g.col <= f.col + f.length - 1;
    }
    if (!overlaps) fields.push_back(f);
  }
  return fields;
}

// Characters a host or a user might give: mostly what numeric fields take,
// and some that they refuse.
char RandomCharacter(Rng& rng) {
  static const std::string pool = "0123456789 -.0123456789 -.aZe+~,E!";
  return pool[static_cast<std::size_t>(Pick(rng, 0, static_cast<int>(pool.size()) - 1))];
}

std::string RandomText(Rng& rng, int length) {
  std::string text;
  int n = Pick(rng, 0, length + 3);
  for (int i = 0; i < n; ++i) {
    int kind = Pick(rng, 0, 19);
    text += kind == 0 ? '\0' : kind == 1 ? '\xb0' : RandomCharacter(rng);
  }
  return text;
}

// Every command key, the commonest twice.
const Keys& CommandKeyPool() {
  static const Keys keys = {
      key::Right, key::Right, key::Left, key::Left, key::CtrlD, key::CtrlS, key::AltR,
      key::Home, key::End, key::CtrlHome, key::CtrlEnd,
      key::Backspace, key::Backspace, key::Del, key::Del, key::CtrlF3, key::Ins,
      key::CtrlF4, key::CtrlF5, key::CtrlF5,
      key::Up, key::Down, key::PgUp, key::PgDn, key::CtrlE, key::CtrlX, key::AltO,
      key::Enter, key::Enter};
  return keys;
}

// Keys with no meaning to the editor.
const Keys& IgnoredKeyPool() {
  static const Keys keys = {
      key::Tab, key::ShiftTab, key::F1, key::F3, key::F10, key::AltD,
      ExtendedKey(16), ExtendedKey(133), "\x7f", "\xc8", "\x01", "\x1a", std::string(1, '\0')};
  return keys;
}

const std::string& AnyOf(Rng& rng, const Keys& keys) {
  return keys[static_cast<std::size_t>(Pick(rng, 0, static_cast<int>(keys.size()) - 1))];
}

// Mostly characters and command keys; Esc often enough to meet locked
// fields; Ctrl-F10 rarely, so that scripts run long.
std::string RandomKey(Rng& rng) {
  int kind = Pick(rng, 0, 99);
  if (kind < 40) return std::string(1, RandomCharacter(rng));
  if (kind < 88) return AnyOf(rng, CommandKeyPool());
  if (kind < 93) return AnyOf(rng, IgnoredKeyPool());
  if (kind < 99) return key::Esc;
  return key::CtrlF10;
}

bool HasKinds(const std::vector<RefField>& fields) {
  for (const RefField& f : fields) {
    if (f.hidden || f.upperCase || f.readOnly || !f.pattern.empty()) return true;
  }
  return false;
}

FieldTable TableOf(const std::vector<RefField>& fields, const std::vector<std::string>& texts) {
  std::vector<FieldDef> defs;
  for (std::size_t n = 0; n < fields.size(); ++n) {
    const RefField& f = fields[n];
    defs.push_back({f.row, f.col, f.length, f.inputClass, f.escLocked ? 1 : 0, texts[n],
                    {.hidden = f.hidden, .upperCase = f.upperCase, .readOnly = f.readOnly,
                     .pattern = f.pattern}});
  }
  return MakeTable(defs);
}

// Runs the first `keys` keys of `script` from the start state and checks
// the call against `want`, the reference state after those keys.
void CheckPrefix(const std::vector<RefField>& fields, const std::vector<std::string>& texts,
                 const std::string& clipboard, const Keys& script, std::size_t keys,
                 const RefEditor& before, const RefEditor& want, bool wholeScreen,
                 const RefEditor& start) {
  OpenHeadlessConsole();
  SetColor(kPageFg, kPageBg);
  ClearScreen();
  detail::clipboard = clipboard;
  FieldTable t = TableOf(fields, texts);
  for (std::size_t k = 0; k < keys; ++k) FeedKey(script[k]);
  EditResult result = EditFields(t);
  const ScreenModel& s = Screen();
  const std::string& last = script[keys - 1];
  const RefField& was = fields[static_cast<std::size_t>(before.field)];
  bool wasLastField = true;  // no field the user may edit after it
  for (std::size_t n = static_cast<std::size_t>(before.field) + 1; n < fields.size(); ++n) {
    bool slot = fields[n].pattern.empty() ||
                fields[n].pattern.find_first_of("9AX") < static_cast<std::size_t>(fields[n].length) ||
                static_cast<int>(fields[n].pattern.size()) < fields[n].length;
    wasLastField = wasLastField && (fields[n].readOnly || !slot);
  }

  // Editing ends only by Enter in the last field, Ctrl-F10 or an unlocked Esc.
  if (result == EditResult::Finished) {
    ASSERT_TRUE(last == key::CtrlF10 || (last == key::Enter && wasLastField))
        << "finished by " << KeyNames({last});
    ASSERT_FALSE(s.cursorVisible);
  } else if (result == EditResult::Abandoned) {
    ASSERT_TRUE(last == key::Esc && !was.escLocked) << "abandoned by " << KeyNames({last});
  } else {
    ASSERT_EQ(result, EditResult::InputLost);
  }
  ASSERT_EQ(result, want.end == RefEnd::Finished    ? EditResult::Finished
                    : want.end == RefEnd::Abandoned ? EditResult::Abandoned
                                                    : EditResult::InputLost);

  // Between keys every text is exactly as long as its field, and the
  // cursor stands visible inside the current field.
  if (result != EditResult::Finished) {
    const RefField& cur = fields[static_cast<std::size_t>(want.field)];
    for (std::size_t n = 0; n < fields.size(); ++n) {
      ASSERT_EQ(t.item[n + 1].size(), static_cast<std::size_t>(fields[n].length))
          << "field " << n + 1;
    }
    ASSERT_TRUE(s.cursorVisible);
    ASSERT_EQ(s.cursorRow, cur.row);
    ASSERT_GE(s.cursorCol, cur.col);
    ASSERT_LE(s.cursorCol, cur.col + cur.length - 1);
    ASSERT_EQ(s.cursorCol, cur.col + want.offset);
    ASSERT_EQ(s.cursorTop, want.insert ? kShapeHalfTop : kShapeThinTop);
    ASSERT_EQ(s.cursorBottom, kShapeBottom);
  }

  // The cells of every field show its text, in the field colours.
  for (std::size_t n = 0; n < fields.size(); ++n) {
    const RefField& f = fields[n];
    const std::string& shown =
        result == EditResult::Finished || start.end != RefEnd::Editing || HasKinds(fields)
            ? want.shown[n]
            : t.item[n + 1];
    for (int j = 0; j < f.length; ++j) {
      ASSERT_EQ(s.At(f.row, f.col + j),
                (Cell{static_cast<unsigned char>(shown[static_cast<std::size_t>(j)]), kFieldFg,
                      kFieldBg}))
          << "field " << n + 1 << " cell " << j;
    }
  }
  if (wholeScreen) {
    int written = 0;
    for (const Cell& c : s.cells) written += c != Cell{' ', kPageFg, kPageBg};
    int fieldCells = 0;
    for (std::size_t n = 0; n < fields.size(); ++n) {
      for (int j = 0; j < fields[n].length; ++j) {
        fieldCells += s.At(fields[n].row, fields[n].col + j) != Cell{' ', kPageFg, kPageBg};
      }
    }
    ASSERT_EQ(written, fieldCells) << "a cell outside every field was written";
  }

  // The kinds' promises: read-only fields and a template's fixed cells
  // never change, and no cell of a hidden field shows its text.
  for (std::size_t n = 0; n < fields.size(); ++n) {
    const RefField& f = fields[n];
    const std::string& text = t.item[n + 1];
    if (f.readOnly && result != EditResult::Finished) {
      ASSERT_EQ(text, start.texts[n]) << "read-only field " << n + 1;
    }
    if (!f.pattern.empty() && !(result == EditResult::Finished && text.empty())) {
      for (int j = 0; j < f.length && j < static_cast<int>(f.pattern.size()); ++j) {
        char p = f.pattern[static_cast<std::size_t>(j)];
        if (p == '9' || p == 'A' || p == 'X' || static_cast<std::size_t>(j) >= text.size()) continue;
        ASSERT_EQ(text[static_cast<std::size_t>(j)], p) << "fixed cell " << j << " of field " << n + 1;
      }
    }
    ASSERT_LE(text.size(), static_cast<std::size_t>(f.length)) << "field " << n + 1;
    if (f.hidden) {
      for (int j = 0; j < f.length; ++j) {
        char32_t ch = s.At(f.row, f.col + j).ch;
        bool fixed = !f.pattern.empty() && j < static_cast<int>(f.pattern.size()) &&
                     std::string("9AX").find(f.pattern[static_cast<std::size_t>(j)]) == std::string::npos;
        ASSERT_TRUE(ch == U' ' || ch == U'*' || fixed) << "hidden field " << n + 1 << " cell " << j;
      }
    }
  }

  // And every value is what the reference account says.
  for (std::size_t n = 0; n < fields.size(); ++n) {
    ASSERT_EQ(t.item[n + 1], want.texts[n]) << "field " << n + 1;
  }
  ASSERT_EQ(s.bellCount, want.bells);
  ASSERT_EQ(detail::clipboard, want.clipboard);
}

// A terminal of a random size, often smaller than the page, brought up to
// date after every key as the console does it: through the window.
struct RandomTerminal {
  test::Emulator emu;
  detail::ShownState shown;
  detail::TerminalCaps caps;

  RandomTerminal(int rows, int cols) : emu(rows, cols) {
    shown.rows = rows;
    shown.cols = cols;
  }

  // The window holds the cursor (visible or hidden), and the terminal's
  // cells are the window's cells of the model.
  void ShowAndCheck(const ScreenModel& s) {
    detail::PlaceWindow(s, shown);
    std::string bytes;
    detail::RenderDiff(s, shown, caps, bytes);
    emu.Feed(bytes);
    ASSERT_GE(s.cursorRow, shown.top);
    ASSERT_LT(s.cursorRow - shown.top, shown.rows);
    ASSERT_GE(s.cursorCol, shown.left);
    ASSERT_LT(s.cursorCol - shown.left, shown.cols);
    ASSERT_EQ(test::WindowMismatch(emu, s, shown.top, shown.left), "")
        << "at " << shown.cols << "x" << shown.rows << ", window " << shown.top << "," << shown.left;
  }
};

// Runs random scripts over random tables, `withKinds` or plain, until
// `totalKeys` keys have been checked; `onTerminals`: each script's screens
// shown after every key on a terminal of a random size.
void RunRandomScripts(std::uint32_t seed, bool withKinds, long totalKeys, bool onTerminals = false) {
  OpenHeadlessConsole();
  screenColors = ScreenColors{0, 7, kFieldFg, kFieldBg};
  Rng rng(seed);
  std::string clipboard;
  long streamKeys = 0;
  int scripts = 0;
  while (streamKeys < totalKeys) {
    std::vector<RefField> fields = RandomFields(rng, withKinds);
    std::vector<std::string> texts;
    for (const RefField& f : fields) texts.push_back(RandomText(rng, f.length));
    // A few calls on the same table, each given back the previous texts.
    for (int call = Pick(rng, 1, 4); call > 0; --call) {
      RefEditor ed = RefStart(fields, texts, clipboard);
      std::vector<RefEditor> states = {ed};
      Keys script;
      std::size_t wanted = static_cast<std::size_t>(Pick(rng, 1, 40));
      while (script.size() < wanted && ed.end == RefEnd::Editing) {
        script.push_back(RandomKey(rng));
        RefKey(ed, script.back());
        states.push_back(ed);
      }
      std::optional<RandomTerminal> terminal;
      if (onTerminals) {
        auto size = [&](int page) { return Pick(rng, 0, 3) == 0 ? Pick(rng, page, page + 20) : Pick(rng, 1, page); };
        terminal.emplace(size(kScreenRows), size(kScreenCols));
      }
      for (std::size_t k = 1; k <= script.size(); ++k) {
        SCOPED_TRACE(::testing::Message() << "script " << scripts << ", after key " << k << " of "
                                          << KeyNames(script));
        CheckPrefix(fields, texts, clipboard, script, k, states[k - 1], states[k],
                    k == script.size(), states[0]);
        if (terminal) terminal->ShowAndCheck(Screen());
        if (::testing::Test::HasFatalFailure()) return;
      }
      texts = ed.texts;
      clipboard = ed.clipboard;
      streamKeys += static_cast<long>(script.size());
      ++scripts;
    }
  }
  CloseConsole();
  screenColors = ScreenColors{};
  detail::clipboard.clear();
}

TEST(EditorRandomKeys, EveryKeyKeepsTheInvariantsAndFollowsTheRules) {
  RunRandomScripts(0x6d6f7276, false, 100000);
}

TEST(EditorRandomKeys, FieldKindsKeepTheirPromisesUnderRandomKeys) {
  RunRandomScripts(0x6b696e64, true, 100000);
}

TEST(EditorRandomKeys, OnATerminalOfAnySizeTheWindowHoldsTheCursor) {
  RunRandomScripts(0x77696e64, false, 20000, true);
}

}  // namespace
}  // namespace morvane::fixture
