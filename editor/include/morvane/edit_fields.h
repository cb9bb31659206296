// SPDX-License-Identifier: MIT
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
//                 Down/Ctrl-X, Up/Ctrl-E      next / previous field (also
//                                             Tab, Shift-Tab: see EditorSettings)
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

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "morvane/export.h"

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
  FirstHostClass = 3,  // 3 and up: the host's own classes (editorSettings.
                       // inputClasses); one the host has not defined
                       // behaves as AnyText
};

// The four program-wide colours (PC palette numbers 0-15). The host sets
// them before calling EditFields; fields are drawn, and the cursor placed,
// in the field pair, and EditFields leaves the field pair as the console's
// current colours. The page pair is for the host's own drawing. The defaults
// are the demonstration's: black on light grey for the page, light grey on
// blue for the fields.
struct MORVANE_API ScreenColors {
  int pageForeground = 0;
  int pageBackground = 7;
  int fieldForeground = 7;
  int fieldBackground = 1;
  // Read-only fields (FieldOptions::readOnly); -1 takes the field pair's.
  int readOnlyForeground = -1;
  int readOnlyBackground = -1;
};
extern MORVANE_API ScreenColors screenColors;

// Program-wide editor settings, set by the host before calling EditFields,
// like the colours. The defaults leave the editor exactly as described
// above.
//
// The hooks are plain callables; an empty one is not called. EditFields
// takes a copy of the settings when it starts, so a change made while it
// runs (by a hook, say) counts from the next call on. A hook (and a
// character check) may draw with the console (Locate, SetColor, WriteText,
// ...: the editor sets its own colours and cursor again afterwards), read
// the table, and change texts: after every hook the editor fits every text
// to its field again, as on entry, and redraws each field whose text that
// fitting changed. It may not call EditFields (such a call returns
// Abandoned at once, touching nothing), nor change the table's sizes or
// `count` (should the text table lose a field the editor is using, the call
// ends at once with Abandoned), nor read keys (a key it takes is lost to
// the editor).
struct MORVANE_API EditorSettings {
  // A left click on a field's cell makes that field current with the cursor
  // on that cell (on a wide character's second cell, on its first; in a
  // template, on the nearest slot); a click anywhere else, on a read-only
  // field, or with another button does nothing. The leave check runs when
  // the click leaves the current field. Mouse reporting is on only while
  // EditFields runs; in headless mode a click fed with FeedKeyBytes before
  // the call is taken too.
  bool mouse = false;

  // The host's input classes, by number (3 and up): the predicate sees
  // each printable character typed (after upper-casing, in an upper-case
  // field) and says whether the field takes it; a refusal rings the bell.
  // A character is its code page 437 code (32-126) in the PC mode and its
  // code point in the UTF-8 text mode.
  // A paste (Ctrl-F5) is refused whole, with the bell, when a character of
  // the copied text (its trailing blanks aside) is refused.
  std::map<int, std::function<bool(char32_t)>> inputClasses = {};

  // Called when the user tries to leave field `field` (Up, Down, Enter,
  // PgUp, PgDn, Tab and Shift-Tab where they move, a click on another
  // field) with its text as it stands, its trailing blanks left out (a view
  // of the editor's own text, valid during the call). Returning false
  // keeps the cursor where it was and rings the bell; a message the check
  // drew stays on the screen. On finishing (Enter in the last field,
  // Ctrl-F10) every field's check runs in field order and the first field
  // that fails becomes current instead. Esc, and a key that stays in the
  // same field, are never checked; read-only fields never are.
  std::function<bool(int field, std::string_view text)> leaveCheck = {};

  // Called when field `field` becomes current, the first one included (for
  // a help line, say).
  std::function<void(int field)> enterHook = {};

  // Called when a key arrives, before the editor acts on it (to take down
  // a message a check showed, say).
  std::function<void()> keyHook = {};

  // Tab and Shift-Tab act as Down and Up: the next and the previous field,
  // the leave check included (Tab never finishes, as Down does not). Off,
  // they do nothing. Ctrl-O, which a PC sends as the same number as
  // Shift-Tab's scan code, does nothing either way.
  bool tabMovesBetweenFields = false;

  // How long the form may be shown, in milliseconds, before EditFields
  // gives up with EditResult::TimedOut (texts as they stood, padded);
  // 0: no limit. The time counts from the call, checks and hooks included.
  int timeLimitMs = 0;

