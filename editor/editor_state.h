// SPDX-License-Identifier: MIT
// The editor's working values for one call of EditFields, shared by the
// edit loop, character entry and the command chain.
#pragma once

#include <morvane/console.h>
#include <morvane/edit_fields.h>

#include <chrono>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::detail {

// Key codes of the command keys: control characters for ordinary keys, PC
// scan codes for extended ones. The two share one set of numbers.
enum KeyCodes : int {
  kCtrlD = 4,
  kCtrlE = 5,
  kBackspace = 8,
  kTab = 9,
  kEnter = 13,
  kShiftTab = 15,  // the scan code; as an ordinary key, 15 is Ctrl-O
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

// A template's slot characters: a digit, a letter, any character.
constexpr bool IsSlotPattern(char32_t c) { return c == '9' || c == 'A' || c == 'X'; }

// One field as the editor uses it: the host's values, moved onto the screen,
// with its options.
struct Field {
  int row = 1;
  int col = 1;
  int length = 1;
  int inputClass = AnyText;
  bool escLocked = false;
  bool hidden = false;
  bool upperCase = false;
  bool readOnly = false;
  bool typingReplaces = false;  // the first character typed replaces the text
  // A template: one pattern character per cell (a code page 437 code, or a
  // code point with a wide one's second cell kWideRightHalf), and the
  // offsets of the slots in order; its text is always `length` cells, the
  // fixed ones the pattern's, each slot one cell. Both empty for a plain
  // field.
  std::u32string pattern;
  std::vector<int> slots;
  // A choice field: its choices as they are compared (trailing blanks
  // left out), and each as the field's text. Both empty for other fields.
  std::vector<std::string> choices;
  std::vector<std::string> choiceTexts;
  std::function<bool(char32_t)> accepts;                     // the field's own check
  const std::function<bool(char32_t)>* classCheck = nullptr;  // its host class's
  int last() const { return col + length - 1; }  // the field's last column
  bool IsTemplate() const { return !pattern.empty(); }
  bool IsChoice() const { return !choices.empty(); }
  // Where the cursor may stand: every cell, or a template's slots (a
  // template without one is read-only, never current).
  int FirstColumn() const { return IsTemplate() ? col + slots.front() : col; }
  int LastColumn() const { return IsTemplate() ? col + slots.back() : last(); }
};

struct EditorState {
  int currentField = 1;
  int cursorColumn = 1;  // absolute screen column, inside the current field
  int insertMode = 0;    // 0 overwrite, 1 insert
  int cursorTop = 6;     // cursor shape: 6-7 overwrite, 4-7 insert
  int cursorBottom = 7;
  int KeyCode = 0;
  bool extendedKey = false;  // KeyCode is the scan code of a NUL-led key string
};

// Everything a key handler works on. `fields` and `item` are indexed from 1.
struct Editor {
  std::vector<Field> fields;
  std::vector<std::string>& item;
  int count;
  EditorState state;
  EditorSettings settings;  // the program-wide settings as the call began
  // The editable neighbours of each field (itself at either end), and the
  // first and last editable field: every field when none is read-only.
  std::vector<int> nextEditable, previousEditable;
  int firstEditable = 1, lastEditable = 1;
  // A pasted burst that has filled the current field drops its rest.
  bool pasteFull = false;
  bool pasteBelled = false;
  bool misused = false;  // a hook took a field out of the text table
  // The cell where the previous key stored a character in the current
  // field, -1 when it stored none: a combining mark typed next joins it.
  int lastStored = -1;
  // When settings.timeLimitMs runs out.
  std::chrono::steady_clock::time_point deadline;
  // By field: its typingReplaces still holds, since no character was
  // stored in it and no key moved or edited within it.
  std::vector<bool> replacesText;

