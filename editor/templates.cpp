// SPDX-License-Identifier: MIT
// Templates: a pattern of slots and fixed characters laid over a field's
// cells, and edits that act on the slots alone.
//
// A template's text is always its field's cells: the pattern's fixed
// characters, and one character in each slot (a code page 437 byte, or in
// the UTF-8 mode a character of one cell). Its slots are read out, edited
// as one text of their own and written back; a hidden template's text is
// rewritten in its own buffer, and the slots read out of it are wiped.
#include "editor_state.h"
#include "field_text.h"

#include "console/text.h"

#include <morvane/console.h>

#include <utf8proc.h>

#include <algorithm>

namespace morvane::detail {

namespace {

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

// A letter: in the UTF-8 mode of any script.
bool IsLetter(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  if (!Utf8Mode() || c < 0x80 || c > 0x10FFFF) return false;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
      return true;
    default:
      return false;
  }
}

// The pattern's cells in the UTF-8 mode: made well-formed and composed as a
// starting text is; a character that cannot stand in a cell of its own is
// shown, and returned, as U+FFFD; a wide one takes two cells, and one the
// field's end would cut in two leaves a blank fixed cell.
std::u32string PatternCells(std::string_view given, std::size_t length) {
  std::u32string cells;
  for (char32_t c : DecodeUtf8(ToNfc(given))) {
    if (!IsPrintableChar(c)) c = kReplacementChar;
    std::size_t width = CellsFor(c);
    if (cells.size() + width > length) {
      if (cells.size() < length) cells += U' ';
      break;
    }
    cells += c;
    if (width == 2) cells += kWideRightHalf;
  }
  return cells;
}

// Writes the template's text for `slots` (blank where they run out) over
// `text`, in its own buffer.
void WriteTemplate(const Field& f, const std::u32string& slots, std::string& text) {
  std::size_t oldSize = text.size();
  if (f.hidden) MakeRoom(text, HiddenRoom(f.length));
  text.clear();
  std::size_t k = 0;
  for (char32_t c : f.pattern) {
    if (IsSlotPattern(c)) {
      c = k < slots.size() ? slots[k] : U' ';
      ++k;
    } else if (c == kWideRightHalf) {
      continue;
    }
    if (Utf8Mode()) {
      AppendUtf8(text, c);
    } else {
      text += static_cast<char>(c);
    }
  }
  if (f.hidden && text.size() < oldSize) {  // what a longer text left past the end
    std::size_t size = text.size();
    text.resize(oldSize);
    text.resize(size);
  }
}

// A slot's cell at j: not part of a wide character.
template <class Text>
bool OneCell(const Text& cells, std::size_t j) {
  return !IsRightHalf(cells, j) && !IsRightHalf(cells, j + 1);
}

}  // namespace

void TakeTemplate(Field& f, std::string_view given) {
  auto length = static_cast<std::size_t>(f.length);
  if (Utf8Mode()) {
    f.pattern = PatternCells(given, length);
  } else {
    for (char c : given.substr(0, length)) f.pattern += static_cast<unsigned char>(c);
  }
  f.pattern.resize(length, U'X');  // the rest: any character
  for (std::size_t j = 0; j < length; ++j) {
    if (IsSlotPattern(f.pattern[j])) f.slots.push_back(static_cast<int>(j));
  }
}

bool SlotKeeps(const Field& f, int offset, char32_t c) {
  if (!Utf8Mode() || c < 0x80) return true;
  return IsPrintableChar(c) && CellsFor(c) == 1 && ClassAccepts(f.inputClass, c) && SlotAccepts(f, offset, c);
}

bool InTemplateShape(const Field& f, const std::string& text, bool partly) {
  if (Utf8Mode() && !WellFormed(text)) return false;
  return ReadCells(f, text, [&](const auto& cells) {
    if (!partly && cells.size() != f.pattern.size()) return false;
    for (std::size_t j = 0; j < f.pattern.size(); ++j) {
      if (!IsSlotPattern(f.pattern[j])) {
        if (j >= cells.size() || CodeOf(cells[j]) != f.pattern[j]) return false;
      } else if (j < cells.size() &&
                 (!OneCell(cells, j) || !SlotKeeps(f, static_cast<int>(j), CodeOf(cells[j])))) {
        return false;
      }
    }
    return true;
  });
}

bool FitTemplate(const Field& f, std::string& text) {
  if (InTemplateShape(f, text)) return false;
  if (Utf8Mode()) {
    if (f.hidden) {
      ComposeSecret(text);
    } else {
      text = ToNfc(text);
    }
  }
  // Cell by cell: what each slot's cell holds, where the slot may keep it.
  std::u32string slots = ReadCells(f, text, [&](const auto& cells) {
    std::u32string taken;
    taken.reserve(f.slots.size() + 1);
    for (int at : f.slots) {
      auto j = static_cast<std::size_t>(at);
      char32_t c = j < cells.size() ? CodeOf(cells[j]) : U' ';
      taken += j < cells.size() && OneCell(cells, j) && SlotKeeps(f, at, c) ? c : U' ';
    }
    return taken;
  });
  WriteTemplate(f, slots, text);
  if (f.hidden) Wipe(slots);
  return true;
}

bool SlotAccepts(const Field& f, int offset, char32_t c) {
  if (c == ' ') return true;  // a blank slot
  switch (f.pattern[static_cast<std::size_t>(offset)]) {
    case '9': return IsDigit(c);
    case 'A': return IsLetter(c);
    default: return true;
  }
}

std::u32string GatherSlots(const Field& f, const std::string& text) {
  return ReadCells(f, text, [&](const auto& cells) {
    std::u32string slots;
    slots.reserve(f.slots.size() + 1);
    for (int at : f.slots) {
      auto j = static_cast<std::size_t>(at);
      slots += j < cells.size() ? CodeOf(cells[j]) : U' ';
    }
    return slots;
  });
}

bool ScatterSlots(const Field& f, const std::u32string& slots, std::string& text) {
  for (std::size_t k = 0; k < f.slots.size(); ++k) {
    char32_t c = k < slots.size() ? slots[k] : U' ';
    if (!SlotAccepts(f, f.slots[k], c) || (Utf8Mode() && CellsFor(c) != 1)) return false;
  }
  WriteTemplate(f, slots, text);
  return true;
}

bool EditSlots(Editor& ed, const std::function<void(std::u32string& slots, std::size_t k)>& edit) {
  const Field& f = ed.current();
  std::string& text = ed.text();
  std::u32string slots = GatherSlots(f, text);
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

}  // namespace morvane::detail
