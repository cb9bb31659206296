// SPDX-License-Identifier: MIT
// EditFields: entry (normalise and draw every field), the key loop, and the
// two ways editing ends.
#include "editor_state.h"
#include "field_text.h"

#include "console/keyboard.h"
#include "console/text.h"

#include <morvane/console.h>

#include <algorithm>
#include <limits>

namespace morvane {

ScreenColors screenColors;
EditorSettings editorSettings;

namespace detail {

namespace {

// A field's options, as the editor uses them.
void TakeOptions(Field& f, const FieldOptions& o) {
  f.readOnly = o.readOnly;
  if (!o.choices.empty()) {
    TakeChoices(f, o.choices);
    return;
  }
  f.hidden = o.hidden;
  f.upperCase = o.upperCase;
  f.typingReplaces = o.typingReplaces;
  f.accepts = o.accepts;
  if (!o.pattern.empty()) {
    TakeTemplate(f, o.pattern);
    if (f.slots.empty()) f.readOnly = true;  // nothing to type into
  }
}

// Whether the tables hold the `count` fields they describe: none of the
// six is shorter than count + 1 and, where the tables came as one
// FieldTable, all six have one size.
bool TablesHold(const std::vector<std::int16_t>& row, const std::vector<std::int16_t>& col,
                int count, const std::vector<std::int16_t>& escLocked,
                const std::vector<std::string>& item, const std::vector<std::int16_t>& length,
                const std::vector<std::int16_t>& inputClass, bool oneSize) {
  const std::size_t sizes[] = {row.size(), col.size(), escLocked.size(), item.size(), length.size(),
                               inputClass.size()};
  auto needed = static_cast<std::size_t>(count) + 1;
  if (oneSize && std::any_of(std::begin(sizes), std::end(sizes), [&](std::size_t s) { return s != sizes[0]; })) {
    return false;
  }
  return std::all_of(std::begin(sizes), std::end(sizes), [&](std::size_t s) { return s >= needed; });
}

// The fields of tables that hold them all, moved onto the screen.
std::vector<Field> UsableFields(const std::vector<std::int16_t>& row,
                                const std::vector<std::int16_t>& col, int count,
                                const std::vector<std::int16_t>& escLocked,
                                const std::vector<std::int16_t>& length,
                                const std::vector<std::int16_t>& inputClass,
                                const std::vector<FieldOptions>* options) {
  std::vector<Field> fields(static_cast<std::size_t>(count) + 1);
  for (int n = 1; n <= count; ++n) {
    Field& f = fields[n];
    f.row = std::clamp<int>(row[n], 1, kScreenRows);
    f.col = std::clamp<int>(col[n], 1, kScreenCols);
    f.length = std::clamp<int>(length[n], 1, kScreenCols + 1 - f.col);
    f.inputClass = inputClass[n];
    f.escLocked = escLocked[n] == 1;
    if (options != nullptr && static_cast<std::size_t>(n) < options->size()) {
      TakeOptions(f, (*options)[static_cast<std::size_t>(n)]);
    }
  }
  return fields;
}

// The host's class checks, pointing into the editor's own copy of them.
void LinkClassChecks(Editor& ed) {
  if (ed.settings.inputClasses.empty()) return;
  for (int n = 1; n <= ed.count; ++n) {
    Field& f = ed.fields[n];
    if (f.inputClass < FirstHostClass) continue;
    auto check = ed.settings.inputClasses.find(f.inputClass);
    if (check != ed.settings.inputClasses.end() && check->second) f.classCheck = &check->second;
  }
}

// Which field Up, Down, PgUp and PgDn lead to from each, passing read-only
// fields by. False when every field is read-only.
bool LinkEditable(Editor& ed) {
  auto slots = static_cast<std::size_t>(ed.count) + 1;
  ed.nextEditable.assign(slots, 0);
  ed.previousEditable.assign(slots, 0);
  int previous = 0;
  for (int n = 1; n <= ed.count; ++n) {
    ed.previousEditable[n] = previous != 0 ? previous : n;
    if (!ed.fields[n].readOnly) previous = n;
  }
  if (previous == 0) return false;
  ed.lastEditable = previous;
  int next = 0;
  for (int n = ed.count; n >= 1; --n) {
    ed.nextEditable[n] = next != 0 ? next : n;
    if (!ed.fields[n].readOnly) next = n;
  }
  ed.firstEditable = next;
  return true;
}

// Every text becomes exactly as long as its field. In the UTF-8 mode a
// text is first made well-formed and composed (NFC), and cut only between
// characters; an ASCII field's text (hidden, a template) keeps its ASCII,
// in place.
void PreparePass(Editor& ed) {
  for (int n = 1; n <= ed.count; ++n) FitText(ed.fields[n], ed.item[n]);
}

// Every text fitted again before the finishing pass reads it: the checks
// just run may have changed texts.
void FitAgain(Editor& ed) {
  for (int n = 1; n <= ed.count; ++n) FitText(ed.fields[n], ed.item[n], true);
}

// Draws field n one cell at a time, in the field colours (a read-only
// field in its own; a wide character from its first cell).
void DrawField(Editor& ed, int n) {
  const ScreenColors& c = screenColors;
  const Field& f = ed.fields[n];
  int fg = f.readOnly && c.readOnlyForeground >= 0 ? c.readOnlyForeground : c.fieldForeground;
  int bg = f.readOnly && c.readOnlyBackground >= 0 ? c.readOnlyBackground : c.fieldBackground;
  if (!Utf8Mode()) {
    const std::string& text = ed.item[n];  // fitted to the field already
    std::string masked = f.hidden ? ShownText(f, text, ed.settings.maskGlyph) : std::string();
    const std::string& shown = f.hidden ? masked : text;
    for (int j = 1; j <= f.length; ++j) {
      SetColor(fg, bg);
      Locate(f.row, f.col + j - 1);
      WriteText(std::string_view(&shown[j - 1], 1));
    }
    return;
  }
  std::string shown = ShownText(f, ed.item[n], ed.settings.maskGlyph);
  Cells cells = CellsOf(shown);
  for (int j = 1; j <= f.length; ++j) {
    auto at = static_cast<std::size_t>(j - 1);
    if (IsRightHalf(cells, at)) continue;
    SetColor(fg, bg);
    Locate(f.row, f.col + j - 1);
    WriteText(ShownText(cells.substr(at, 1)));
  }
}

void DrawFields(Editor& ed) {
  for (int n = 1; n <= ed.count; ++n) DrawField(ed, n);
}

// The character a UTF-8 mode key string stands for, or 0 when it is not
// one well-formed character (such a key has no meaning).
char32_t Utf8KeyChar(const std::string& key) {
  Utf8Char ch = ReadUtf8Char(key);
  return ch.valid && ch.length == key.size() && ch.codePoint != 0 ? ch.codePoint : 0;
}

// NULs become spaces and trailing spaces go; leading and inner spaces stay.
// A template with every slot blank comes back empty.
void FinishPass(Editor& ed) {
  FitAgain(ed);
  for (int n = 1; n <= ed.count; ++n) {
    std::string& text = ed.item[n];
    const Field& f = ed.fields[n];
    if (!f.slots.empty()) {
      std::u32string slots = GatherSlots(f, text);
      bool blank = std::all_of(slots.begin(), slots.end(), [](char32_t c) { return c == ' ' || c == 0; });
      if (f.hidden) Wipe(slots);
      if (blank) {
        text.clear();
        continue;
      }
    }
    std::replace(text.begin(), text.end(), '\0', ' ');
    text.erase(text.find_last_not_of(' ') + 1);
  }
  Locate(std::nullopt, std::nullopt, 0);
}

}  // namespace

void RefitTexts(Editor& ed) {
  for (int n = 1; n <= ed.count; ++n) {
    if (!FitText(ed.fields[n], ed.item[n], true)) continue;
    DrawField(ed, n);
    if (n == ed.state.currentField && !ed.current().IsTemplate()) {
      ed.state.cursorColumn = CharColumn(ed, ed.state.cursorColumn);
    }
  }
}

namespace {

constexpr bool IsPrintable(int code) { return code >= 32 && code <= 126; }

// What a call leaves behind on every way out, an exception from a hook
// included: mouse reporting off, and the editor free for the next call.
bool editing = false;

// Between two keys the editor is back for the next one at once: the
// console keeps the keyboard meanwhile (HostWork hands it over while a host
// hook runs).
struct CallGuard {
  bool mouse;
  explicit CallGuard(bool mouseOn) : mouse(mouseOn) {
    editing = true;
    if (mouse) SetMouseReporting(true);
    KeepKeyboard(true);
  }
  ~CallGuard() {
    KeepKeyboard(false);
    if (mouse) SetMouseReporting(false);
    editing = false;
  }
  CallGuard(const CallGuard&) = delete;
  CallGuard& operator=(const CallGuard&) = delete;
};

// A key typed into a hidden field is a piece of its secret: the editor's
// copy of it is wiped once the key is handled.
struct KeyWipe {
  std::string& key;
  bool hidden;
  ~KeyWipe() {
    if (hidden) Wipe(key);
  }
};

// What is left of the host's time limit (editorSettings.timeLimitMs).
int MillisecondsLeft(const Editor& ed) {
  auto left = ed.deadline - std::chrono::steady_clock::now();
  return static_cast<int>(std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
}

EditResult RunEditor(Editor& ed) {
  CallGuard guard(ed.settings.mouse);
  ed.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ed.settings.timeLimitMs);
  Locate(std::nullopt, std::nullopt, 0);
  EditorState& st = ed.state;
  st = EditorState{};
  PreparePass(ed);
  SecretHeld secrets(std::any_of(ed.fields.begin() + 1, ed.fields.end(), [](const Field& f) { return f.hidden; }));
  st.currentField = 1;
  DrawFields(ed);
  if (!LinkEditable(ed)) {  // nothing the user may change
    FinishPass(ed);
    return EditResult::Finished;
  }
  st.cursorColumn = ed.fields[1].col;
  if (ed.firstEditable != 1 || ed.fields[1].IsTemplate() || ed.settings.enterHook) {
    MakeCurrent(ed, ed.firstEditable, ed.fields[ed.firstEditable].FirstColumn());
    if (ed.misused) return EditResult::Abandoned;
  }

  bool placeCursor = true;
  for (;;) {
    if (placeCursor) {
      SetColor(screenColors.fieldForeground, screenColors.fieldBackground);
      Locate(ed.current().row, st.cursorColumn, 1, st.cursorTop, st.cursorBottom);
    }
    placeCursor = true;

    // Sleeps until a key, a signal, a resize or input loss: no wake-ups
    // while idle.
    std::string key = ed.settings.timeLimitMs > 0 ? WaitKeyFor(MillisecondsLeft(ed)) : WaitKey();
    KeyWipe wipe{key, ed.current().hidden};
    if (key.empty()) {
      bool timeUp = ed.settings.timeLimitMs > 0 && !InputLost() && MillisecondsLeft(ed) == 0;
      return timeUp ? EditResult::TimedOut : EditResult::InputLost;
    }
    CallKeyHook(ed);
    if (ed.misused) return EditResult::Abandoned;
    // A burst of pasted characters that has filled its field drops the
    // rest; any key pressed ends the burst.
    bool pasted = KeyFromPaste();
    if (!pasted) ed.pasteFull = ed.pasteBelled = false;
    if (key.size() == 4 && key[0] == '\0') {  // the form of a click, which no PC key has
      if (std::optional<MouseClick> click = ParseMouseClick(key)) {
        if (ed.settings.mouse) ClickAt(ed, *click);
        if (ed.misused) return EditResult::Abandoned;
        continue;
      }
    }
    st.KeyCode = static_cast<unsigned char>(key.front());
    st.extendedKey = false;
    int stored = ed.lastStored;  // only the next key may build on it
    ed.lastStored = -1;

    if (st.KeyCode == kEsc) {
      if (!ed.current().escLocked) return EditResult::Abandoned;
      Beep();
      continue;  // 27 is no command: back to the loop top
    }
    // A character typed in the UTF-8 mode: a key string of its bytes.
    char32_t typed = IsPrintable(st.KeyCode) ? static_cast<char32_t>(st.KeyCode) : 0;
    if (Utf8Mode() && st.KeyCode >= 0x80) {
      typed = Utf8KeyChar(key);
      if (typed == 0) continue;  // not a character: a key without meaning
    }
    if (typed != 0) {
      if (pasted && ed.pasteFull) {
        if (!ed.pasteBelled) Beep();  // one bell for all that is dropped
        ed.pasteBelled = true;
        placeCursor = false;
        continue;
      }
      ed.lastStored = stored;
      CharOutcome outcome = EnterCharacter(ed, typed);
      if (ed.misused) return EditResult::Abandoned;
      if (outcome == CharOutcome::Refused) {
        placeCursor = false;  // refused: wait for the next key at once
        continue;
      }
      if (outcome == CharOutcome::Composed || outcome == CharOutcome::Chosen) continue;  // the cursor stays
      // The field is full once the cursor cannot move on from the cell
      // just stored (a wide character's first cell, at the end).
      const Field& f = ed.current();
      if (pasted && (f.IsTemplate() ? st.cursorColumn == f.LastColumn() : NextCharColumn(ed) > f.last())) {
        ed.pasteFull = true;
      }
      st.KeyCode = kRight;
    } else if (st.KeyCode == 0) {
      st.KeyCode = static_cast<unsigned char>(key.back());  // the scan code
      st.extendedKey = true;
    }
    if (KeepsTextForEditing(st.KeyCode)) ed.replacesText[st.currentField] = false;
    if (RunCommandChain(ed) == ChainOutcome::Finish && FinishAllowed(ed)) {
      FinishPass(ed);
      return EditResult::Finished;
    }
    if (ed.misused) return EditResult::Abandoned;
  }
}

EditResult Edit(const std::vector<std::int16_t>& row, const std::vector<std::int16_t>& col,
                const std::int16_t& count, const std::vector<std::int16_t>& escLocked,
                std::vector<std::string>& item, const std::vector<std::int16_t>& length,
                const std::vector<std::int16_t>& inputClass,
                const std::vector<FieldOptions>* options) {
  if (editing) return EditResult::Abandoned;  // called from a hook: nothing touched
  if (count < 1) return EditResult::Finished;  // an empty form
  if (!TablesHold(row, col, count, escLocked, item, length, inputClass, options != nullptr)) {
    return EditResult::BadTable;
  }
  Editor ed{{}, item, count, {}, editorSettings, {}, {}, 1, 1, false, false, false, -1, {}, {}};
  ed.fields = UsableFields(row, col, count, escLocked, length, inputClass, options);
  for (const Field& f : ed.fields) ed.replacesText.push_back(f.typingReplaces);
  LinkClassChecks(ed);
  return RunEditor(ed);
}

}  // namespace

}  // namespace detail

EditResult EditFields(const std::vector<std::int16_t>& row, const std::vector<std::int16_t>& col,
                      const std::int16_t& count, const std::vector<std::int16_t>& escLocked,
                      std::vector<std::string>& item, const std::vector<std::int16_t>& length,
                      const std::vector<std::int16_t>& inputClass) {
  return detail::Edit(row, col, count, escLocked, item, length, inputClass, nullptr);
}

EditResult EditFields(FieldTable& t) {
  return detail::Edit(t.row, t.col, t.count, t.escLocked, t.item, t.length, t.inputClass, &t.options);
}

std::size_t FieldTable::Add(int fieldRow, int fieldCol, int fieldLength, int fieldClass, std::string text,
                    FieldOptions fieldOptions, int fieldEscLocked) {
  // `count` is 16 bits: a field past the last number it holds is refused,
  // the table left as it was.
  if (count >= std::numeric_limits<std::int16_t>::max()) return 0;
  // Every table as long as the new field needs, slot 0 included.
  int n = std::max<int>(count, 0) + 1;
  auto slots = static_cast<std::size_t>(n) + 1;
  for (auto* table : {&row, &col, &escLocked, &length, &inputClass}) table->resize(slots, 0);
  item.resize(slots);
  options.resize(slots);
  row[n] = static_cast<std::int16_t>(fieldRow);
  col[n] = static_cast<std::int16_t>(fieldCol);
  length[n] = static_cast<std::int16_t>(fieldLength);
  inputClass[n] = static_cast<std::int16_t>(fieldClass);
  escLocked[n] = static_cast<std::int16_t>(fieldEscLocked);
  item[n] = std::move(text);
  options[n] = std::move(fieldOptions);
  count = static_cast<std::int16_t>(n);
  return static_cast<std::size_t>(n);
}

}  // namespace morvane
