// SPDX-License-Identifier: MIT
// Fuzzes EditFields on the headless console: a field table and a key stream
// built from the input, good tables and bad ones alike.
//
// Input, read from the front (bytes past the end read as 0):
//   byte 0   count: 1-9, or with the wild flag -128..127 (0x80 and 0x7F the
//            16-bit extremes)
//   byte 1   flags: 1 keys are terminal bytes, 2 tables of their own sizes,
//            4 wild values (rows, columns, lengths, classes and Esc locks
//            anywhere in -128..127), 8 up to three calls on one key stream,
//            16 field kinds (an options table, and the FieldTable call),
//            32 the UTF-8 text mode (texts and keys read as UTF-8: a PC key
//            string from a byte 0x80 or up holds one UTF-8 character, or
//            one bad byte), 64 mouse clicks on (editorSettings.mouse),
//            128 hooks that change texts (the hook byte below)
//   2 bytes  the field colours, foreground and background, as given
//   1 byte   with flag 128: which hooks change texts (1 the leave check,
//            2 the enter hook, 4 every field's own character check, with
//            kinds), how (bits 3-4: 0 emptied, 1 its last byte dropped, 2
//            its first byte dropped, 3 lengthened), and 32: the leave check
//            refuses every other call
//   6 bytes  with flag 2: the sizes of row, col, escLocked, item, length and
//            inputClass, 0-11 each (otherwise all count + 1)
//   per slot from 0 to the largest size - 1: row, col, length, escLocked,
//            inputClass, with flag 16 a kind byte (1 hidden, 2 upper-case,
//            4 read-only, bits 3-6 a template of a small list, 128 a second
//            kind byte follows: 1 typing replaces the text, bits 1-3 a
//            choice field's choices from a small list), then a text length
//            n (0-127) and n text bytes
//   the rest the keys: PC key strings (a NUL and the next byte make an
//            extended key, NUL 0xFF and two more bytes a click on that row
//            and column, every other byte an ordinary key), or with flag 1
//            terminal bytes as a terminal would send them, where 0xFE is a
//            pause between writes (what was begun before it settles: a lone
//            Esc is the Esc key, never Alt with the next byte) and 0xFF the
//            input watcher's stall (the bytes went on coming: nothing
//            settles there)
//
// After every call the editor's promises must hold: an empty form finishes
// and tables that do not hold their fields are refused (BadTable), both
// touching nothing; otherwise the fields it edits are the ones the header
// describes, moved onto the screen; Finished texts have no NUL and no
// trailing space, other texts are exactly their field's length;
// slot 0 and texts beyond the edited fields are untouched; the cursor is
// hidden on Finished and otherwise sits inside a field in a valid shape; the
// screen shows each field's text in the field colours and nothing outside
// the fields changed; with no field to edit nothing at all changes. With
// kinds: read-only texts and a template's fixed cells never change, no
// cell of a hidden field shows anything but the mask, a blank or a fixed
// template character, and a choice field is as wide as its longest choice
// and its text always one of them. In the UTF-8 mode lengths count cells, every text is
// well-formed UTF-8, and the cursor never stands on the right half of a wide
// character. Hooks change only the texts of editable fields, and only in
// ways that leave a text unfitted, so that the editor must fit it again (and
// show it) for these promises to hold.
#include "console/text/unicode.h"
#include "editor/editor_state.h"
#include "editor/field_text.h"

#include <morvane/console.h>
#include <morvane/edit_fields.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

using morvane::EditResult;
using morvane::kScreenCols;
using morvane::kScreenRows;

constexpr int kFlagTerminalBytes = 1;
constexpr int kFlagOwnSizes = 2;
constexpr int kFlagWild = 4;
constexpr int kFlagSeveralCalls = 8;
constexpr int kFlagKinds = 16;

constexpr const char* kPatterns[] = {
    "", "99/99/9999", "AAA-999", "X9A", "--", "9", "(999) 99", "A",
    // Beyond ASCII: wide, cut by short fields, unshowable, a mark to compose.
    "99\u201399", "\u20ac999", "99\u00b0C", "9\u21929", "\u6771\u4eac99", ("9\x01\xff" "9"),
    "Ae\u0301X", "\u00b0"};
