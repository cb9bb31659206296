// SPDX-License-Identifier: MIT
// A hidden field's text leaves no copy behind: every buffer that holds a
// piece of it is wiped before it is freed, the text is changed in its own
// buffer (given room for every edit first), and in the UTF-8 mode its
// conversions to cells, and its composition, run in buffers of their own.
#include "editor_state.h"
#include "field_text.h"

#include "console/keyboard.h"
#include "console/text.h"

#include <utf8proc.h>

#include <algorithm>
#include <vector>

namespace morvane::detail {

void Wipe(std::string& s) { WipeString(s); }

void Wipe(Cells& cells) {
  cells.resize(cells.capacity());
  WipeBytes(cells.data(), cells.size() * sizeof(char32_t));  // bytes, not cells
  cells.clear();
}

namespace {

void Wipe(std::vector<utf8proc_int32_t>& points) {
  WipeBytes(points.data(), points.size() * sizeof(utf8proc_int32_t));
}

// After a hidden text was rewritten in its own buffer: the bytes an older,
// longer text left past the new end become NULs.
void BlankTail(std::string& text, std::size_t oldSize) {
  std::size_t size = text.size();
  if (oldSize <= size) return;
  text.resize(oldSize);  // the new bytes are NULs
  text.resize(size);
}

}  // namespace

void MakeRoom(std::string& text, std::size_t bytes) {
  if (text.capacity() >= bytes) return;
  // A new buffer with room, and the old one wiped rather than freed as is.
  std::string roomy;
  roomy.reserve(bytes);
  roomy.assign(text);
  Wipe(text);
  text.swap(roomy);
}

std::size_t HiddenRoom(int length) {
  auto cells = static_cast<std::size_t>(length);
  // One byte a cell and one for an insert; in the UTF-8 mode up to four a
  // cell (an insert is cut to the field before it is stored).
  return Utf8Mode() ? 4 * cells + 1 : cells + 1;
}

void StoreSecret(const Cells& cells, std::string& text, std::size_t length) {
  std::size_t oldSize = text.size();
  MakeRoom(text, std::max(HiddenRoom(static_cast<int>(length)), 4 * cells.size() + 1));
  TextInto(cells, text);
  BlankTail(text, oldSize);
}

void AssignSecret(std::string& text, std::string_view from, int length) {
  std::size_t oldSize = text.size();
  MakeRoom(text, std::max(HiddenRoom(length), from.size() + 1));
  text.assign(from);
  BlankTail(text, oldSize);
}

void ComposeSecret(std::string& text) {
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return;  // ASCII is its own normal form
  }
  // Well-formed first: a bad byte becomes U+FFFD (three bytes), into room
  // reserved for the worst case, so the buffer never grows and frees a copy
  // of the secret.
  std::string valid;
  valid.reserve(3 * text.size() + 1);
  AppendValidUtf8(valid, text);
  // NFC, as for every starting text, in buffers of the editor's own.
  auto options = static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE);
  std::vector<utf8proc_int32_t> points(valid.size() + 1);
  auto decompose = [&] {
    return utf8proc_decompose(reinterpret_cast<const utf8proc_uint8_t*>(valid.data()),
                              static_cast<utf8proc_ssize_t>(valid.size()), points.data(),
                              static_cast<utf8proc_ssize_t>(points.size()), options);
  };
  utf8proc_ssize_t count = decompose();
  if (count > static_cast<utf8proc_ssize_t>(points.size())) {
    Wipe(points);
    points.assign(static_cast<std::size_t>(count), 0);
    count = decompose();
  }
  if (count >= 0) count = utf8proc_normalize_utf32(points.data(), count, options);
  std::size_t oldSize = text.size();
  if (count >= 0) {
    MakeRoom(text, 4 * static_cast<std::size_t>(count) + 1);
    text.clear();
    for (utf8proc_ssize_t k = 0; k < count; ++k) {
      AppendUtf8(text, static_cast<char32_t>(points[static_cast<std::size_t>(k)]));
    }
  } else {  // cannot happen on well-formed text: keep it as it is
    MakeRoom(text, valid.size() + 1);
    text.assign(valid);
  }
  BlankTail(text, oldSize);
  Wipe(valid);
  Wipe(points);
}

char32_t ComposeSecretPair(char32_t base, char32_t mark) {
  if (base > 0x10FFFF || mark > 0x10FFFF) return 0;
  std::string pair;
  pair.reserve(16);
  AppendUtf8(pair, base);
  AppendUtf8(pair, mark);
  ComposeSecret(pair);
  Utf8Char ch = ReadUtf8Char(pair);
  char32_t composed = ch.valid && ch.length == pair.size() ? ch.codePoint : 0;
  Wipe(pair);
  return composed;
}

bool FitSecret(const Field& f, std::string& text, bool again) {
  auto length = static_cast<std::size_t>(f.length);
  std::size_t room = HiddenRoom(f.length);
  // Fitted again: a text well-formed and exactly the field's cells is as
  // the editor keeps it.
  if (again && WellFormed(text) && CellCount(text) == length) {
    if (text.capacity() >= room) return false;
    MakeRoom(text, room);
    return true;
  }
  // As a starting text: well-formed and composed; a character beyond ASCII
  // that the field's class does not take becomes blanks, one a cell; cut
  // between characters.
  ComposeSecret(text);
  SecretCells secret(text, length);
  Cells& cells = secret.cells;
  for (std::size_t j = 0; j < cells.size(); ++j) {
    char32_t c = cells[j];
    if (c < 0x80 || c == kWideRightHalf || (IsPrintableChar(c) && ClassAccepts(f.inputClass, c))) continue;
    cells[j] = ' ';
  }
  for (std::size_t j = 0; j < cells.size(); ++j) {
    if (cells[j] == kWideRightHalf && (j == 0 || cells[j - 1] == ' ')) cells[j] = ' ';
  }
  FitCells(cells, length);
  StoreSecret(cells, text, length);
  return true;
}

}  // namespace morvane::detail