  // The glyph a hidden field shows for each character. In the PC mode a
  // code page 437 code (0-255; a character past 255 that the code page has,
  // such as U'■', as its code). In the UTF-8 text mode a code point; codes
  // 1-31 and 127 show as their code page 437 glyphs (7 the bullet), and so
  // does a `char` holding 128-255 (assigning '\xFE' shows ■ in both modes,
  // as it always has). A mask that cannot be shown in one cell (a wide or
  // unprintable character) shows as '*'; 0 shows blanks.
  char32_t maskGlyph = U'*';
};
extern MORVANE_API EditorSettings editorSettings;

// How editing ended. A host may ignore it: the texts alone then behave as
// the editor has always promised. Reading it tells a confirm from a cancel.
enum class EditResult {
  Finished,   // Enter in the last field or Ctrl-F10: texts cleaned (below)
  Abandoned,  // Esc in a field that allows it: texts as they stood, padded
  InputLost,  // the console's input is gone (hang-up, end of input, an
              // exhausted headless script): texts as they stood, padded
  TimedOut,   // editorSettings.timeLimitMs ran out: texts as they stood, padded
  BadTable,   // the tables do not hold `count` fields (see EditFields below):
              // nothing drawn, no key read, the texts untouched
};

// What a field is beside its class, set per field in FieldTable::options.
// A default FieldOptions is a plain field, exactly as described above.
struct MORVANE_API FieldOptions {
  // Each character is shown as editorSettings.maskGlyph (blanks after the
  // last character as blanks); the text is kept and returned as typed.
  // Ctrl-F4 copies nothing (bell), so the secret never reaches the copy
  // buffer; Ctrl-F5 into the field works. Every copy of the text the editor
  // makes for itself is wiped before EditFields returns, and so is each
  // console buffer its typed or pasted bytes went through. While EditFields
  // runs on a table with a hidden field the program leaves no core file,
  // whatever ends it (on Linux it is not dumpable then; elsewhere its core
  // size limit is 0); the setting found comes back as EditFields returns.
  bool hidden = false;
  // Letters typed or pasted are stored in upper case (the starting text
  // stays as given).
  bool upperCase = false;
  // Drawn (in the read-only colours), never changed, never current:
  // Up, Down, Enter, PgUp, PgDn and clicks pass it by. A table whose fields
  // are all read-only is drawn and finishes at once.
  bool readOnly = false;
  // A template such as "99/99/9999" or "AAA-999", one character per cell:
  // '9' a digit, 'A' a letter, 'X' any character (each slot also takes a
  // blank); every other character is fixed: shown and returned in place,
  // skipped by the cursor, changed by no key. Cells past the end of the
  // pattern are 'X' slots; a field without a slot is read-only. In the
  // UTF-8 text mode the pattern is UTF-8 and counts in cells (see
  // EditFields): any printable fixed character works ("99°C", "€999"), a
  // wide one takes two cells, the field's length never cuts the pattern
  // inside a character (a wide one it would cut leaves a blank fixed cell),
  // and a character that cannot be shown in a cell of its own (a control,
  // a bad byte, ...) becomes U+FFFD, shown and returned so. Typing,
  // Del, Backspace, Home/End, insert and paste act on the slots alone, as if
  // they were one field; a key that would leave a slot holding a character
  // it does not take is refused with the bell. A starting text is taken
  // cell by cell, its fixed cells set to the pattern's characters. On
  // Finished a template whose slots are all blank comes back empty;
  // otherwise with its fixed characters in place (trailing blanks removed
  // as for every field).
  std::string pattern = {};
  // The field's own character check, beside its class: a typed character
  // is stored only when both take it (pastes as for editorSettings.
  // inputClasses).
  std::function<bool(char32_t)> accepts = {};
  // For a field with a starting value the user is likely to replace (a
  // default): the first character typed into the field replaces its whole
  // text (a template's slots), stored in its first cell, unless the user
  // first moved or edited within the field. Left, Right, Ctrl-S, Ctrl-D,
  // Home, End, Ctrl-Home, Ctrl-End, Del, Backspace, Ins, Ctrl-F3, Ctrl-F5
  // and a click on the field keep the text for editing. Leaving the field
  // untouched (Up, Down, Enter, Tab, ...) keeps the option for the next
  // visit; after the first character is stored, typing edits as in any
  // field. A refused character (bell) changes nothing and keeps the option.
  // A bracketed paste's first character replaces the text like a typed
  // one. Off: the field edits as described above.
  bool typingReplaces = false;
  // A choice field (a yes/no, or a choice of a few) where not empty: the
  // field shows one of these choices, and its text is the chosen one. The
  // field is as wide as the longest choice (in cells in the UTF-8 text mode,
  // where each choice is made well-formed and composed as a text is), within
  // the screen's edge; the table's `length` is not used. A starting text
  // that is one of the choices (trailing blanks aside) chooses it; any other
  // chooses the first (a choice given twice, or two that the screen's edge
  // cuts to one text, count once). Space and '+' choose the next choice
  // (after the last, the first), '-' the previous one; any other character
  // chooses the next choice after the current one that starts with it, upper
  // and lower case alike (typed again, the one after that), and rings the
  // bell where no choice starts with it. The cursor stays in the field's
  // first column: the cursor keys within the field and Ins do nothing, and
  // Del, Backspace and Ctrl-F3 ring the bell; Ctrl-F5 chooses the copied
  // text where it is one of the choices (and rings the bell otherwise);
  // Ctrl-F4 copies the chosen text. The text comes back as every text does:
  // padded to the field, or on Finished without its trailing blanks. A text
  // a hook changes is taken as a starting text is. The class, `hidden`,
  // `upperCase`, `pattern`, `accepts` and `typingReplaces` do not apply to a
  // choice field; `readOnly` does.
  std::vector<std::string> choices = {};
};

