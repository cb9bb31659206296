// EditFields: a full-screen data-entry editor over a table of text fields.
//
// The host describes its fields, sets the program-wide colours, and calls
// EditFields. The editor draws every field, then owns the keyboard until the
// user finishes (Enter in the last field, or Ctrl-F10 anywhere) or abandons
// (Esc, where the current field allows it). The edited texts come back in
// the same table.
//
//   Keys          Right/Ctrl-D, Left/Ctrl-S   one column right / left
//                 Home, End                   first / after last non-blank
//                 Ctrl-Home, Ctrl-End         first / last column
//                 Down/Ctrl-X, Up/Ctrl-E      next / previous field
//                 Enter                       next field; finishes in the last
//                 PgDn, PgUp                  last / first field
//                 Del, Backspace              delete here / to the left
//                 Ins                         overwrite <-> insert
//                 Ctrl-F3                     clear the field
//                 Ctrl-F4, Ctrl-F5            copy the field / paste into it
//                 Ctrl-F10                    finish from any field
//                 Esc                         abandon (unless the field locks it)
//
// The editor works through the console (morvane/console.h); it opens the
// terminal on first use unless the host opened the console itself (for
// example headless, for tests).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morvane {

// Which printable characters (codes 32-126) a field accepts. Any other value
// behaves as AnyText. Every other character (control codes, codes 127-255)
// is a command key or ignored, never stored by typing. In the UTF-8 text
// mode AnyText takes every printable character of any script (see
// EditFields below); DigitsSpace and Numeric take exactly what they take in
// the PC mode.
enum InputClass : std::int16_t {
  AnyText = 0,      // every printable character
  DigitsSpace = 1,  // space and 0-9
  Numeric = 2,      // space, 0-9, minus and full stop (anywhere, any number:
                    // nothing checks that the text is a number)
};

// The four program-wide colours (PC palette numbers 0-15). The host sets
// them before calling EditFields; fields are drawn, and the cursor placed,
// in the field pair, and EditFields leaves the field pair as the console's
// current colours. The page pair is for the host's own drawing. The defaults
// are the demonstration's: black on light grey for the page, light grey on
// blue for the fields.
struct ScreenColors {
  int pageForeground = 0;
  int pageBackground = 7;
  int fieldForeground = 7;
  int fieldBackground = 1;
};
extern ScreenColors screenColors;

// Program-wide editor settings, set by the host before calling EditFields,
// like the colours. The defaults leave the editor exactly as described
// above.
struct EditorSettings {
  // A left click on a field's cell makes that field current with the cursor
  // on that cell; mouse reporting is on only while EditFields runs.
  bool mouse = false;
};
extern EditorSettings editorSettings;

// How editing ended. A host may ignore it: the texts alone then behave as
// the editor has always promised. Reading it tells a confirm from a cancel.
enum class EditResult {
  Finished,   // Enter in the last field or Ctrl-F10: texts cleaned (below)
  Abandoned,  // Esc in a field that allows it: texts as they stood, padded
  InputLost,  // the console's input is gone (hang-up, end of input, an
              // exhausted headless script): texts as they stood, padded
};

// The field table. Every table is indexed by field number 1 to `count`;
// slot 0 exists and is never read or written (size the tables count + 1).
struct FieldTable {
  std::vector<std::int16_t> row;         // screen row, 1-25
  std::vector<std::int16_t> col;         // column of the first cell, 1-80
  std::int16_t count = 0;                // number of fields, at least 1 (else see below)
  std::vector<std::int16_t> escLocked;   // 1: Esc is refused (bell) in this field;
                                         // any other value: Esc abandons
  std::vector<std::string> item;         // texts: starting on entry, edited on return
  std::vector<std::int16_t> length;      // cells of the field, 1 to 81 - col
  std::vector<std::int16_t> inputClass;  // an InputClass value
};

// Edits the fields and returns how editing ended. The seven arguments are
// the seven tables of FieldTable, slot 0 unused. Texts are 8-bit strings,
// shown as the PC's code page 437 glyphs, unless the host has chosen the
// UTF-8 text mode (morvane::SetTextMode in console.h).
//
// On entry every text is cut or padded with spaces to exactly its field's
// length (a part beyond the field is lost), all fields are drawn, and the
// cursor waits in the first column of field 1 in overwrite mode. On
// Finished each text has every NUL turned into a space and its trailing
// spaces removed (leading and inner spaces stay) and the cursor is hidden;
// on Abandoned and InputLost the texts come back as they stood, each exactly
// its field's length, and the cursor stays visible.
//
// The copy buffer (Ctrl-F4/Ctrl-F5) lives as long as the program: a text
// copied in one call can be pasted in a later one. A paste fills the field
// exactly: the copied text is cut or padded with spaces to the field's
// length, and is refused with the bell when it holds a character the field
// would not accept if typed.
//
// Bad tables are not an error, and nothing undefined happens:
// - `count` below 1, or tables too short for `count`: only the fields 1..n
//   that every table holds are edited (n = the smallest size minus 1); with
//   none, EditFields returns Finished at once, touching neither screen nor
//   keyboard nor texts.
// - A field off the screen is moved onto it (row clamped to 1-25, column to
//   1-80) and its length clamped to 1 .. 81 - column; texts then follow the
//   clamped length. The host's tables are never changed, only `item`.
// - Overlapping fields share their cells: the one drawn or edited last
//   shows.
//
// In the UTF-8 text mode texts are UTF-8, in and out, and every rule above
// holds cell for cell: `length` counts screen cells, and a wide character
// (East Asian wide and fullwidth forms, emoji) takes two of them.
// - On entry a text is made well-formed first: every byte that is not part
//   of well-formed UTF-8 becomes U+FFFD, one per bad byte, and comes back
//   so; then combining marks are composed (NFC). The cut never splits a
//   character: a wide character that would straddle the field's end
//   becomes a blank. A character that cannot be shown in a cell of its own
//   (a control, a format character, a lone mark, a private-use or
//   unassigned code point) is kept in the text and shown as U+FFFD.
// - AnyText accepts every printable character (letters, marks, symbols,
//   punctuation and spaces of any script) and refuses with the bell
//   controls (C0, C1, DEL), surrogates, private-use and unassigned code
//   points, and format characters such as bidi overrides and zero width
//   joiners.
// - A wide character that would not fit before the field's end is refused
//   with the bell. The cursor never rests on a wide character's second
//   cell; Right, Left, Del, Backspace and insert treat it as one character
//   (Del closes up by both cells, Home/End/Ctrl-End land on its first).
// - A combining mark composes with the character the key before it stored
//   (typed or pasted just before it), where Unicode has a precomposed form:
//   "e" and U+0301 store U+00E9; otherwise it is refused with the bell.
// - Typed characters, bracketed pastes and FeedKeyBytes arrive as UTF-8,
//   one character per key string, and go through the same filter; a key
//   string that is not one well-formed character has no meaning.
// - Copy and paste work on UTF-8 texts, fitted to the field by cells.
EditResult EditFields(const std::vector<std::int16_t>& row, const std::vector<std::int16_t>& col,
                      const std::int16_t& count, const std::vector<std::int16_t>& escLocked,
                      std::vector<std::string>& item, const std::vector<std::int16_t>& length,
                      const std::vector<std::int16_t>& inputClass);

EditResult EditFields(FieldTable& table);

}  // namespace morvane
