// SPDX-License-Identifier: MIT
// What a field's options change: the characters it takes and how it stores
// them, what a hidden field shows, and how a text is fitted to its field.
#include "editor_state.h"
#include "field_text.h"

#include "console/text.h"

#include <morvane/console.h>

#include <algorithm>

namespace morvane::detail {

char32_t StoredForm(const Field& f, char32_t c) {
  if (!f.upperCase) return c;
  if (!Utf8Mode()) return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
  return UpperCase(c);
}

bool HostChecksAccept(const Field& f, char32_t c) {
  if (f.classCheck != nullptr && !(*f.classCheck)(c)) return false;
  return !f.accepts || f.accepts(c);
}

char32_t MaskCode(char32_t glyph) {
  // A char holding a code 128-255 arrives sign-extended: that code page 437
  // code is meant, in either mode, as it always was.
  bool fromChar = glyph >= 0xFFFFFF80u;
  if (fromChar) glyph &= 0xFF;
  if (!Utf8Mode()) {
    if (glyph <= 0xFF) return glyph;
    int code = Cp437FromCodePoint(glyph);  // a character the code page has
    return code >= 0 ? static_cast<char32_t>(code) : U'*';
  }
  if (glyph == 0) return 0;  // a blank, as in the PC mode
  if (fromChar || glyph < 32 || glyph == 127) {
    return ReadUtf8Char(Cp437Glyph(static_cast<unsigned char>(glyph))).codePoint;
  }
  return IsPrintableChar(glyph) && CellsFor(glyph) == 1 ? glyph : U'*';
}

namespace {

// A hidden field's cells: the mask for each cell up to the last non-blank
// one (a template's slots alone; a wide character is two masks), blanks
// after it, a template's fixed characters as they are.
std::string MaskedText(const Field& f, const std::string& text, char32_t maskGlyph) {
  auto length = static_cast<std::size_t>(f.length);
  std::size_t used = ReadCells(f, text, [&](const auto& cells) -> std::size_t {
    if (!f.IsTemplate()) return std::min(TrimmedRightCells(cells), length);
    for (std::size_t k = f.slots.size(); k > 0; --k) {  // up to the last non-blank slot
      auto j = static_cast<std::size_t>(f.slots[k - 1]);
      if (j < cells.size() && cells[j] != ' ') return j + 1;
    }
    return 0;
  });
  char32_t mask = MaskCode(maskGlyph);
  Cells cells(length, U' ');
  for (std::size_t j = 0; j < length; ++j) {
    if (f.IsTemplate() && !IsSlotPattern(f.pattern[j])) {
      cells[j] = f.pattern[j];
    } else if (j < used) {
      cells[j] = mask;
    }
  }
  if (Utf8Mode()) return ShownText(cells);
  std::string shown(length, ' ');  // codes 0-255, one a cell
  std::transform(cells.begin(), cells.end(), shown.begin(), [](char32_t c) { return static_cast<char>(c); });
  return shown;
}

}  // namespace

std::string ShownText(const Field& f, const std::string& text, char32_t maskGlyph) {
  auto length = static_cast<std::size_t>(f.length);
  if (f.hidden) return MaskedText(f, text, maskGlyph);
  if (!Utf8Mode() && text.size() == length) return text;  // as it stands
  if (f.IsTemplate() && Utf8Mode()) return ShownText(CellsOf(text));  // its layout is its cells
  return ReadCells(f, text, [&](const auto& cells) {
    auto fitted = cells.substr(0, length + 1);  // one more: a wide character cut in two
    FitCells(fitted, length);
    return ShownText(std::move(fitted));
  });
}

bool FitText(const Field& f, std::string& text, bool again) {
  if (f.IsChoice()) return FitChoice(f, text);
  if (f.IsTemplate()) return FitTemplate(f, text);
  auto length = static_cast<std::size_t>(f.length);
  std::size_t room = f.hidden ? HiddenRoom(f.length) : 0;
  bool ascii = !Utf8Mode() || std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii && text.size() == length && text.capacity() >= room) return false;
  if (Utf8Mode() && f.hidden) return FitSecret(f, text, again);
  if (!CellsAreBytes(f)) {
    // Fitted again: a text well-formed and exactly the field's cells is as
    // the editor keeps it (typed characters are stored as typed, not
    // composed again).
    Cells cells;
    if (again) {
      cells = CellsOf(text);
      if (cells.size() == length && TextOf(cells) == text) return false;
    }
    // As a starting text: well-formed, composed, and cut between characters.
    cells = CellsOf(ToNfc(text));
    FitCells(cells, length);
    text = TextOf(cells);
    return true;
  }
  if (f.hidden) {
    if (text.size() > length) text.resize(length);
    MakeRoom(text, room);  // room for an insert, so that no edit moves it
  }
  text.resize(length, ' ');
  return true;
}

}  // namespace morvane::detail
