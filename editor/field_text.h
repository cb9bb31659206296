// SPDX-License-Identifier: MIT
// A field's text cell by cell, in either text mode.
//
// The editor's rules speak of cells: a field is `length` cells, the cursor
// stands on a cell, Del closes up from the cell under it. In the PC mode a
// cell is one byte, and the operations below work on the text itself (a
// std::string). In the UTF-8 mode they work on Cells: one code point per
// cell, and a wide character in two, the second holding kWideRightHalf (as
// on the console's screen); they treat a wide character as one character
// and never split one. EditCells and ReadCells give an operation a field's
// text in the form its mode needs; a hidden text's cells live in a buffer
// of their own that is wiped when they go (SecretCells).
#pragma once

#include "console/text.h"
#include "editor_state.h"

#include <morvane/console.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace morvane::detail {

using Cells = std::u32string;

// The cells of a UTF-8 text (a byte that is not well-formed UTF-8 is one
// U+FFFD cell), and the UTF-8 text of cells.
Cells CellsOf(std::string_view text);
std::string TextOf(const Cells& cells);
// The same into a buffer that has the room already: `cells` is never
// given a new buffer (it needs as many cells as `text` has bytes), and
// neither is `text` when it has 4 bytes a cell.
void CellsInto(std::string_view text, Cells& cells);
void TextInto(const Cells& cells, std::string& text);

// Whether `text` is well-formed UTF-8, and the cells it takes, read in
// place (nothing copied).
bool WellFormed(std::string_view text);
std::size_t CellCount(std::string_view text);

// The cells of a hidden text, with room for any edit of its field (so
// that no edit moves them, leaving a copy behind), wiped when they go.
struct SecretCells {
  Cells cells;
  SecretCells(std::string_view text, std::size_t length) {
    cells.reserve(std::max(text.size(), length) + 3);
    CellsInto(text, cells);
  }
  ~SecretCells() { Wipe(cells); }
  SecretCells(const SecretCells&) = delete;
  SecretCells& operator=(const SecretCells&) = delete;
};

// Writes the cells of a hidden text back into its own buffer (given room
// for its field first), and blanks what the old text left past the new
// end.
void StoreSecret(const Cells& cells, std::string& text, std::size_t length);

// CellsOf of the text last asked for or last edited, kept: the editor asks
// for the current field's cells several times per key. The reference holds
// until the next call.
const Cells& CellsOfKept(std::string_view text);
void KeepCells(std::string_view text, const Cells& cells);

// Cells a character takes in the UTF-8 mode: 2 for a wide one, else 1.
std::size_t CellsFor(char32_t ch);

// What WriteText is given to show cells: in the UTF-8 mode a character
// that cannot be shown (a control, a lone mark, ...) is shown as U+FFFD.
std::string ShownText(std::string pcText);
std::string ShownText(const Cells& cells);

// Whether a field's cells are its text's bytes: in the PC mode, for every
// kind of field.
inline bool CellsAreBytes(const Field&) { return !Utf8Mode(); }

// The character a cell holds, as a code point or code page 437 code.
template <class Char>
char32_t CodeOf(Char c) {
  if constexpr (sizeof(Char) == 1) {
    return static_cast<unsigned char>(c);
  } else {
    return c;
  }
}

// Runs `edit` on field `f`'s `text` as cells: the text itself where its
// cells are bytes, otherwise its Cells (written back afterwards; a hidden
// text's in place, from cells that are wiped).
template <class Edit>
void EditCells(const Field& f, std::string& text, Edit edit) {
  if (CellsAreBytes(f)) {
    edit(text);
    return;
  }
  if (f.hidden) {
    SecretCells secret(text, static_cast<std::size_t>(f.length));
    edit(secret.cells);
    StoreSecret(secret.cells, text, static_cast<std::size_t>(f.length));
    return;
  }
  Cells cells = CellsOfKept(text);
  edit(cells);
  text = TextOf(cells);
  KeepCells(text, cells);
}