// The field table. Every table is indexed by field number 1 to `count`;
// slot 0 exists and is never read or written (size the tables count + 1).
struct MORVANE_API FieldTable {
  std::vector<std::int16_t> row;         // screen row, 1-25
  std::vector<std::int16_t> col;         // column of the first cell, 1-80
  std::int16_t count = 0;                // number of fields, at least 1 (else see below)
  std::vector<std::int16_t> escLocked;   // 1: Esc is refused (bell) in this field;
                                         // any other value: Esc abandons
  std::vector<std::string> item;         // texts: starting on entry, edited on return
  std::vector<std::int16_t> length;      // cells of the field, 1 to 81 - col
  std::vector<std::int16_t> inputClass;  // an InputClass value
  // Optional, indexed like the others: may be empty or shorter than the
  // rest; a field without an entry is a plain field.
  std::vector<FieldOptions> options;

  // Appends a field after the last one (making slot 0 first when the table
  // is empty) and returns its number, an index for the tables as it stands
  // (`item[table.Add(...)]`). Every table, `options` included, is sized to
  // match, so `options[n]` may be set after the call. A table already
  // holding 32,767 fields (the most `count` holds) takes no more: Add
  // returns 0 and leaves every table and `count` as they were.
  std::size_t Add(int row, int col, int length, int inputClass = AnyText, std::string text = {},
                  FieldOptions fieldOptions = {}, int escLocked = 0);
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
// Bad tables, and nothing undefined happens:
// - `count` below 1: an empty form; EditFields returns Finished at once,
//   touching neither screen nor keyboard nor texts.
// - A table that does not hold `count` fields: `row`, `col`, `escLocked`,
//   `item`, `length` or `inputClass` shorter than count + 1, or, for a
//   FieldTable, those six of different sizes (FieldTable::Add keeps them
//   one size). EditFields returns BadTable at once, touching neither
//   screen nor keyboard nor texts. `options` may be empty or shorter.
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
// - Upper-case fields store each letter's simple Unicode upper case (where
//   it takes as many cells); the host's checks see code points.
// - A hidden field takes every character its class takes, each shown as
//   mask cells (a wide character as two), and keeps its bytes; its text is
//   converted only in buffers of the editor's own, each wiped when done. In
//   a starting text, a character its class does not take becomes blanks,
//   one per cell it took.
// - A template's slot holds one cell: every character of one cell that its
//   class and the slot take ('A' a letter of any script); a wide character
//   is refused with the bell. A starting text keeps in each slot what
//   could be typed there, and a blank for anything else.
MORVANE_API EditResult EditFields(const std::vector<std::int16_t>& row, const std::vector<std::int16_t>& col,
                      const std::int16_t& count, const std::vector<std::int16_t>& escLocked,
                      std::vector<std::string>& item, const std::vector<std::int16_t>& length,
                      const std::vector<std::int16_t>& inputClass);

// The same, with the table's per-field options (FieldTable::options).
// editorSettings apply to both forms.
MORVANE_API EditResult EditFields(FieldTable& table);

}  // namespace morvane