// Choice lists, the first none: wide and beyond ASCII, blank, given twice
// (or composed into one), bad bytes, longer than the screen is wide.
const std::vector<std::string> kChoiceLists[] = {
    {},
    {"Yes", "No"},
    {"Red", "Green", "Blue", "Gray"},
    {"\u6771\u4eac", "Paris", "\u00dcber", "\u00fcber"},
    {"", " ", "a ", "a"},
    {"A", "A", "U\u0308ber", "\u00dcber"},
    {"\xff\xfe", "+", "-", "\x01x"},
    {std::string(90, 'w'), "-"}};
constexpr int kFlagUtf8 = 32;
constexpr int kFlagMouse = 64;
constexpr int kFlagHooks = 128;

bool Utf8() { return morvane::CurrentTextMode() == morvane::TextMode::Utf8; }

// Cells a text takes: one per byte, or in the UTF-8 mode one per character
// and two per wide one.
std::size_t CellsOf(const std::string& text) {
  if (!Utf8()) return text.size();
  std::size_t cells = 0;
  for (char32_t c : morvane::detail::DecodeUtf8(text)) {
    cells += morvane::detail::IsPrintableChar(c) && morvane::detail::CharWidth(c) == 2 ? 2 : 1;
  }
  return cells;
}

// A text as its cells show it: in the UTF-8 mode what cannot be shown is
// U+FFFD.
std::string ShownForm(const std::string& text) {
  if (!Utf8()) return text;
  std::string shown;
  for (char32_t c : morvane::detail::DecodeUtf8(text)) {
    bool printable = c == 0 || morvane::detail::IsPrintableChar(c);
    morvane::detail::AppendUtf8(shown, printable ? c : morvane::detail::kReplacementChar);
  }
  return shown;
}

// Page colours painted before editing: every cell outside the fields must
// keep them.
constexpr int kPageForeground = 3;
constexpr int kPageBackground = 5;

[[noreturn]] void Fail(const char* what, int field = 0) {
  std::fprintf(stderr, "EditFields: %s (field %d)\n", what, field);
  std::abort();
}

void Check(bool ok, const char* what, int field = 0) {
  if (!ok) Fail(what, field);
}

// Reads the input from the front; past its end every byte is 0.
struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
  std::string Bytes(std::size_t n) {
    n = std::min(n, size - at);
    std::string s(reinterpret_cast<const char*>(data) + at, n);
    at += n;
    return s;
  }
  std::string Rest() { return Bytes(size - at); }
};

std::int16_t Wild(std::uint8_t b) {
  if (b == 0x80) return std::numeric_limits<std::int16_t>::min();
  if (b == 0x7F) return std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int8_t>(b);
}

struct Tables {
  std::vector<std::int16_t> row, col, escLocked, length, inputClass;
  std::vector<std::string> item;
  std::vector<morvane::FieldOptions> options;  // empty without kinds
  std::int16_t count = 0;
};

Tables ReadTables(Reader& in, std::uint8_t countByte, int flags) {
  Tables t;
  const bool wild = flags & kFlagWild;
  t.count = wild ? Wild(countByte) : static_cast<std::int16_t>(1 + countByte % 9);
  std::size_t sizes[6];
  for (std::size_t& s : sizes) {
    s = flags & kFlagOwnSizes ? in.Byte() % 12 : static_cast<std::size_t>(std::max<int>(t.count, 0) + 1);
  }
  t.row.resize(sizes[0]);
  t.col.resize(sizes[1]);
  t.escLocked.resize(sizes[2]);
  t.item.resize(sizes[3]);
  t.length.resize(sizes[4]);
  t.inputClass.resize(sizes[5]);

  std::size_t slots = *std::max_element(std::begin(sizes), std::end(sizes));
  for (std::size_t n = 0; n < slots; ++n) {
    std::uint8_t r = in.Byte(), c = in.Byte(), l = in.Byte(), e = in.Byte(), k = in.Byte();
    if (flags & kFlagKinds) {
      std::uint8_t kind = in.Byte();
      std::uint8_t more = kind & 128 ? in.Byte() : 0;
      t.options.resize(slots);
      t.options[n] = {.hidden = (kind & 1) != 0, .upperCase = (kind & 2) != 0,
                      .readOnly = (kind & 4) != 0, .pattern = kPatterns[(kind >> 3) & 15],
                      .typingReplaces = (more & 1) != 0, .choices = kChoiceLists[(more >> 1) & 7]};
    }
    int col = 1 + c % kScreenCols;
    std::int16_t rowValue = wild ? Wild(r) : static_cast<std::int16_t>(1 + r % kScreenRows);
    std::int16_t colValue = wild ? Wild(c) : static_cast<std::int16_t>(col);
    std::int16_t lengthValue = wild ? Wild(l) : static_cast<std::int16_t>(1 + l % (kScreenCols + 1 - col));
    if (n < t.row.size()) t.row[n] = rowValue;
    if (n < t.col.size()) t.col[n] = colValue;
    if (n < t.length.size()) t.length[n] = lengthValue;
    if (n < t.escLocked.size()) t.escLocked[n] = wild ? Wild(e) : static_cast<std::int16_t>(e % 2);
    if (n < t.inputClass.size()) t.inputClass[n] = wild ? Wild(k) : static_cast<std::int16_t>(k % 3);
    std::string text = in.Bytes(in.Byte() % 128);
    if (n < t.item.size()) t.item[n] = std::move(text);
  }
  return t;
}

