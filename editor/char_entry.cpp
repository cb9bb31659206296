// A printable character typed into the current field: the class filter,
// then overwrite or insert at the cursor (in a template, among its slots).
#include "editor_state.h"

#include <morvane/console.h>

namespace morvane::detail {

bool ClassAccepts(int inputClass, unsigned char c) {
  bool digit = c >= '0' && c <= '9';
  switch (inputClass) {
    case DigitsSpace:
      return digit || c == ' ';
    case Numeric:
      return digit || c == ' ' || c == '-' || c == '.';
    default:
      return c >= 32 && c <= 126;
  }
}

bool EnterCharacter(Editor& ed, unsigned char typed) {
  const Field& f = ed.current();
  char c = StoredForm(f, static_cast<char>(typed));
  if (!FieldAccepts(f, c) || (f.IsTemplate() && !SlotAccepts(f, ed.offset(), c))) {
    Beep();
    return false;
  }
  if (f.IsTemplate()) {
    return EditSlots(ed, [&](std::string& slots, std::size_t k) {
      if (ed.state.insertMode == 0) {
        slots[k] = c;
      } else {
        slots.insert(k, 1, c);
        slots.resize(f.slots.size());
      }
    });
  }
  std::string& text = ed.text();
  auto p = static_cast<std::size_t>(ed.offset());
  // A text never ends before the cursor's cell; should it, the gap is blank.
  if (text.size() <= p) text.resize(p + 1, ' ');
  if (ed.state.insertMode == 0) {
    text[p] = c;
    if (f.hidden) {
      RedrawCurrent(ed);
    } else {
      WriteText(std::string_view(&text[p], 1));
    }
  } else {
    text.insert(p, 1, c);
    // The character pushed past the field's last cell drops out.
    if (text.size() > static_cast<std::size_t>(f.length)) text.resize(static_cast<std::size_t>(f.length));
    RedrawCurrent(ed);
  }
  return true;
}

}  // namespace morvane::detail
