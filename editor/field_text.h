// A field's text cell by cell, in either text mode.
//
// The editor's rules speak of cells: a field is `length` cells, the cursor
// stands on a cell, Del closes up from the cell under it. In the PC mode a
// cell is one byte of the text. In the UTF-8 mode a cell is one code point,
// and a wide character takes two cells, the second holding kWideRightHalf
// (as on the console's screen); every operation here treats a wide
// character as one character and never splits one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morvane::detail {

using Cells = std::u32string;

// The cells of a text, and the text of cells. In the UTF-8 mode a byte
// that is not well-formed UTF-8 is one U+FFFD cell.
Cells CellsOf(std::string_view text);
std::string TextOf(const Cells& cells);

// What WriteText is given to show the cells: in the UTF-8 mode a character
// that cannot be shown (a control, a lone mark, ...) is shown as U+FFFD.
std::string ShownText(const Cells& cells);

// Cells a typed character takes: 2 for a wide one in the UTF-8 mode, else 1.
std::size_t CellsFor(char32_t ch);

// Whether cell p is the right half of a wide character.
bool IsRightHalf(const Cells& cells, std::size_t p);
// The first cell of the character on cell p, and how many cells it takes
// (1 beyond the end of the text).
std::size_t CharStart(const Cells& cells, std::size_t p);
std::size_t CharCells(const Cells& cells, std::size_t p);

// Exactly `length` cells: cut (a wide character cut in two leaves a blank)
// or padded with spaces.
void FitCells(Cells& cells, std::size_t length);

// Overwrite: `ch` on cell p (and p + 1 when wide). The text is first
// extended with blanks to reach the cells; a wide character written over in
// part leaves a blank in its other half.
void PutChar(Cells& cells, std::size_t p, char32_t ch);
// Insert: `ch` before cell p, the rest moved right and cut to `length`.
void InsertChar(Cells& cells, std::size_t p, char32_t ch, std::size_t length);
// Del: the character on cell p goes, the rest of the field (up to `length`)
// closes up, and blanks fill its end.
void DeleteChar(Cells& cells, std::size_t p, std::size_t length);

// Cells up to the last non-blank, and from the first non-blank to the end.
std::size_t TrimmedRightCells(const Cells& cells);
std::size_t TrimmedLeftCells(const Cells& cells);

}  // namespace morvane::detail