// A field as the header says the editor will use it.
struct Placed {
  int row, col, length;
  // One character a cell, fitted to the length ('X' past its end); empty
  // for a plain field.
  std::u32string pattern = {};
  bool hidden = false;
  bool readOnly = false;
  int inputClass = 0;
  // A choice field's choices as its texts (fitted to it); empty for others.
  std::vector<std::string> choices = {};
  int last() const { return col + length - 1; }
  bool Fixed(int j) const {
    if (pattern.empty()) return false;
    char32_t p = pattern[static_cast<std::size_t>(j)];
    return p != '9' && p != 'A' && p != 'X';
  }
};

// A template's cells: bytes in the PC mode; in the UTF-8 mode characters,
// composed, a wide one in two cells and never cut, one that cannot be shown
// as U+FFFD.
std::u32string PatternCells(const std::string& pattern, int length) {
  auto cells = static_cast<std::size_t>(length);
  std::u32string out;
  if (!Utf8()) {
    for (char c : pattern.substr(0, cells)) out += static_cast<unsigned char>(c);
  } else {
    for (char32_t c : morvane::detail::DecodeUtf8(morvane::detail::ToNfc(pattern))) {
      if (!morvane::detail::IsPrintableChar(c)) c = morvane::detail::kReplacementChar;
      std::size_t width = morvane::detail::CharWidth(c) == 2 ? 2 : 1;
      if (out.size() + width > cells) {
        if (out.size() < cells) out += U' ';
        break;
      }
      out += c;
      if (width == 2) out += morvane::kWideRightHalf;
    }
  }
  out.resize(cells, U'X');
  return out;
}

// A text's cells as the screen model holds them: bytes in the PC mode; code
// points in the UTF-8 mode, a wide one's second cell kWideRightHalf.
std::u32string TextCells(const std::string& text) {
  if (!Utf8()) {
    std::u32string out;
    for (char c : text) out += static_cast<unsigned char>(c);
    return out;
  }
  return morvane::detail::CellsOf(text);
}

std::string Fitted(const Placed& f, std::string text);

// A choice field's choices, its length the widest's: in the UTF-8 mode
// composed, without trailing blanks (or NULs), each once.
void PlaceChoices(Placed& f, const std::vector<std::string>& given) {
  std::vector<std::string> choices;
  std::size_t widest = 1;
  for (const std::string& choice : given) {
    std::string c = Utf8() ? morvane::detail::ToNfc(choice) : choice;
    std::replace(c.begin(), c.end(), '\0', ' ');
    c.erase(c.find_last_not_of(' ') + 1);
    if (std::find(choices.begin(), choices.end(), c) != choices.end()) continue;
    widest = std::max(widest, CellsOf(c));
    choices.push_back(c);
  }
  f.length = static_cast<int>(std::min<std::size_t>(widest, static_cast<std::size_t>(kScreenCols + 1 - f.col)));
  f.hidden = false;
  f.inputClass = morvane::AnyText;
  Placed plain{f.row, f.col, f.length};
  for (const std::string& c : choices) {
    std::string text = Fitted(plain, c);  // cut to one text at the screen's edge: one choice
    if (std::find(f.choices.begin(), f.choices.end(), text) == f.choices.end()) f.choices.push_back(text);
  }
}

