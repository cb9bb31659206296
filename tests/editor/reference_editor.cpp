// SPDX-License-Identifier: MIT
#include "tests/editor/reference_editor.h"

namespace morvane::fixture {

namespace {

// Models the editor's state after each key as plain data. RefStart fits the starting texts and
// picks the first editable field. RefKey then takes one key at a time, either storing a printable
// character and moving on like a cursor key, or passing a code to Command. A field without a
// pattern is treated as all slots, so the same cursor helpers serve both kinds. While editing,
// texts keep their fields' lengths and `shown` is rebuilt from them; Finish trims the texts and
// sets the end state.
bool Accepts(int inputClass, unsigned char c) {
  bool digit = c >= '0' && c <= '9';
  if (inputClass == 1) return digit || c == ' ';
  if (inputClass == 2) return digit || c == ' ' || c == '-' || c == '.';
  return c >= 32 && c <= 126;
}

// Cuts as well as pads: "abcd" at length 3 becomes "abc". A negative length would turn into a huge
// size in the cast.
std::string Fit(std::string text, int length) {
  text.resize(static_cast<std::size_t>(length), ' ');
  return text;
}

// ---- Templates: the pattern, cell by cell -------------------------------

char PatternAt(const RefField& f, int j) {
  if (f.pattern.empty()) return 'X';
  // Cells past a short pattern are free slots: "99/" on a field of 5 leaves cells 3 and 4 as 'X'.
  return j < static_cast<int>(f.pattern.size()) ? f.pattern[static_cast<std::size_t>(j)] : 'X';
}

bool IsSlot(const RefField& f, int j) {
  char p = PatternAt(f, j);
  return p == '9' || p == 'A' || p == 'X';
}

// Offsets come out in ascending order, which the first, last, next and previous cell helpers rely
// on.
std::vector<int> Slots(const RefField& f) {
  std::vector<int> slots;
  for (int j = 0; j < f.length; ++j) {
    if (IsSlot(f, j)) slots.push_back(j);
  }
  return slots;
}

bool SlotTakes(const RefField& f, int j, char c) {
  // A blank stands for an empty slot, so even a digit slot must take it; deleting pushes one into
  // the last slot.
  if (c == ' ') return true;
  char p = PatternAt(f, j);
  if (p == '9') return c >= '0' && c <= '9';
  if (p == 'A') return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return true;
}

// A pattern of fixed characters alone has no slot for the cursor. Excluding it here keeps
// FirstCell and LastCell from reading an empty list.
bool Editable(const RefField& f) { return !f.readOnly && !Slots(f).empty(); }

// With pattern "99/99", the text "12/34" gives "1234".
std::string SlotChars(const RefField& f, const std::string& t) {
  std::string s;
  for (int j : Slots(f)) s += t[static_cast<std::size_t>(j)];
  return s;
}

// Puts slot characters back, unless one of them does not fit its slot.
bool PutSlots(const RefField& f, const std::string& s, std::string& t) {
  // All slots are checked before the first write, so a refused edit leaves the text untouched. `s`
  // needs a character for every slot.
  std::vector<int> slots = Slots(f);
  for (std::size_t k = 0; k < slots.size(); ++k) {
    if (!SlotTakes(f, slots[k], s[k])) return false;
  }
  for (std::size_t k = 0; k < slots.size(); ++k) t[static_cast<std::size_t>(slots[k])] = s[k];
  return true;
}

// Turns a cell offset into an index in SlotChars' string: with "99/99", offset 3 is index 2.
int SlotIndex(const RefField& f, int offset) {
  std::vector<int> slots = Slots(f);
  for (std::size_t k = 0; k < slots.size(); ++k) {
    if (slots[k] == offset) return static_cast<int>(k);
  }
  return 0;
}

char Upper(const RefField& f, char c) {
  return f.upperCase && c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

std::string Shown(const RefField& f, const std::string& t) {
  if (!f.hidden) return t;
  std::string shown(t.size(), ' ');
  // One past the last filled slot. Blanks before it are starred too, so "a b  " shows as "***  ".
  int used = 0;
  for (int j = 0; j < f.length; ++j) {
    if (IsSlot(f, j) && t[static_cast<std::size_t>(j)] != ' ') used = j + 1;
  }
  for (int j = 0; j < f.length; ++j) {
    if (!IsSlot(f, j)) {
      shown[static_cast<std::size_t>(j)] = PatternAt(f, j);
    } else if (j < used) {
      shown[static_cast<std::size_t>(j)] = '*';
    }
  }
  return shown;
}

void Finish(RefEditor& ed) {
  for (std::size_t n = 0; n < ed.texts.size(); ++n) {
    std::string& t = ed.texts[n];
    const RefField& f = ed.fields[n];
    // A template with nothing filled in comes back empty, not as its bare fixed characters: "  /
    // " becomes "".
    bool blankTemplate = !f.pattern.empty() && !Slots(f).empty();
    for (int j : Slots(f)) blankTemplate = blankTemplate && (t[static_cast<std::size_t>(j)] == ' ' || t[static_cast<std::size_t>(j)] == '\0');
    if (blankTemplate) {
      t.clear();
      continue;
    }
    // NULs become blanks before the trim, so trailing ones are trimmed too.
    for (char& c : t) {
      if (c == '\0') c = ' ';
    }
    while (!t.empty() && t.back() == ' ') t.pop_back();
  }
  ed.end = RefEnd::Finished;
}

// ---- Moving ---------------------------------------------------------------

int FirstCell(const RefField& f) { return Slots(f).front(); }
int LastCell(const RefField& f) { return Slots(f).back(); }

// The field must be editable, because FirstCell needs at least one slot.
void ToField(RefEditor& ed, int field) {
  ed.field = field;
  ed.offset = FirstCell(ed.fields[static_cast<std::size_t>(field)]);
}

// The nearest field the user may edit in direction `step`, or -1.
int EditableFrom(const RefEditor& ed, int from, int step) {
  // `from` itself is not tried, so -1 with step 1 searches the whole table forwards, and the
  // table's size with step -1 searches it backwards.
  for (int n = from + step; n >= 0 && n < static_cast<int>(ed.fields.size()); n += step) {
    if (Editable(ed.fields[static_cast<std::size_t>(n)])) return n;
  }
  return -1;
}

void Store(RefEditor& ed, char c) {
  std::string& t = ed.texts[ed.field];
  if (ed.insert) {
    // Inserting drops the last character even if it is not blank, which keeps the length: 'x'
    // before "abc" gives "xab".
    t.insert(t.begin() + ed.offset, c);
    t.pop_back();
  } else {
    t[ed.offset] = c;
  }
}

// A template's slots edited as one text; false (and a bell) when a slot
// would hold what it does not take.
template <typename Edit>
bool EditSlots(RefEditor& ed, Edit edit) {
  // The edit works on a copy and must keep its length. With "99/99", deleting at cell 0 of "12/34"
  // turns "1234" into "234 ", written back as "23/4 ". With "9A", the same delete would pull a
  // letter into the digit slot and is refused.
  const RefField& f = ed.fields[ed.field];
  std::string s = SlotChars(f, ed.texts[ed.field]);
  edit(s, SlotIndex(f, ed.offset));
  if (PutSlots(f, s, ed.texts[ed.field])) return true;
  ++ed.bells;
  return false;
}

void DeleteAtCursor(RefEditor& ed) {
  const RefField& f = ed.fields[ed.field];
  if (!f.pattern.empty()) {
    EditSlots(ed, [](std::string& s, int k) {
      s.erase(s.begin() + k);
      s.push_back(' ');
    });
    return;
  }
  std::string& t = ed.texts[ed.field];
  t.erase(t.begin() + ed.offset);
  t.push_back(' ');
}

int NextCell(const RefField& f, int offset) {
  for (int j : Slots(f)) {
    if (j > offset) return j;
  }
  // On the last slot the cursor stays, so typing there again overwrites the same cell.
  return offset;
}

int PreviousCell(const RefField& f, int offset) {
  int previous = offset;
  for (int j : Slots(f)) {
    if (j < offset) previous = j;
  }
  return previous;
}

void Paste(RefEditor& ed) {
  const RefField& f = ed.fields[ed.field];
  std::string& t = ed.texts[ed.field];
  if (f.pattern.empty()) {
    // A plain field is replaced whole, whatever the cursor's offset; one refused character leaves
    // the old text.
    std::string pasted = Fit(ed.clipboard, f.length);
    for (char& c : pasted) c = Upper(f, c);
    bool ok = true;
    if (f.inputClass == 1 || f.inputClass == 2) {
      for (char c : pasted) ok = ok && Accepts(f.inputClass, static_cast<unsigned char>(c));
    }
    if (ok) {
      t = pasted;
    } else {
      ++ed.bells;
    }
    return;
  }
  // Of a copy shaped like the template only the slots count.
  bool shaped = true;
  // For "99/99", "12/34" has its slash in place and yields "1234". "1234" does not, so it is used
  // as it stands and fills the same slots.
  for (int j = 0; j < f.length; ++j) {
    if (!IsSlot(f, j)) {
      shaped = shaped && static_cast<std::size_t>(j) < ed.clipboard.size() &&
               ed.clipboard[static_cast<std::size_t>(j)] == PatternAt(f, j);
    }
  }
  std::string s;
  if (shaped) {
    for (int j : Slots(f)) {
      s += static_cast<std::size_t>(j) < ed.clipboard.size() ? ed.clipboard[static_cast<std::size_t>(j)] : ' ';
    }
  } else {
    s = ed.clipboard;
  }
  s.resize(Slots(f).size(), ' ');
  for (char& c : s) c = Upper(f, c);
  std::size_t used = s.size();
  while (used > 0 && s[used - 1] == ' ') --used;
  for (std::size_t k = 0; k < used; ++k) {
    if (s[k] != ' ' && !Accepts(f.inputClass, static_cast<unsigned char>(s[k]))) {
      ++ed.bells;
      return;
    }
  }
  if (!PutSlots(f, s, t)) ++ed.bells;
}

// The current field must be editable, since several cases index its slot list.
void Command(RefEditor& ed, int code) {
  const RefField& f = ed.fields[ed.field];
  std::string& t = ed.texts[ed.field];
  std::string slots = SlotChars(f, t);  // every cell, for a plain field
  int next = EditableFrom(ed, ed.field, 1);
  int previous = EditableFrom(ed, ed.field, -1);
  switch (code) {
    case 8:
      if (ed.offset > FirstCell(f)) {
        // The cursor steps back first, over any fixed characters, and stays there even if a
        // template then refuses the delete.
        ed.offset = PreviousCell(f, ed.offset);
        DeleteAtCursor(ed);
      }
      break;
    case 77:
    case 4:
      ed.offset = NextCell(f, ed.offset);
      break;
    case 75:
    case 19:
      ed.offset = PreviousCell(f, ed.offset);
      break;
    case 79: {
      int used = static_cast<int>(slots.size());
      while (used > 0 && slots[static_cast<std::size_t>(used) - 1] == ' ') --used;
      int last = static_cast<int>(slots.size()) - 1;
      // Goes to the slot after the last filled one: "ab  " gives offset 2. A full field and a
      // wholly blank one both give the last slot.
      int k = used == 0 || used > last ? last : used;
      ed.offset = Slots(f)[static_cast<std::size_t>(k)];
      break;
    }
    case 117:
      ed.offset = LastCell(f);
      break;
    case 71: {
      std::size_t first = slots.find_first_not_of(' ');
      ed.offset = first == std::string::npos ? FirstCell(f) : Slots(f)[first];
      break;
    }
    case 119:
      ed.offset = FirstCell(f);
      break;
    case 13:
      if (next < 0) {
        Finish(ed);
      } else {
        ToField(ed, next);
      }
      break;
    case 80:
    case 24:
      // With no field further on, the current one is entered again, which puts the cursor on its
      // first slot.
      ToField(ed, next < 0 ? ed.field : next);
      break;
    case 81: {
      // The current field is editable, so this search finds at least that one and never gives -1.
      int last = EditableFrom(ed, static_cast<int>(ed.fields.size()), -1);
      ToField(ed, last);
      break;
    }
    case 72:
    case 5:
      ToField(ed, previous < 0 ? ed.field : previous);
      break;
    case 73:
      ToField(ed, EditableFrom(ed, -1, 1));
      break;
    case 83:
      DeleteAtCursor(ed);
      break;
    case 96:
      for (int j : Slots(f)) t[static_cast<std::size_t>(j)] = ' ';
      ed.offset = FirstCell(f);
      break;
    case 97:
      if (f.hidden) {
        ++ed.bells;
      } else {
        // Copies padding and fixed characters too, which is why Paste recognises text shaped like
        // a template.
        ed.clipboard = t;
      }
      break;
    case 98:
      Paste(ed);
      break;
    case 82:
      ed.insert = !ed.insert;
      break;
    case 103:
      Finish(ed);
      break;
    default:
      break;
  }
}

void UpdateShown(RefEditor& ed) {
  for (std::size_t n = 0; n < ed.texts.size(); ++n) ed.shown[n] = Shown(ed.fields[n], ed.texts[n]);
}

}  // namespace

RefEditor RefStart(const std::vector<RefField>& fields, const std::vector<std::string>& texts,
                   const std::string& clipboard) {
  RefEditor ed;
  ed.fields = fields;
  for (std::size_t n = 0; n < fields.size(); ++n) {
    std::string t = Fit(texts[n], fields[n].length);
    if (!fields[n].pattern.empty()) {
      for (int j = 0; j < fields[n].length; ++j) {
        // Fixed characters overwrite whatever the starting text had in those cells.
        if (!IsSlot(fields[n], j)) t[static_cast<std::size_t>(j)] = PatternAt(fields[n], j);
      }
    }
    ed.texts.push_back(t);
  }
  ed.clipboard = clipboard;
  // Gives `shown` one entry per field, which UpdateShown then assigns by index. It must run before
  // Finish, because Shown reads a field's full length.
  ed.shown = ed.texts;
  UpdateShown(ed);
  int first = EditableFrom(ed, -1, 1);
  if (first < 0) {
    Finish(ed);
  } else {
    ToField(ed, first);
  }
  return ed;
}

void RefKey(RefEditor& ed, const std::string& key) {
  if (key.empty()) return;
  auto first = static_cast<unsigned char>(key.front());
  const RefField& f = ed.fields[ed.field];
  if (first == 27) {
    if (f.escLocked) {
      ++ed.bells;
    } else {
      ed.end = RefEnd::Abandoned;
    }
    return;
  }
  int code = first;
  if (first >= 32 && first <= 126) {
    // Capitals are made before the checks, so both class and slot judge the character that would
    // be stored.
    char c = Upper(f, static_cast<char>(first));
    if (!Accepts(f.inputClass, static_cast<unsigned char>(c)) ||
        (!f.pattern.empty() && !SlotTakes(f, ed.offset, c))) {
      ++ed.bells;
      return;
    }
    if (!f.pattern.empty()) {
      bool insert = ed.insert;
      if (!EditSlots(ed, [&](std::string& s, int k) {
            if (insert) {
              s.insert(s.begin() + k, c);
              s.pop_back();
            } else {
              s[static_cast<std::size_t>(k)] = c;
            }
          })) {
        return;
      }
    } else {
      Store(ed, c);
    }
    // Advances the cursor. Replacing the code also keeps typed characters from acting as commands,
    // since 'K' is 75, itself a cursor code.
    code = 77;
  } else if (first == 0) {
    // After a leading zero byte the last byte is the command. A lone zero byte gives code 0, which
    // Command ignores.
    code = static_cast<unsigned char>(key.back());
  }
  Command(ed, code);
  // Every change is shown at once; finishing cleans only the texts.
  if (ed.end == RefEnd::Editing) UpdateShown(ed);
}

}  // namespace morvane::fixture
