// What a field's options change: the characters it takes and how it stores
// them, a template's slots, and what a hidden field shows.
#include "editor_state.h"
#include "field_text.h"

#include "console/text_mode.h"
#include "console/unicode.h"

#include <morvane/console.h>

#include <string.h>

#include <algorithm>

namespace morvane::detail {

namespace {

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A plain field's every cell is a slot.
bool IsSlot(const Field& f, std::size_t j) { return !f.IsTemplate() || IsSlotPattern(f.pattern[j]); }

}  // namespace

char32_t StoredForm(const Field& f, char32_t c) {
  if (!f.upperCase) return c;
  if (!Utf8Mode()) return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
  return UpperCase(c);
}

bool HostChecksAccept(const Field& f, char32_t c) {
  if (f.classCheck != nullptr && !(*f.classCheck)(c)) return false;
  return !f.accepts || f.accepts(c);
}

bool SlotAccepts(const Field& f, int offset, char32_t c) {
  if (c == ' ') return true;  // a blank slot
  switch (f.pattern[static_cast<std::size_t>(offset)]) {
    case '9': return IsDigit(c);
    case 'A': return IsLetter(c);
    default: return true;
  }
}

std::string GatherSlots(const Field& f, const std::string& text) {
  std::string slots;
  slots.reserve(f.slots.size() + 1);
  for (int at : f.slots) {
    auto j = static_cast<std::size_t>(at);
    slots += j < text.size() ? text[j] : ' ';
  }
  return slots;
}

bool ScatterSlots(const Field& f, const std::string& slots, std::string& text) {
  for (std::size_t k = 0; k < f.slots.size(); ++k) {
    char c = k < slots.size() ? slots[k] : ' ';
    if (!SlotAccepts(f, f.slots[k], c)) return false;
  }
  for (std::size_t k = 0; k < f.slots.size(); ++k) {
    text[static_cast<std::size_t>(f.slots[k])] = k < slots.size() ? slots[k] : ' ';
  }
  return true;
}

bool EditSlots(Editor& ed, const std::function<void(std::string& slots, std::size_t k)>& edit) {
  const Field& f = ed.current();
  std::string& text = ed.text();
  std::string slots = GatherSlots(f, text);
  auto k = static_cast<std::size_t>(
      std::find(f.slots.begin(), f.slots.end(), ed.offset()) - f.slots.begin());
  edit(slots, k);
  bool stored = ScatterSlots(f, slots, text);
  if (f.hidden) Wipe(slots);
  if (!stored) {
    Beep();
    return false;
  }
  RedrawCurrent(ed);
  return true;
}

void Wipe(std::string& s) {
  s.resize(s.capacity());
  explicit_bzero(s.data(), s.size());
  s.clear();
}

std::string ShownText(const Field& f, const std::string& text, char maskGlyph) {
  auto length = static_cast<std::size_t>(f.length);
  if (!f.hidden && CellsAreBytes(f) && text.size() == length) return text;  // as it stands
  if (!f.hidden) {
    return ReadCells(f, text, [&](const auto& cells) {
      auto fitted = cells.substr(0, length + 1);  // one more: a wide character cut in two
      FitCells(fitted, length);
      return ShownText(std::move(fitted));
    });
  }
  // Masks up to the last non-blank slot; blanks after it stay blank.
  std::size_t used = 0;
  for (std::size_t j = std::min(text.size(), length); j > 0; --j) {
    if (IsSlot(f, j - 1) && text[j - 1] != ' ') {
      used = j;
      break;
    }
  }
  std::string shown(length, ' ');
  for (std::size_t j = 0; j < length; ++j) {
    if (!IsSlot(f, j)) {
      shown[j] = f.pattern[j];
    } else if (j < used) {
      shown[j] = maskGlyph;
    }
  }
  // The mask is a code page 437 code; the UTF-8 mode shows its glyph.
  return Utf8Mode() ? Utf8FromCp437(shown) : shown;
}

void KeepAsciiAlone(std::string& text) {
  std::size_t to = 0;
  std::string_view rest = text;
  while (!rest.empty()) {
    Utf8Char ch = ReadUtf8Char(rest);
    rest.remove_prefix(ch.length);
    if (ch.valid && ch.codePoint < 0x80) {
      text[to++] = static_cast<char>(ch.codePoint);
    } else {
      // Never more blanks than the character's bytes: the text only shrinks.
      for (std::size_t k = CellsFor(ch.codePoint); k > 0; --k) text[to++] = ' ';
    }
  }
  text.resize(to);
}

void FitText(const Field& f, std::string& text) {
  auto length = static_cast<std::size_t>(f.length);
  if (f.hidden && text.capacity() < length + 1) {
    // A new buffer with room, and the old one wiped rather than freed as is.
    std::string roomy;
    roomy.reserve(length + 1);
    roomy.assign(text, 0, std::min(text.size(), length));
    Wipe(text);
    text.swap(roomy);
  }
  text.resize(length, ' ');
  if (!f.IsTemplate()) return;
  for (std::size_t j = 0; j < length; ++j) {
    if (!IsSlot(f, j)) text[j] = f.pattern[j];
  }
}

}  // namespace morvane::detail