std::vector<Placed> ExpectedFields(const Tables& t) {
  std::size_t smallest = std::min({t.row.size(), t.col.size(), t.escLocked.size(), t.item.size(),
                                   t.length.size(), t.inputClass.size()});
  int n = std::min<int>(t.count, static_cast<int>(smallest) - 1);
  std::vector<Placed> fields(1);  // slot 0 unused
  for (int k = 1; k <= n; ++k) {
    int row = std::clamp<int>(t.row[k], 1, kScreenRows);
    int col = std::clamp<int>(t.col[k], 1, kScreenCols);
    int length = std::clamp<int>(t.length[k], 1, kScreenCols + 1 - col);
    Placed f{row, col, length};
    f.inputClass = t.inputClass[k];
    if (static_cast<std::size_t>(k) < t.options.size()) {
      const morvane::FieldOptions& o = t.options[static_cast<std::size_t>(k)];
      f.hidden = o.hidden;
      f.readOnly = o.readOnly;
      if (!o.choices.empty()) {
        PlaceChoices(f, o.choices);
      } else if (!o.pattern.empty()) {
        f.pattern = PatternCells(o.pattern, length);
      }
    }
    fields.push_back(f);
  }
  return fields;
}

// How many fields cover each cell.
std::vector<int> Coverage(const std::vector<Placed>& fields) {
  std::vector<int> cover(kScreenRows * kScreenCols, 0);
  for (std::size_t k = 1; k < fields.size(); ++k) {
    for (int c = fields[k].col; c <= fields[k].last(); ++c) ++cover[(fields[k].row - 1) * kScreenCols + c - 1];
  }
  return cover;
}

bool SameScreen(const morvane::ScreenModel& a, const morvane::ScreenModel& b) {
  return a.cells == b.cells && a.cursorRow == b.cursorRow && a.cursorCol == b.cursorCol &&
         a.cursorVisible == b.cursorVisible && a.cursorTop == b.cursorTop &&
         a.cursorBottom == b.cursorBottom && a.bellCount == b.bellCount;
}

// Whether the tables hold their `count` fields: none of the six shorter
// than count + 1, and for a FieldTable all six of one size.
bool TablesHold(const Tables& t, bool oneSize) {
  const std::size_t sizes[] = {t.row.size(), t.col.size(), t.escLocked.size(), t.item.size(), t.length.size(),
                               t.inputClass.size()};
  auto needed = static_cast<std::size_t>(std::max<int>(t.count, 0)) + 1;
  return std::all_of(std::begin(sizes), std::end(sizes), [&](std::size_t s) {
    return s >= needed && (!oneSize || s == sizes[0]);
  });
}