// Runs `read` on the cells of field `f`'s `text`; what it returns must not
// refer to them.
template <class Read>
auto ReadCells(const Field& f, const std::string& text, Read read) {
  if (CellsAreBytes(f)) return read(text);
  if (f.hidden) {
    SecretCells secret(text, 0);
    return read(std::as_const(secret.cells));
  }
  return read(CellsOfKept(text));
}

// ---- Operations on the cells of either mode ---------------------------------

template <class Text>
constexpr bool kHasWide = std::is_same_v<Text, Cells>;

// Whether cell p is the right half of a wide character.
template <class Text>
bool IsRightHalf(const Text& cells, std::size_t p) {
  if constexpr (kHasWide<Text>) {
    return p < cells.size() && cells[p] == kWideRightHalf;
  } else {
    return false;
  }
}

// Cells `ch` takes.
template <class Text>
std::size_t WidthOf(typename Text::value_type ch) {
  if constexpr (kHasWide<Text>) {
    return CellsFor(ch);
  } else {
    return 1;
  }
}

// The first cell of the character on cell p, and how many cells it takes
// (1 beyond the end of the text).
template <class Text>
std::size_t CharStart(const Text& cells, std::size_t p) {
  return p > 0 && IsRightHalf(cells, p) ? p - 1 : p;
}

template <class Text>
std::size_t CharCells(const Text& cells, std::size_t p) {
  return IsRightHalf(cells, p + 1) ? 2 : 1;
}

// Exactly `length` cells: cut (a wide character cut in two leaves a blank)
// or padded with spaces.
template <class Text>
void FitCells(Text& cells, std::size_t length) {
  bool splits = IsRightHalf(cells, length);
  cells.resize(length, ' ');
  if (splits) cells[length - 1] = ' ';
}

// Cell p is about to be written over: the other half of a wide character
// it belongs to becomes a blank.
template <class Text>
void BreakWide(Text& cells, std::size_t p) {
  if (IsRightHalf(cells, p)) cells[p - 1] = ' ';
  if (IsRightHalf(cells, p + 1)) cells[p + 1] = ' ';
}

// Overwrite: `ch` on cell p (and p + 1 when wide). The text is first
// extended with blanks to reach the cells; a wide character written over in
// part leaves a blank in its other half.
template <class Text>
void PutChar(Text& cells, std::size_t p, typename Text::value_type ch) {
  std::size_t width = WidthOf<Text>(ch);
  if (cells.size() < p + width) cells.resize(p + width, ' ');
  for (std::size_t k = p; k < p + width; ++k) BreakWide(cells, k);
  cells[p] = ch;
  if constexpr (kHasWide<Text>) {
    if (width == 2) cells[p + 1] = kWideRightHalf;
  }
}

// Insert: `ch` before cell p, the rest moved right; what is pushed past
// the field's last cell drops out.
template <class Text>
void InsertChar(Text& cells, std::size_t p, typename Text::value_type ch, std::size_t length) {
  if (cells.size() < p) cells.resize(p, ' ');
  cells.insert(p, 1, ch);
  if constexpr (kHasWide<Text>) {
    if (CellsFor(ch) == 2) cells.insert(p + 1, 1, kWideRightHalf);
  }
  if (cells.size() > length) FitCells(cells, length);
}

// Del: the character on cell p goes, the rest of the field (up to `length`)
// closes up, and blanks fill its end. In place: no copy of the text is
// made.
template <class Text>
void DeleteChar(Text& cells, std::size_t p, std::size_t length) {
  std::size_t width = CharCells(cells, p);
  if (cells.size() > p + width && length > p + width) {
    cells.erase(p, width);
    if (cells.size() > length - width) FitCells(cells, length - width);
  } else {
    cells.resize(std::min(p, cells.size()));
  }
  cells.append(width, ' ');
}

// Cells up to the last non-blank, and from the first non-blank to the end.
template <class Text>
std::size_t TrimmedRightCells(const Text& cells) {
  std::size_t end = cells.find_last_not_of(' ');
  return end == Text::npos ? 0 : end + 1;
}

template <class Text>
std::size_t TrimmedLeftCells(const Text& cells) {
  std::size_t start = cells.find_first_not_of(' ');
  return start == Text::npos ? 0 : cells.size() - start;
}

}  // namespace morvane::detail
