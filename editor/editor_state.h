// The editor's working values for one call of EditFields, shared by the
// edit loop, character entry and the command chain.
#pragma once

#include <morvane/edit_fields.h>

#include <string>
#include <vector>

namespace morvane::detail {

// Key codes of the command keys: control characters for ordinary keys, PC
// scan codes for extended ones. The two share one set of numbers.
enum KeyCodes : int {
  kCtrlD = 4,
  kCtrlE = 5,
  kBackspace = 8,
  kEnter = 13,
  kCtrlS = 19,
  kCtrlX = 24,
  kEsc = 27,
  kHome = 71,
  kUp = 72,
  kPgUp = 73,
  kLeft = 75,
  kRight = 77,
  kEnd = 79,
  kDown = 80,
  kPgDn = 81,
  kIns = 82,
  kDel = 83,
  kCtrlF3 = 96,
  kCtrlF4 = 97,
  kCtrlF5 = 98,
  kCtrlF10 = 103,
  kCtrlEnd = 117,
  kCtrlHome = 119,
};

// One field as the editor uses it: the host's values, moved onto the screen.
struct Field {
  int row = 1;
  int col = 1;
  int length = 1;
  int inputClass = AnyText;
  bool escLocked = false;
  int last() const { return col + length - 1; }  // the field's last column
};

struct EditorState {
  int currentField = 1;
  int cursorColumn = 1;  // absolute screen column, inside the current field
  int insertMode = 0;    // 0 overwrite, 1 insert
  int cursorTop = 6;     // cursor shape: 6-7 overwrite, 4-7 insert
  int cursorBottom = 7;
  int KeyCode = 0;
};

// Everything a key handler works on. `fields` and `item` are indexed from 1.
struct Editor {
  std::vector<Field> fields;
  std::vector<std::string>& item;
  int count;
  EditorState state;
  // The cell where the previous key stored a character in the current
  // field, -1 when it stored none: a combining mark typed next joins it.
  int lastStored = -1;

  const Field& current() const { return fields[state.currentField]; }
  std::string& text() { return item[state.currentField]; }
  int offset() const { return state.cursorColumn - current().col; }
};

// The copy buffer: empty when the program starts, kept across calls.
extern std::string clipboard;

// True when a field of class `inputClass` accepts the character `c` (a
// code page 437 code, or in the UTF-8 mode a code point).
bool ClassAccepts(int inputClass, char32_t c);

enum class CharOutcome {
  Refused,   // after the bell; nothing changed
  Stored,    // at the cursor; the cursor is to advance
  Composed,  // a combining mark joined the character stored just before
};

// Stores a typed printable character at the cursor, unless the field's
// class refuses it, or (UTF-8 mode) a wide character has no room for both
// of its cells.
CharOutcome EnterCharacter(Editor& ed, char32_t c);

// What the command chain decided.
enum class ChainOutcome { Loop, Finish };

// Runs the command chain on ed.state.KeyCode.
ChainOutcome RunCommandChain(Editor& ed);

// Writes the first `length` cells of the current field's text from its
// first column.
void RedrawCurrent(Editor& ed);

// Where the cursor goes for one character right or left of it, and the
// column of the character a cell belongs to (a wide character's right half
// is never the cursor's cell).
int NextCharColumn(Editor& ed);
int PreviousCharColumn(Editor& ed);
int CharColumn(Editor& ed, int column);

}  // namespace morvane::detail