void CheckCall(EditResult result, const Tables& t, const std::vector<std::string>& itemsBefore,
               const morvane::ScreenModel& before, bool fieldTable) {
  const morvane::ScreenModel& after = morvane::Screen();
  std::vector<Placed> fields = ExpectedFields(t);
  const int n = static_cast<int>(fields.size()) - 1;
  Check(t.item.size() == itemsBefore.size(), "the text table changed size");
  Check(after.bellCount >= before.bellCount, "the bell count went back");

  // An empty form finishes at once; tables that do not hold their fields
  // are refused. Either way nothing is touched.
  if (t.count < 1 || !TablesHold(t, fieldTable)) {
    Check(result == (t.count < 1 ? EditResult::Finished : EditResult::BadTable),
          "an empty form not Finished, or a bad table not BadTable");
    Check(t.item == itemsBefore, "no field to edit, yet texts changed");
    Check(SameScreen(after, before), "no field to edit, yet the screen changed");
    return;
  }
  Check(n == t.count, "the tables hold their fields, yet not all are edited");
  if (!t.item.empty()) Check(t.item[0] == itemsBefore[0], "slot 0 was touched");
  for (std::size_t k = static_cast<std::size_t>(n) + 1; k < t.item.size(); ++k) {
    Check(t.item[k] == itemsBefore[k], "a text beyond the edited fields changed", static_cast<int>(k));
  }
  Check(result != EditResult::InputLost || morvane::InputLost(), "InputLost while input remains");

  for (int k = 1; k <= n; ++k) {
    const std::string& text = t.item[k];
    auto length = static_cast<std::size_t>(fields[k].length);
    if (Utf8()) Check(morvane::detail::ValidUtf8(text) == text, "a text is not well-formed UTF-8", k);
    if (result == EditResult::Finished) {
      Check(CellsOf(text) <= length, "a finished text is longer than its field", k);
      Check(text.find('\0') == std::string::npos, "a finished text holds a NUL", k);
      Check(text.empty() || text.back() != ' ', "a finished text has a trailing space", k);
    } else {
      Check(CellsOf(text) == length, "a text is not exactly its field's length", k);
    }
  }

  if (result == EditResult::Finished) {
    Check(!after.cursorVisible, "the cursor is shown after finishing");
  } else {
    Check(after.cursorVisible, "the cursor is hidden while editing stopped");
    bool inField = std::any_of(fields.begin() + 1, fields.end(), [&](const Placed& f) {
      return after.cursorRow == f.row && after.cursorCol >= f.col && after.cursorCol <= f.last();
    });
    Check(inField, "the cursor is outside every field");
    // Where fields overlap, another field's wide character may cover it.
    std::vector<int> cover = Coverage(fields);
    Check(cover[(after.cursorRow - 1) * kScreenCols + after.cursorCol - 1] > 1 ||
              after.At(after.cursorRow, after.cursorCol).ch != morvane::kWideRightHalf,
          "the cursor is on the right half of a wide character");
    Check(after.cursorBottom == morvane::kShapeBottom &&
              (after.cursorTop == morvane::kShapeThinTop || after.cursorTop == morvane::kShapeHalfTop),
          "the cursor has a shape of neither mode");
  }

  // The screen: fields show their texts in the field colours; nothing else
  // changed. Where fields overlap, which one shows is left open.
  std::vector<int> cover = Coverage(fields);
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      if (cover[(row - 1) * kScreenCols + col - 1] == 0) {
        Check(after.At(row, col) == before.At(row, col), "a cell outside every field changed");
      }
    }
  }
  auto fg = static_cast<std::uint8_t>(morvane::screenColors.fieldForeground & 15);
  auto bg = static_cast<std::uint8_t>(morvane::screenColors.fieldBackground & 15);
  for (int k = 1; k <= n; ++k) {
    const Placed& f = fields[k];
    bool alone = true;
    for (int col = f.col; col <= f.last(); ++col) alone &= cover[(f.row - 1) * kScreenCols + col - 1] == 1;
    if (!alone) continue;
    std::string shown;
    for (int col = f.col; col <= f.last(); ++col) {
      const morvane::Cell& cell = after.At(f.row, col);
      Check(cell.fg == fg && cell.bg == bg, "a field cell is not in the field colours", k);
      if (!Utf8()) {
        shown += static_cast<char>(cell.ch);
      } else if (cell.ch != morvane::kWideRightHalf) {
        morvane::detail::AppendUtf8(shown, cell.ch);
      }
    }
    if (f.hidden) {
      for (int j = 0; j < f.length; ++j) {
        char32_t c = after.At(f.row, f.col + j).ch;
        Check(c == ' ' || c == '*' || (f.Fixed(j) && (c == f.pattern[static_cast<std::size_t>(j)])),
              "a hidden field's cell shows its text", k);
      }
      continue;
    }
    std::string text = ShownForm(t.item[k]);
    if (result == EditResult::Finished) {
      // The screen keeps the text as it stood before the clean-up.
      std::replace(shown.begin(), shown.end(), '\0', ' ');
      shown.erase(shown.find_last_not_of(' ') + 1);
      if (text.empty() && !f.pattern.empty()) continue;  // a blank template comes back empty
    }
    Check(shown == text, "the screen does not show the field's text", k);
  }
}

