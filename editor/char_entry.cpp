// A printable character typed into the current field: the class filter,
// then overwrite or insert at the cursor.
#include "editor_state.h"
#include "field_text.h"

#include "console/unicode.h"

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

// A combining mark joins the character the key before it stored, where
// Unicode has a precomposed form of the two (taking as many cells).
CharOutcome ComposeMark(Editor& ed, char32_t mark) {
  const Field& f = ed.current();
  Cells cells = CellsOf(ed.text());
  auto base = static_cast<std::size_t>(ed.lastStored);
  char32_t composed = 0;
  if (ed.lastStored >= 0 && base < cells.size() && f.inputClass != DigitsSpace &&
      f.inputClass != Numeric) {
    composed = Compose(cells[base], mark);
  }
  if (composed == 0 || !ClassAccepts(f.inputClass, composed) ||
      CellsFor(composed) != CharCells(cells, base)) {
    ed.lastStored = -1;
    Beep();
    return CharOutcome::Refused;
  }
  cells[base] = composed;
  ed.text() = TextOf(cells);
  RedrawCurrent(ed);
  return CharOutcome::Composed;
}

}  // namespace

CharOutcome EnterCharacter(Editor& ed, char32_t c) {
  const Field& f = ed.current();
  if (Utf8Mode() && IsCombiningMark(c)) return ComposeMark(ed, c);
  auto p = static_cast<std::size_t>(ed.offset());
  auto length = static_cast<std::size_t>(f.length);
  // A wide character needs both of its cells inside the field.
  std::size_t width = Utf8Mode() ? CellsFor(c) : 1;
  if (!ClassAccepts(f.inputClass, c) || p + width > length) {
    ed.lastStored = -1;
    Beep();
    return CharOutcome::Refused;
  }
  EditCells(ed.text(), [&](auto& cells) {
    using Char = typename std::decay_t<decltype(cells)>::value_type;
    // A text never ends before the cursor's cell; should it, the gap is blank.
    if (cells.size() <= p) cells.resize(p + 1, ' ');
    if (ed.state.insertMode == 0) {
      PutChar(cells, p, static_cast<Char>(c));
      WriteText(ShownText(cells.substr(p, width)));
    } else {
      InsertChar(cells, p, static_cast<Char>(c), length);
    }
  });
  if (ed.state.insertMode != 0) RedrawCurrent(ed);
  ed.lastStored = static_cast<int>(p);
  return CharOutcome::Stored;
}

}  // namespace morvane::detail
