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

  const Field& current() const { return fields[state.currentField]; }
  std::string& text() { return item[state.currentField]; }
  int offset() const { return state.cursorColumn - current().col; }
};

// The copy buffer: empty when the program starts, kept across calls.
extern std::string clipboard;

// True when a field of class `inputClass` accepts the character `c`.
bool ClassAccepts(int inputClass, unsigned char c);

// Stores a typed printable character at the cursor. False (after the bell)
// when the field's class refuses it; then nothing changed.
bool EnterCharacter(Editor& ed, unsigned char c);

// What the command chain decided.
enum class ChainOutcome { Loop, Finish };

// Runs the command chain on ed.state.KeyCode.
ChainOutcome RunCommandChain(Editor& ed);

// Writes the first `length` characters of the current field's text from its
// first column.
void RedrawCurrent(Editor& ed);

}  // namespace morvane::detail
