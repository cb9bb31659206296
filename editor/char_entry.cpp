// SPDX-License-Identifier: MIT
// A printable character typed into the current field: the class filter,
// then overwrite or insert at the cursor (in a template, among its slots).
#include "editor_state.h"
#include "field_text.h"

#include "console/text.h"

#include <morvane/console.h>

namespace morvane::detail {

bool ClassAccepts(int inputClass, char32_t c) {
  bool digit = c >= '0' && c <= '9';
  switch (inputClass) {
    case DigitsSpace:
      return digit || c == ' ';
    case Numeric:
      return digit || c == ' ' || c == '-' || c == '.';
    default:
      // The UTF-8 mode takes every printable character of any script.
      return Utf8Mode() ? IsPrintableChar(c) : c >= 32 && c <= 126;
  }
}

namespace {

CharOutcome Refuse(Editor& ed) {
  ed.lastStored = -1;
  Beep();
  return CharOutcome::Refused;
}

// A combining mark joins the character the key before it stored, where
// Unicode has a precomposed form of the two (taking as many cells) that the
// field takes.
CharOutcome ComposeMark(Editor& ed, char32_t mark) {
  const Field& f = ed.current();
  if (CellsAreBytes(f)) return Refuse(ed);  // an ASCII field has no marks
  Cells cells = CellsOf(ed.text());
  auto base = static_cast<std::size_t>(ed.lastStored);
  char32_t composed = 0;
  if (ed.lastStored >= 0 && base < cells.size() && f.inputClass != DigitsSpace &&
      f.inputClass != Numeric) {
    composed = StoredForm(f, Compose(cells[base], mark));
  }
  bool taken = composed != 0 && FieldAccepts(f, composed);
  if (HasHostChecks(f)) {
    if (!AfterHook(ed)) return CharOutcome::Refused;  // the table is gone: touch nothing
    if (CellsOf(ed.text()) != cells) return Refuse(ed);  // the check changed the text
  }
  if (!taken || CellsFor(composed) != CharCells(cells, base)) return Refuse(ed);
  cells[base] = composed;
  ed.text() = TextOf(cells);
  RedrawCurrent(ed);
  return CharOutcome::Composed;
}

}  // namespace

CharOutcome EnterCharacter(Editor& ed, char32_t typed) {
  const Field& f = ed.current();
  if (Utf8Mode() && IsCombiningMark(typed)) return ComposeMark(ed, typed);
  char32_t c = StoredForm(f, typed);
  bool taken = !(CellsAreBytes(f) && c > 0x7F && Utf8Mode()) && FieldAccepts(f, c);
  if (HasHostChecks(f) && !AfterHook(ed)) return CharOutcome::Refused;  // the table is gone
  auto p = static_cast<std::size_t>(ed.offset());
  auto length = static_cast<std::size_t>(f.length);
  // A wide character needs both of its cells inside the field.
  std::size_t width = CellsAreBytes(f) ? 1 : CellsFor(c);
  if (!taken || (f.IsTemplate() && !SlotAccepts(f, ed.offset(), c)) || p + width > length) {
    return Refuse(ed);
  }
  if (f.IsTemplate()) {
    auto byte = static_cast<char>(c);
    bool stored = EditSlots(ed, [&](std::string& slots, std::size_t k) {
      if (ed.state.insertMode == 0) {
        slots[k] = byte;
      } else {
        slots.insert(k, 1, byte);
        slots.resize(f.slots.size());
      }
    });
    if (!stored) {  // EditSlots has rung the bell
      ed.lastStored = -1;
      return CharOutcome::Refused;
    }
    ed.lastStored = static_cast<int>(p);
    return CharOutcome::Stored;
  }
  std::string& text = ed.text();
  if (CellsAreBytes(f)) {
    // In place (a hidden text is never copied). A text never ends before
    // the cursor's cell; should it, the gap is blank.
    if (text.size() <= p) text.resize(p + 1, ' ');
    if (ed.state.insertMode == 0) {
      text[p] = static_cast<char>(c);
      if (f.hidden) {
        RedrawCurrent(ed);  // the mask, never the character
      } else {
        WriteText(std::string_view(&text[p], 1));
      }
    } else {
      InsertChar(text, p, static_cast<char>(c), length);
    }
  } else {
    Cells cells = CellsOfKept(text);
    if (cells.size() <= p) cells.resize(p + 1, ' ');
    if (ed.state.insertMode == 0) {
      PutChar(cells, p, c);
      WriteText(ShownText(cells.substr(p, width)));
    } else {
      InsertChar(cells, p, c, length);
    }
    text = TextOf(cells);
    KeepCells(text, cells);
  }
  if (ed.state.insertMode != 0) RedrawCurrent(ed);
  ed.lastStored = static_cast<int>(p);
  return CharOutcome::Stored;
}

}  // namespace morvane::detail
