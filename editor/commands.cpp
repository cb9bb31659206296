// SPDX-License-Identifier: MIT
// The command keys: one chain of tests on the key code, tried in order.
// Tab (9) and Shift-Tab (scan code 15) turn into Down (80) and Up (72)
// where the host asks for it, Backspace (8) into Del (83) and Ctrl-F10
// (103) into Enter (13), and let the chain run on; every other row that
// acts ends the chain.
#include "editor_state.h"
#include "field_text.h"

#include <morvane/console.h>

#include <algorithm>

namespace morvane::detail {

std::string clipboard;

namespace {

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

// The copied text for a template's slots: slot for slot where it has the
// template's shape (its fixed characters in their cells), otherwise its
// characters in order (in the UTF-8 mode its cells: a wide character, which
// no slot holds, is refused below). Cut or padded to the slots, upper-cased
// in an upper-case field; false when a character would be refused typed.
bool FitClipboardSlots(const Field& f, std::u32string& fitted) {
  if (InTemplateShape(f, clipboard, true)) {
    fitted = GatherSlots(f, clipboard);
  } else if (Utf8Mode()) {
    fitted = CellsOf(clipboard);
  } else {
    fitted.clear();
    for (char c : clipboard) fitted += static_cast<unsigned char>(c);
  }
  fitted.resize(f.slots.size(), U' ');
  for (char32_t& c : fitted) c = StoredForm(f, c);
  // The host's checks see what was copied, not the blanks that pad it; a
  // blank slot is no character at all. The slots check their own.
  std::size_t used = TrimmedRightCells(fitted);
  for (std::size_t k = 0; k < used; ++k) {
    char32_t c = fitted[k];
    if (c == kWideRightHalf) return false;
    if (c != ' ' && !FieldAccepts(f, c)) return false;
  }
  return true;
}

// The copied text fitted to the current field, or false when it holds a
// character the field would refuse if typed.
bool FitClipboard(const Field& f, std::string& fitted) {
  fitted = clipboard;
  bool taken = true;
  EditCells(f, fitted, [&](auto& cells) {
    FitCells(cells, static_cast<std::size_t>(f.length));
    using Char = typename std::decay_t<decltype(cells)>::value_type;
    if (f.upperCase) {
      for (auto& c : cells) {
        if (CodeOf(c) != kWideRightHalf) c = static_cast<Char>(StoredForm(f, CodeOf(c)));
      }
    }
    // The host's checks see what was copied, not the blanks that pad it.
    if (f.classCheck != nullptr || f.accepts) {
      std::size_t used = TrimmedRightCells(cells);
      for (std::size_t k = 0; k < used && taken; ++k) {
        char32_t c = CodeOf(cells[k]);
        if (c != kWideRightHalf) taken = FieldAccepts(f, c);
      }
      if (!taken) return;
    }
    // Text fields take whatever was copied, as typing could not always make it.
    if (f.inputClass != DigitsSpace && f.inputClass != Numeric) return;
    taken = std::all_of(cells.begin(), cells.end(), [&](auto c) { return ClassAccepts(f.inputClass, CodeOf(c)); });
  });
  return taken;
}

}  // namespace

void RedrawCurrent(Editor& ed) {
  const Field& f = ed.current();
  LocateCursor(ed, f.row, f.col);
  const std::string& text = ed.text();
  if (!f.hidden && !Utf8Mode() && text.size() == static_cast<std::size_t>(f.length)) {
    WriteText(text);  // the cells are the text itself: no copy needed
    return;
  }
  WriteText(ShownText(f, text, ed.settings.maskGlyph));
}

int NextCharColumn(Editor& ed) {
  if (CellsAreBytes(ed.current())) return ed.state.cursorColumn + 1;
  auto p = static_cast<std::size_t>(ed.offset());
  return ed.state.cursorColumn +
         static_cast<int>(ReadCells(ed.current(), ed.text(), [&](const auto& cells) { return CharCells(cells, p); }));
}

int PreviousCharColumn(Editor& ed) { return CharColumn(ed, ed.state.cursorColumn - 1); }

int CharColumn(Editor& ed, int column) {
  if (CellsAreBytes(ed.current())) return column;
  int col = ed.current().col;
  auto p = static_cast<std::size_t>(column - col);
  return col + static_cast<int>(ReadCells(ed.current(), ed.text(), [&](const auto& cells) { return CharStart(cells, p); }));
}

void ClearText(Editor& ed) {
  const Field& f = ed.current();
  if (f.IsTemplate()) {
    ScatterSlots(f, std::u32string(), ed.text());  // every slot blank
  } else if (f.hidden) {
    AssignSecret(ed.text(), std::string(static_cast<std::size_t>(f.length), ' '), f.length);
  } else {
    ed.text().assign(static_cast<std::size_t>(f.length), ' ');
  }
}

bool KeepsTextForEditing(int keyCode) {
  switch (keyCode) {
    case kRight: case kCtrlD: case kLeft: case kCtrlS:
    case kHome: case kEnd: case kCtrlHome: case kCtrlEnd:
    case kDel: case kBackspace: case kIns: case kCtrlF3: case kCtrlF5:
      return true;
    default:
      return false;
  }
}

ChainOutcome RunCommandChain(Editor& ed) {
  EditorState& st = ed.state;
  const Field& f = ed.current();
  int& key = st.KeyCode;

  // Tab and Shift-Tab, where the host asks: on as Down and Up. Ctrl-O,
  // an ordinary 15, stays without meaning.
  if (ed.settings.tabMovesBetweenFields) {
    if (key == kTab) {
      key = kDown;
    } else if (key == kShiftTab && st.extendedKey) {
      key = kUp;
    }
  }
  // A choice field: the text is one of its choices, the cursor on its
  // first cell. The cursor keys within it do nothing, the edits ring the
  // bell, and a paste chooses the copied text where it is a choice.
  if (f.IsChoice()) {
    if (key == kDel || key == kBackspace || key == kCtrlF3 || (key == kCtrlF5 && !PasteChoice(ed))) {
      Beep();
      return ChainOutcome::Loop;
    }
    if (key == kCtrlF5 || KeepsTextForEditing(key)) return ChainOutcome::Loop;
  }
  // Backspace: one column left, then on as Del of the character there.
  if (key == kBackspace && st.cursorColumn > f.FirstColumn()) {
    st.cursorColumn = f.IsTemplate() ? PreviousColumn(f, st.cursorColumn) : PreviousCharColumn(ed);
    LocateCursor(ed, f.row, st.cursorColumn);
    key = kDel;
  }
  // Right, Ctrl-D, and every stored character.
  if (key == kRight || key == kCtrlD) {
    int next = f.IsTemplate() ? NextColumn(f, st.cursorColumn) : NextCharColumn(ed);
    if (next > st.cursorColumn && next <= f.LastColumn()) {
      st.cursorColumn = next;
      return ChainOutcome::Loop;
    }
  }
  // Left, Ctrl-S.
  if ((key == kLeft || key == kCtrlS) && st.cursorColumn > f.FirstColumn()) {
    st.cursorColumn = f.IsTemplate() ? PreviousColumn(f, st.cursorColumn) : PreviousCharColumn(ed);
    return ChainOutcome::Loop;
  }
  // End: just after the last non-blank (the last column when blank or full).
  if (key == kEnd) {
    if (f.IsTemplate()) {
      std::u32string slots = GatherSlots(f, ed.text());
      std::size_t used = TrimmedRightCells(slots);
      st.cursorColumn = used == 0 ? f.LastColumn() : ColumnOfSlot(f, std::min(used, f.slots.size() - 1));
      if (f.hidden) Wipe(slots);
      return ChainOutcome::Loop;
    }
    std::size_t used = ReadCells(f, ed.text(), [](const auto& cells) { return TrimmedRightCells(cells); });
    st.cursorColumn =
        CharColumn(ed, used == 0 ? f.last() : std::min(f.col + static_cast<int>(used), f.last()));
    return ChainOutcome::Loop;
  }
  // Ctrl-End: the last column.
  if (key == kCtrlEnd) {
    st.cursorColumn = CharColumn(ed, f.LastColumn());
    return ChainOutcome::Loop;
  }
  // Home: the first non-blank (the first column when blank).
  if (key == kHome) {
    if (f.IsTemplate()) {
      std::u32string slots = GatherSlots(f, ed.text());
      std::size_t first = slots.find_first_not_of(U' ');
      st.cursorColumn = first == std::u32string::npos ? f.FirstColumn() : ColumnOfSlot(f, first);
      if (f.hidden) Wipe(slots);
      return ChainOutcome::Loop;
    }
    auto [used, fromFirst] = ReadCells(f, ed.text(), [](const auto& cells) {
      return std::pair{TrimmedRightCells(cells), TrimmedLeftCells(cells)};
    });
    st.cursorColumn =
        used == 0 ? f.col : std::max(f.col + f.length - static_cast<int>(fromFirst), f.col);
    st.cursorColumn = CharColumn(ed, st.cursorColumn);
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
      EditSlots(ed, [](std::u32string& slots, std::size_t k) {
        slots.erase(k, 1);
        slots.push_back(U' ');
      });
      return ChainOutcome::Loop;
    }
    auto p = static_cast<std::size_t>(ed.offset());
    EditCells(f, ed.text(), [&](auto& cells) { DeleteChar(cells, p, static_cast<std::size_t>(f.length)); });
    RedrawCurrent(ed);
    return ChainOutcome::Loop;
  }
  // Ctrl-F3: clear the field (a template's slots).
  if (key == kCtrlF3) {
    ClearText(ed);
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
    std::u32string fittedSlots;
    bool taken = f.IsTemplate() ? FitClipboardSlots(f, fittedSlots) : FitClipboard(f, fitted);
    if (HasHostChecks(f) && !AfterHook(ed)) return ChainOutcome::Loop;  // the table is gone
    if (!taken) {
      Beep();
    } else if (f.IsTemplate()) {
      EditSlots(ed, [&](std::u32string& slots, std::size_t) { slots.assign(fittedSlots); });
    } else if (f.hidden) {
      AssignSecret(ed.text(), fitted, f.length);  // in place: no copy of a hidden text is left
    } else {
      ed.text().assign(fitted);
    }
    if (taken && !f.IsTemplate()) {
      RedrawCurrent(ed);
      st.cursorColumn = CharColumn(ed, st.cursorColumn);  // never on a right half
    }
    if (f.hidden) {
      Wipe(fitted);
      Wipe(fittedSlots);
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
