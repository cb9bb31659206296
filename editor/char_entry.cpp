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
// field (and a template's slot) takes.
CharOutcome ComposeMark(Editor& ed, char32_t mark) {
  const Field& f = ed.current();
  auto base = static_cast<std::size_t>(ed.lastStored);
  struct Base {
    char32_t ch = 0;
    std::size_t cells = 0;
  };
  auto baseOf = [&] {
    return ReadCells(f, ed.text(), [&](const auto& cells) {
      return ed.lastStored >= 0 && base < cells.size() ? Base{CodeOf(cells[base]), CharCells(cells, base)} : Base{};
    });
  };
  Base before = baseOf();
  char32_t composed = 0;
  if (before.ch != 0 && f.inputClass != DigitsSpace && f.inputClass != Numeric) {
    composed = StoredForm(f, f.hidden ? ComposeSecretPair(before.ch, mark) : Compose(before.ch, mark));
  }
  bool taken = composed != 0 && FieldAccepts(f, composed) &&
               (!f.IsTemplate() || SlotAccepts(f, ed.lastStored, composed));
  if (HasHostChecks(f)) {
    std::size_t size = ed.text().size();
    if (!AfterHook(ed)) return CharOutcome::Refused;  // the table is gone: touch nothing
    Base after = baseOf();
    // The check changed the text: the character to build on may be gone.
    if (ed.text().size() != size || after.ch != before.ch || after.cells != before.cells) return Refuse(ed);
  }
  if (!taken || CellsFor(composed) != before.cells) return Refuse(ed);
  EditCells(f, ed.text(), [&](auto& cells) {
    using Char = typename std::decay_t<decltype(cells)>::value_type;
    cells[base] = static_cast<Char>(composed);
  });
  RedrawCurrent(ed);
  return CharOutcome::Composed;
}

}  // namespace

CharOutcome EnterCharacter(Editor& ed, char32_t typed) {
  const Field& f = ed.current();
  if (f.IsChoice()) return ChooseByKey(ed, typed);
  if (Utf8Mode() && IsCombiningMark(typed)) return ComposeMark(ed, typed);
  char32_t c = StoredForm(f, typed);
  bool taken = FieldAccepts(f, c);
  if (HasHostChecks(f) && !AfterHook(ed)) return CharOutcome::Refused;  // the table is gone
  // The text is replaced: what is taken is judged at the first cell.
  bool replacing = ed.replacesText[ed.state.currentField];
  int column = replacing ? f.FirstColumn() : ed.state.cursorColumn;
  auto p = static_cast<std::size_t>(column - f.col);
  auto length = static_cast<std::size_t>(f.length);
  // A wide character needs both of its cells inside the field; a
  // template's slot is one cell.
  std::size_t width = CellsAreBytes(f) ? 1 : CellsFor(c);
  if (!taken || (f.IsTemplate() && (width != 1 || !SlotAccepts(f, static_cast<int>(p), c))) || p + width > length) {
    return Refuse(ed);
  }
  if (replacing) {
    ClearText(ed);
    ed.state.cursorColumn = column;
    ed.replacesText[ed.state.currentField] = false;
  }
  if (f.IsTemplate()) {
    bool stored = EditSlots(ed, [&](std::u32string& slots, std::size_t k) {
      if (ed.state.insertMode == 0) {
        slots[k] = c;
      } else {
        slots.insert(k, 1, c);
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
  // In place where the cells are the text's bytes (a hidden text is never
  // copied). A text never ends before the cursor's cell; should it, the
  // gap is blank.
  std::string& text = ed.text();
  bool overwrite = ed.state.insertMode == 0;
  EditCells(f, text, [&](auto& cells) {
    using Char = typename std::decay_t<decltype(cells)>::value_type;
    if (cells.size() <= p) cells.resize(p + 1, ' ');
    if (overwrite) {
      PutChar(cells, p, static_cast<Char>(c));
    } else {
      InsertChar(cells, p, static_cast<Char>(c), length);
    }
  });
  if (!overwrite || f.hidden || replacing) {
    RedrawCurrent(ed);  // a hidden field: the mask, never the character
  } else if (CellsAreBytes(f)) {
    WriteText(std::string_view(&text[p], 1));
  } else {
    WriteText(ShownText(CellsOfKept(text).substr(p, width)));
  }
  ed.lastStored = static_cast<int>(p);
  return CharOutcome::Stored;
}

}  // namespace morvane::detail
