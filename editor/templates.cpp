// SPDX-License-Identifier: MIT
// Templates: a pattern of slots and fixed characters laid over a field's
// cells, the layout of their texts, and edits that act on the slots alone.
//
// A slot holds one byte (in the UTF-8 mode an ASCII one), so a template's
// text has one fixed layout whatever the user types: the fixed characters'
// bytes, each slot's byte between them. The editor changes a template's
// text in place, slot byte by slot byte, and a hidden one is never copied.
#include "editor_state.h"
#include "field_text.h"

#include "console/text.h"

#include <morvane/console.h>

#include <algorithm>
#include <cstring>

namespace morvane::detail {

namespace {

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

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
    char32_t c = f.pattern[j];
    if (IsSlotPattern(c)) {
      f.slots.push_back(static_cast<int>(j));
      f.slotBytes.push_back(f.frame.size());
      f.frame += ' ';
    } else if (!Utf8Mode()) {
      f.frame += static_cast<char>(c);
    } else if (c != kWideRightHalf) {
      AppendUtf8(f.frame, c);
    }
  }
}

bool InTemplateShape(const Field& f, const std::string& text, bool partly) {
  if (!partly && text.size() != f.frame.size()) return false;
  // The fixed bytes between the slots, run by run.
  auto fixedInPlace = [&](std::size_t begin, std::size_t end) {
    if (begin >= end) return true;
    return end <= text.size() && std::memcmp(text.data() + begin, f.frame.data() + begin, end - begin) == 0;
  };
  std::size_t from = 0;
  for (std::size_t b : f.slotBytes) {
    if (!fixedInPlace(from, b)) return false;
    if (Utf8Mode() && b < text.size() && static_cast<unsigned char>(text[b]) > 0x7F) return false;
    from = b + 1;
  }
  return fixedInPlace(from, f.frame.size());
}

bool FitTemplate(const Field& f, std::string& text) {
  if (InTemplateShape(f, text)) return false;
  // Cell by cell: in the UTF-8 mode every character beyond ASCII becomes
  // blanks first, so that each byte left is a cell.
  if (Utf8Mode()) KeepAsciiAlone(text);
  std::string slots;
  slots.reserve(f.slots.size() + 1);
  for (int at : f.slots) {
    auto j = static_cast<std::size_t>(at);
    slots += j < text.size() ? text[j] : ' ';
  }
  if (f.hidden) MakeRoom(text, f.frame.size() + 1);
  text.assign(f.frame);
  for (std::size_t k = 0; k < f.slots.size(); ++k) text[f.slotBytes[k]] = slots[k];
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

std::string GatherSlots(const Field& f, const std::string& text) {
  std::string slots;
  slots.reserve(f.slots.size() + 1);
  for (std::size_t b : f.slotBytes) slots += b < text.size() ? text[b] : ' ';
  return slots;
}

bool ScatterSlots(const Field& f, const std::string& slots, std::string& text) {
  for (std::size_t k = 0; k < f.slots.size(); ++k) {
    char c = k < slots.size() ? slots[k] : ' ';
    if (!SlotAccepts(f, f.slots[k], c)) return false;
  }
  for (std::size_t k = 0; k < f.slots.size() && f.slotBytes[k] < text.size(); ++k) {
    text[f.slotBytes[k]] = k < slots.size() ? slots[k] : ' ';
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

}  // namespace morvane::detail