// A starting text of a field that is not a template fitted as the editor
// fits it: by bytes in the PC mode; in the UTF-8 mode by cells, composed,
// and in a hidden field each character beyond ASCII its class does not take
// blanks, one a cell.
std::string Fitted(const Placed& f, std::string text) {
  auto length = static_cast<std::size_t>(f.length);
  if (!Utf8()) {
    text.resize(length, ' ');
    return text;
  }
  morvane::detail::Cells cells = morvane::detail::CellsOf(morvane::detail::ToNfc(text));
  if (f.hidden) {
    for (char32_t& c : cells) {
      bool taken = morvane::detail::IsPrintableChar(c) && morvane::detail::ClassAccepts(f.inputClass, c);
      if (c >= 0x80 && c != morvane::kWideRightHalf && !taken) c = U' ';
    }
    for (std::size_t j = 0; j < cells.size(); ++j) {
      if (cells[j] == morvane::kWideRightHalf && (j == 0 || cells[j - 1] == U' ')) cells[j] = U' ';
    }
  }
  morvane::detail::FitCells(cells, length);
  return morvane::detail::TextOf(cells);
}

// Read-only texts never change beyond their fitting (and clean-up), and a
// template's fixed cells keep their characters.
void CheckKinds(EditResult result, const Tables& t, const std::vector<std::string>& itemsBefore) {
  std::vector<Placed> fields = ExpectedFields(t);
  for (std::size_t k = 1; k < fields.size(); ++k) {
    const Placed& f = fields[k];
    const std::string& text = t.item[k];
    if (!f.choices.empty()) {
      bool one = std::any_of(f.choices.begin(), f.choices.end(), [&](std::string choice) {
        if (result == EditResult::Finished) choice.erase(choice.find_last_not_of(' ') + 1);
        return choice == text;
      });
      Check(one, "a choice field's text is none of its choices", static_cast<int>(k));
      continue;
    }
    if (f.readOnly && f.pattern.empty()) {
      std::string fitted = Fitted(f, itemsBefore[k]);
      if (result == EditResult::Finished) {
        std::replace(fitted.begin(), fitted.end(), '\0', ' ');
        fitted.erase(fitted.find_last_not_of(' ') + 1);
      }
      Check(text == fitted, "a read-only text changed", static_cast<int>(k));
    }
    if (f.pattern.empty() || (result == EditResult::Finished && text.empty())) continue;
    std::u32string cells = TextCells(text);
    for (int j = 0; j < f.length && j < static_cast<int>(cells.size()); ++j) {
      if (f.Fixed(j)) {
        Check(cells[static_cast<std::size_t>(j)] == f.pattern[static_cast<std::size_t>(j)],
              "a template's fixed character changed", static_cast<int>(k));
      }
    }
  }
}

// Hooks that change texts: which, how, and the table they change.
struct HookPlan {
  int flags = 0;
  std::vector<std::string>* items = nullptr;  // the texts being edited
  std::vector<Placed> fields;
  int calls = 0;
};
HookPlan plan;

constexpr int kHookLeave = 1;
constexpr int kHookEnter = 2;
constexpr int kHookAccepts = 4;
constexpr int kHookRefuses = 32;
constexpr int kHookKey = 64;

// Changes field n's text so that it no longer fits its field (never a
// read-only field's, whose text must not change).
void ChangeText(int n) {
  if (plan.items == nullptr || n < 1 || n >= static_cast<int>(plan.fields.size())) return;
  if (plan.fields[static_cast<std::size_t>(n)].readOnly) return;
  std::string& text = (*plan.items)[static_cast<std::size_t>(n)];
  switch ((plan.flags >> 3) & 3) {
    case 0: std::string().swap(text); break;
    case 1: if (!text.empty()) text.pop_back(); break;
    case 2: if (!text.empty()) text.erase(0, 1); break;
    default: text += "x\xe6\x9d"; break;  // longer, and cut inside a character
  }
}

