// The command keys: one chain of tests on the key code, tried in order.
// Backspace (8) turns into Del (83) and Ctrl-F10 (103) into Enter (13) and
// let the chain run on; every other row that acts ends the chain.
#include "editor_state.h"

#include <morvane/console.h>

#include <algorithm>

namespace morvane::detail {

std::string clipboard;

namespace {

std::size_t TrimmedRightLength(const std::string& text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? 0 : end + 1;
}

std::size_t TrimmedLeftLength(const std::string& text) {
  std::size_t start = text.find_first_not_of(' ');
  return start == std::string::npos ? 0 : text.size() - start;
}

// Another field becomes current, with the cursor in its first column, if
// the leave check lets the user go; the same field only moves the cursor
// there.
void GoToField(Editor& ed, int field) {
  field = std::clamp(field, 1, ed.count);
  if (field == ed.state.currentField) {
    ed.state.cursorColumn = ed.current().FirstColumn();
    return;
  }
  if (!LeaveAllowed(ed, ed.state.currentField)) {
    Beep();
    return;
  }
  MakeCurrent(ed, field, ed.fields[field].FirstColumn());
}

// The cursor's neighbours: the next or previous cell, in a template the
// next or previous slot.
int NextColumn(const Field& f, int column) {
  if (!f.IsTemplate()) return column + 1;
  for (int at : f.slots) {
    if (f.col + at > column) return f.col + at;
  }
  return column;
}

int PreviousColumn(const Field& f, int column) {
  if (!f.IsTemplate()) return column - 1;
  for (auto at = f.slots.rbegin(); at != f.slots.rend(); ++at) {
    if (f.col + *at < column) return f.col + *at;
  }
  return column;
}

// The column of a template's k-th slot.
int ColumnOfSlot(const Field& f, std::size_t k) { return f.col + f.slots[k]; }

void LocateCursor(Editor& ed, int row, int col) {
  Locate(row, col, 1, ed.state.cursorTop, ed.state.cursorBottom);
}

// A copied text that has a template's shape (its fixed characters in
// their cells) gives its slots; any other gives its characters in order.
std::string ClipboardSlots(const Field& f) {
  for (int j = 0; j < f.length; ++j) {
    auto at = static_cast<std::size_t>(j);
    if (IsSlotPattern(f.pattern[at])) continue;
    if (at >= clipboard.size() || clipboard[at] != f.pattern[at]) return clipboard;
  }
  return GatherSlots(f, clipboard);
}

// The copied text fitted to the current field (to a template's slots), or
// false when it holds a character the field would refuse if typed.
bool FitClipboard(const Field& f, std::string& fitted) {
  fitted = f.IsTemplate() ? ClipboardSlots(f) : clipboard;
  fitted.resize(f.IsTemplate() ? f.slots.size() : static_cast<std::size_t>(f.length), ' ');
  if (f.upperCase) {
    for (char& c : fitted) c = StoredForm(f, c);
  }
  // The host's checks see what was copied, not the blanks that pad it; a
  // template's blank slots are no characters at all.
  if (f.IsTemplate() || f.classCheck != nullptr || f.accepts) {
    std::size_t used = fitted.find_last_not_of(' ') + 1;
    bool taken = std::all_of(fitted.begin(), fitted.begin() + static_cast<std::ptrdiff_t>(used),
                             [&](char c) { return (f.IsTemplate() && c == ' ') || FieldAccepts(f, c); });
    if (!taken || f.IsTemplate()) return taken;  // the slots check their own
  }
  // Text fields take whatever was copied, as typing could not always make it.
  if (f.inputClass != DigitsSpace && f.inputClass != Numeric) return true;
  return std::all_of(fitted.begin(), fitted.end(), [&](char c) {
    return ClassAccepts(f.inputClass, static_cast<unsigned char>(c));
  });
}

}  // namespace

void RedrawCurrent(Editor& ed) {
  const Field& f = ed.current();
  LocateCursor(ed, f.row, f.col);
  WriteText(ShownText(f, ed.text(), ed.settings.maskGlyph));
}

ChainOutcome RunCommandChain(Editor& ed) {
  EditorState& st = ed.state;
  const Field& f = ed.current();
  int& key = st.KeyCode;

  // Backspace: one column left, then on as Del of the character there.
  if (key == kBackspace && st.cursorColumn > f.FirstColumn()) {
    st.cursorColumn = PreviousColumn(f, st.cursorColumn);
    LocateCursor(ed, f.row, st.cursorColumn);
    key = kDel;
  }
  // Right, Ctrl-D, and every stored character.
  if ((key == kRight || key == kCtrlD) && st.cursorColumn < f.LastColumn()) {
    st.cursorColumn = NextColumn(f, st.cursorColumn);
    return ChainOutcome::Loop;
  }
  // Left, Ctrl-S.
  if ((key == kLeft || key == kCtrlS) && st.cursorColumn > f.FirstColumn()) {
    st.cursorColumn = PreviousColumn(f, st.cursorColumn);
    return ChainOutcome::Loop;
  }
  // End: just after the last non-blank (the last column when blank or full).
  if (key == kEnd) {
    if (f.IsTemplate()) {
      std::string slots = GatherSlots(f, ed.text());
      std::size_t used = TrimmedRightLength(slots);
      st.cursorColumn = used == 0 ? f.LastColumn() : ColumnOfSlot(f, std::min(used, f.slots.size() - 1));
      if (f.hidden) Wipe(slots);
      return ChainOutcome::Loop;
    }
    std::size_t used = TrimmedRightLength(ed.text());
    st.cursorColumn = used == 0 ? f.last() : std::min(f.col + static_cast<int>(used), f.last());
    return ChainOutcome::Loop;
  }
  // Ctrl-End: the last column.
  if (key == kCtrlEnd) {
    st.cursorColumn = f.LastColumn();
    return ChainOutcome::Loop;
  }
  // Home: the first non-blank (the first column when blank).
  if (key == kHome) {
    if (f.IsTemplate()) {
      std::string slots = GatherSlots(f, ed.text());
      std::size_t first = slots.find_first_not_of(' ');
      st.cursorColumn = first == std::string::npos ? f.FirstColumn() : ColumnOfSlot(f, first);
      if (f.hidden) Wipe(slots);
      return ChainOutcome::Loop;
    }
    const std::string& text = ed.text();
    st.cursorColumn = TrimmedRightLength(text) == 0
                          ? f.col
                          : std::max(f.col + f.length - static_cast<int>(TrimmedLeftLength(text)),
                                     f.col);
    return ChainOutcome::Loop;
  }
  // Ctrl-Home: the first column.
  if (key == kCtrlHome) {
    st.cursorColumn = f.FirstColumn();
    return ChainOutcome::Loop;
  }
  // Down, Ctrl-X, and Enter in any field but the last: the next field
  // (read-only fields are passed by).
  int field = st.currentField;
  if (key == kDown || key == kCtrlX || (key == kEnter && ed.nextEditable[field] != field)) {
    GoToField(ed, ed.nextEditable[field]);
    return ChainOutcome::Loop;
  }
  // PgDn: the last field.
  if (key == kPgDn) {
    GoToField(ed, ed.lastEditable);
    return ChainOutcome::Loop;
  }
  // Up, Ctrl-E: the previous field.
  if (key == kUp || key == kCtrlE) {
    GoToField(ed, ed.previousEditable[field]);
    return ChainOutcome::Loop;
  }
  // PgUp: the first field.
  if (key == kPgUp) {
    GoToField(ed, ed.firstEditable);
    return ChainOutcome::Loop;
  }
  // Del: the rest of the field closes up and a blank fills its last cell.
  if (key == kDel) {
    if (f.IsTemplate()) {
      EditSlots(ed, [](std::string& slots, std::size_t k) {
        slots.erase(k, 1);
        slots.push_back(' ');
      });
      return ChainOutcome::Loop;
    }
    std::string& text = ed.text();
    auto p = static_cast<std::size_t>(ed.offset());
    if (f.hidden && text.size() == static_cast<std::size_t>(f.length)) {
      text.erase(p, 1);  // in place: a hidden text is never copied
      text.push_back(' ');
    } else {
      std::string kept = text.substr(0, std::min(p, text.size()));
      if (text.size() > p + 1) {
        kept += text.substr(p + 1, static_cast<std::size_t>(f.length) - p - 1);
      }
      kept += ' ';
      text = std::move(kept);
    }
    RedrawCurrent(ed);
    return ChainOutcome::Loop;
  }
  // Ctrl-F3: clear the field (a template's slots).
  if (key == kCtrlF3) {
    if (f.IsTemplate()) {
      for (int at : f.slots) ed.text()[static_cast<std::size_t>(at)] = ' ';
    } else {
      ed.text().assign(static_cast<std::size_t>(f.length), ' ');
    }
    st.cursorColumn = f.FirstColumn();
    RedrawCurrent(ed);
    return ChainOutcome::Loop;
  }
  // Ctrl-F4: copy the whole text; a hidden one never leaves its field.
  if (key == kCtrlF4) {
    if (f.hidden) {
      Beep();
    } else {
      clipboard = ed.text();
    }
    return ChainOutcome::Loop;
  }
  // Ctrl-F5: paste, fitted to the field and checked against its class.
  if (key == kCtrlF5) {
    std::string fitted;
    if (!FitClipboard(f, fitted)) {
      Beep();
    } else if (f.IsTemplate()) {
      EditSlots(ed, [&](std::string& slots, std::size_t) { slots.assign(fitted); });
    } else {
      ed.text().assign(fitted);  // in place: no copy of a hidden text is left
      RedrawCurrent(ed);
    }
    return ChainOutcome::Loop;
  }
  // Ins: overwrite <-> insert, shown by the cursor's shape.
  if (key == kIns) {
    st.insertMode = st.insertMode == 0 ? 1 : 0;
    st.cursorTop = st.insertMode == 1 ? kShapeHalfTop : kShapeThinTop;
    st.cursorBottom = kShapeBottom;
    return ChainOutcome::Loop;
  }
  // Ctrl-F10: on as Enter, which finishes from any field here.
  if (key == kCtrlF10) key = kEnter;
  // Enter in the last field, or Ctrl-F10.
  if (key == kEnter) return ChainOutcome::Finish;
  return ChainOutcome::Loop;
}

}  // namespace morvane::detail