  const Field& current() const { return fields[state.currentField]; }
  std::string& text() { return item[state.currentField]; }
  int offset() const { return state.cursorColumn - current().col; }
};

// The copy buffer: empty when the program starts, kept across calls.
extern std::string clipboard;

// True when a field of class `inputClass` accepts the character `c` (a
// code page 437 code, or in the UTF-8 mode a code point).
bool ClassAccepts(int inputClass, char32_t c);

// The character a field stores for `c` (upper-cased in an upper-case
// field), and whether its class and its checks take it.
char32_t StoredForm(const Field& f, char32_t c);
bool HostChecksAccept(const Field& f, char32_t c);
inline bool FieldAccepts(const Field& f, char32_t c) {
  return ClassAccepts(f.inputClass, c) && ((f.classCheck == nullptr && !f.accepts) || HostChecksAccept(f, c));
}
inline bool HasHostChecks(const Field& f) { return f.classCheck != nullptr || static_cast<bool>(f.accepts); }
// Whether a template's slot at cell `offset` may hold `c`.
bool SlotAccepts(const Field& f, int offset, char32_t c);
enum class CharOutcome {
  Refused,   // after the bell; nothing changed
  Stored,    // at the cursor; the cursor is to advance
  Composed,  // a combining mark joined the character stored just before
  Chosen,    // a choice field chose another choice; the cursor stays
};

// Stores a typed printable character at the cursor (upper-cased in an
// upper-case field), unless the field's class or checks refuse it, or (UTF-8
// mode) a wide character has no room for both of its cells. Where the
// field's typingReplaces still holds, the character taken replaces the
// whole text instead, stored in the field's first cell.
CharOutcome EnterCharacter(Editor& ed, char32_t c);

// A choice field's choices (FieldOptions::choices), its length the
// widest's within the screen; the text kinds' options are cleared.
void TakeChoices(Field& f, const std::vector<std::string>& given);
// Fits a choice field's text to the choice it is, or to the first (see
// FitText).
bool FitChoice(const Field& f, std::string& text);
// A character typed into a choice field: Space, '+' and '-' step, another
// chooses by first letter (Refused, with the bell, where none starts so).
CharOutcome ChooseByKey(Editor& ed, char32_t typed);
// Chooses the copied text where it is one of the current field's choices;
// false otherwise.
bool PasteChoice(Editor& ed);

// Empties the current field (a template's slots), in place.
void ClearText(Editor& ed);
// Whether a key keeps the current field's text for editing (it moves or
// edits within the field), so that typingReplaces no longer holds.
bool KeepsTextForEditing(int keyCode);

// A template's pattern for field `f` (its length set): cut to the length
// between characters, the rest 'X' slots.
void TakeTemplate(Field& f, std::string_view given);
// Whether `text` has the template's layout: its fixed characters in place
// and in each slot one cell that the slot may keep (SlotKeeps). `partly` (a
// copied text): it may run on, or end early in slots after its last fixed
// character.
bool InTemplateShape(const Field& f, const std::string& text, bool partly = false);
// Fits a text to its template, as on entry: slot by slot, cell by cell (in
// the UTF-8 mode composed first), a character a slot may not keep a blank.
// False when the text already had the template's layout (then nothing
// changed).
bool FitTemplate(const Field& f, std::string& text);
// Whether a template's slot at cell `offset` may keep `c` from a starting
// or copied text: any byte in the PC mode and any ASCII character, as
// ever; beyond ASCII a character of one cell that the field's class and
// the slot would take typed.
bool SlotKeeps(const Field& f, int offset, char32_t c);

// A template's slot characters in order (code page 437 codes or code
// points), and the way back into its cells; Scatter refuses (false,
// nothing changed) slots that do not take theirs. The text has the
// template's layout. A hidden template's slots are the caller's to wipe.
std::u32string GatherSlots(const Field& f, const std::string& text);
bool ScatterSlots(const Field& f, const std::u32string& slots, std::string& text);

// Applies `edit` to a template's slots (the cursor on slot k) as if they
// were one field's text and puts them back, redrawn; refused with the bell
// (false, nothing changed) when a slot would hold a character it does not
// take.
bool EditSlots(Editor& ed, const std::function<void(std::u32string& slots, std::size_t k)>& edit);

// Overwrites a string's whole buffer before clearing it: for every copy of
// a hidden text the editor makes.
void Wipe(std::string& s);
void Wipe(std::u32string& s);
// Gives a hidden text room for `bytes` in a buffer of its own, the old one
// wiped, so that no later edit moves it (leaving a copy behind).
void MakeRoom(std::string& text, std::size_t bytes);
// The room a hidden text of field length `length` is given: enough for
// every edit of it.
std::size_t HiddenRoom(int length);
// Sets a hidden text to `from` in its own buffer.
void AssignSecret(std::string& text, std::string_view from, int length);
// A hidden text (UTF-8 mode) made well-formed and composed (NFC) in place,
// through buffers that are wiped; and the composition of one character
// with a combining mark the same way (0: none).
void ComposeSecret(std::string& text);
char32_t ComposeSecretPair(char32_t base, char32_t mark);
// Fits a hidden text to its field in the UTF-8 mode (see FitText).
bool FitSecret(const Field& f, std::string& text, bool again);

// Hooks. LeaveAllowed runs the leave check of the current field; MakeCurrent
// moves to `field` with the cursor in `column` and runs the enter hook.
// After each, and after a host's character check (AfterHook), every text is
// fitted again (RefitTexts); false, with `misused` set, when the hook took
// a field out of the text table.
bool AfterHook(Editor& ed);
bool LeaveAllowed(Editor& ed, int field);
void MakeCurrent(Editor& ed, int field, int column);
// Runs the host's key hook, if any, as a key arrives.
void CallKeyHook(Editor& ed);
// On finishing: every field's leave check in order; the first that fails
// becomes current (with the bell) and editing goes on.
bool FinishAllowed(Editor& ed);
// A click on a cell of an editable field moves there.
void ClickAt(Editor& ed, const MouseClick& click);

// What the command chain decided.
enum class ChainOutcome { Loop, Finish };

// Runs the command chain on ed.state.KeyCode.
ChainOutcome RunCommandChain(Editor& ed);

// Writes the first `length` cells of the current field's text from its
// first column.
void RedrawCurrent(Editor& ed);

// What the cells of field `f` show for `text`, one character a cell: the
// text itself, or for a hidden field a mask glyph per character up to its
// last non-blank (fixed template cells as they are). Never the secret.
std::string ShownText(const Field& f, const std::string& text, char32_t maskGlyph);
// The mask a cell shows for editorSettings.maskGlyph: a code page 437 code
// in the PC mode, a code point in the UTF-8 mode (codes 1-31 and 127, and a
// char's codes 128-255, as their code page 437 glyphs); '*' for one that
// cannot be shown in one cell.
char32_t MaskCode(char32_t glyph);

// Fits a text to its field as entry does: cut or padded to the length, a
// template's fixed cells set; in the UTF-8 mode well-formed, composed and
// cut between characters, and in a hidden field each character beyond
// ASCII that its class does not take blanked. A hidden text gets room for
// every edit first, so that no later edit moves it (leaving a copy
// behind). False when the text was fitted already.
// `again`: a text the editor has fitted before, which a hook may have
// changed; one still well-formed and exactly the field's cells is left as
// it is (not composed again).
bool FitText(const Field& f, std::string& text, bool again = false);
// After a host's hook or check (which may change any text): every text
// fitted again, a field whose text that changed redrawn, and the cursor
// kept off a wide character's right half.
void RefitTexts(Editor& ed);

// Where the cursor goes for one character right or left of it, and the
// column of the character a cell belongs to (a wide character's right half
// is never the cursor's cell).
int NextCharColumn(Editor& ed);
int PreviousCharColumn(Editor& ed);
int CharColumn(Editor& ed, int column);

}  // namespace morvane::detail