void InstallHooks(int hookFlags, Tables& t) {
  plan = HookPlan{};
  plan.flags = hookFlags;
  if (hookFlags & kHookLeave) {
    morvane::editorSettings.leaveCheck = [](int field, std::string_view) {
      ChangeText(field);
      return !(plan.flags & kHookRefuses) || plan.calls++ % 2 == 1;
    };
  }
  if (hookFlags & kHookEnter) morvane::editorSettings.enterHook = [](int field) { ChangeText(field); };
  if (hookFlags & kHookKey) {
    // As a host taking a message down as the next key comes: it moves the
    // cursor and changes the colours (what the key writes must not land
    // there), and changes a text.
    morvane::editorSettings.keyHook = [] {
      morvane::Locate(24, 1);
      morvane::SetColor(4, 4);
      int fields = static_cast<int>(plan.fields.size()) - 1;
      if (fields > 0) ChangeText(plan.calls++ % fields + 1);
    };
  }
  if (hookFlags & kHookAccepts) {
    for (morvane::FieldOptions& o : t.options) {
      o.accepts = [](char32_t c) {
        int fields = static_cast<int>(plan.fields.size()) - 1;
        if (fields > 0) ChangeText(plan.calls++ % fields + 1);
        return c != U'#';
      };
    }
  }
}

void FeedKeys(const std::string& keys, bool terminalBytes) {
  if (terminalBytes) {
    // Each write between pauses is fed, and settled, on its own.
    std::string write;
    for (char c : keys) {
      if (c == '\xfe') {
        morvane::FeedKeyBytes(write);
        write.clear();
      } else if (c != '\xff') {
        write += c;
      }
    }
    morvane::FeedKeyBytes(write);
    return;
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == '\0' && i + 3 < keys.size() && keys[i + 1] == '\xff') {
      int row = 1 + static_cast<unsigned char>(keys[i + 2]) % kScreenRows;
      int col = 1 + static_cast<unsigned char>(keys[i + 3]) % kScreenCols;
      morvane::FeedKey(morvane::MouseClickKey(row, col));
      i += 3;
    } else if (keys[i] == '\0' && i + 1 < keys.size()) {
      morvane::FeedKey(morvane::ExtendedKey(static_cast<unsigned char>(keys[++i])));
    } else if (Utf8() && static_cast<unsigned char>(keys[i]) >= 0x80) {
      std::size_t length = morvane::detail::ReadUtf8Char(std::string_view(keys).substr(i)).length;
      morvane::FeedKey(keys.substr(i, length));
      i += length - 1;
    } else {
      morvane::FeedKey(std::string(1, keys[i]));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  std::uint8_t countByte = in.Byte();
  int flags = in.Byte();
  morvane::screenColors.fieldForeground = in.Byte();
  morvane::screenColors.fieldBackground = in.Byte();
  int hookFlags = flags & kFlagHooks ? in.Byte() : 0;
  Tables t = ReadTables(in, countByte, flags);
  std::string keys = in.Rest();
  morvane::editorSettings = morvane::EditorSettings{};
  morvane::editorSettings.mouse = (flags & kFlagMouse) != 0;

  morvane::SetTextMode(flags & kFlagUtf8 ? morvane::TextMode::Utf8 : morvane::TextMode::PcCodePage);
  InstallHooks(hookFlags, t);  // after the mode: the fields' patterns count in its cells
  morvane::OpenHeadlessConsole();
  morvane::detail::clipboard.clear();  // each input starts as a fresh program
  morvane::SetColor(kPageForeground, kPageBackground);
  morvane::ClearScreen();
  FeedKeys(keys, flags & kFlagTerminalBytes);

  int calls = flags & kFlagSeveralCalls ? 3 : 1;
  for (int call = 0; call < calls; ++call) {
    std::vector<std::string> itemsBefore = t.item;
    morvane::ScreenModel before = morvane::Screen();
    EditResult result;
    plan.fields = ExpectedFields(t);
    if (flags & kFlagKinds) {
      morvane::FieldTable table{t.row, t.col, t.count, t.escLocked, t.item, t.length, t.inputClass, t.options};
      plan.items = &table.item;
      result = morvane::EditFields(table);
      t.item = std::move(table.item);
    } else {
      plan.items = &t.item;
      result = morvane::EditFields(t.row, t.col, t.count, t.escLocked, t.item, t.length, t.inputClass);
    }
    plan.items = nullptr;
    CheckCall(result, t, itemsBefore, before, (flags & kFlagKinds) != 0);
    if ((flags & kFlagKinds) && result != EditResult::BadTable) CheckKinds(result, t, itemsBefore);
    if (result == EditResult::InputLost) break;
  }
  morvane::CloseConsole();
  morvane::editorSettings = morvane::EditorSettings{};
  return 0;
}
