// A printable character typed into the current field: the class filter,
// then overwrite or insert at the cursor.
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

bool EnterCharacter(Editor& ed, unsigned char c) {
  const Field& f = ed.current();
  if (!ClassAccepts(f.inputClass, c)) {
    Beep();
    return false;
  }
  std::string& text = ed.text();
  auto p = static_cast<std::size_t>(ed.offset());
  // A text never ends before the cursor's cell; should it, the gap is blank.
  if (text.size() <= p) text.resize(p + 1, ' ');
  if (ed.state.insertMode == 0) {
    text[p] = static_cast<char>(c);
    WriteText(std::string_view(&text[p], 1));
  } else {
    text.insert(p, 1, static_cast<char>(c));
    // The character pushed past the field's last cell drops out.
    if (text.size() > static_cast<std::size_t>(f.length)) text.resize(static_cast<std::size_t>(f.length));
    RedrawCurrent(ed);
  }
  return true;
}

}  // namespace morvane::detail
