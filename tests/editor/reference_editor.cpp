#include "tests/editor/reference_editor.h"

namespace morvane::fixture {

namespace {

bool Accepts(int inputClass, unsigned char c) {
  bool digit = c >= '0' && c <= '9';
  if (inputClass == 1) return digit || c == ' ';
  if (inputClass == 2) return digit || c == ' ' || c == '-' || c == '.';
  return c >= 32 && c <= 126;
}

std::string Fit(std::string text, int length) {
  text.resize(static_cast<std::size_t>(length), ' ');
  return text;
}

void Finish(RefEditor& ed) {
  for (std::string& t : ed.texts) {
    for (char& c : t) {
      if (c == '\0') c = ' ';
    }
    while (!t.empty() && t.back() == ' ') t.pop_back();
  }
  ed.end = RefEnd::Finished;
}

void ToField(RefEditor& ed, int field) {
  int last = static_cast<int>(ed.fields.size()) - 1;
  ed.field = field < 0 ? 0 : (field > last ? last : field);
  ed.offset = 0;
}

void Store(RefEditor& ed, char c) {
  std::string& t = ed.texts[ed.field];
  if (ed.insert) {
    t.insert(t.begin() + ed.offset, c);
    t.pop_back();
  } else {
    t[ed.offset] = c;
  }
}

void DeleteAtCursor(RefEditor& ed) {
  std::string& t = ed.texts[ed.field];
  t.erase(t.begin() + ed.offset);
  t.push_back(' ');
}

void Command(RefEditor& ed, int code) {
  const RefField& f = ed.fields[ed.field];
  std::string& t = ed.texts[ed.field];
  int lastCol = f.length - 1;
  bool lastField = ed.field + 1 == static_cast<int>(ed.fields.size());
  switch (code) {
    case 8:
      if (ed.offset > 0) {
        --ed.offset;
        DeleteAtCursor(ed);
      }
      break;
    case 77:
    case 4:
      if (ed.offset < lastCol) ++ed.offset;
      break;
    case 75:
    case 19:
      if (ed.offset > 0) --ed.offset;
      break;
    case 79: {
      int used = static_cast<int>(t.size());
      while (used > 0 && t[used - 1] == ' ') --used;
      ed.offset = used == 0 || used > lastCol ? lastCol : used;
      break;
    }
    case 117:
      ed.offset = lastCol;
      break;
    case 71: {
      int first = 0;
      while (first < f.length && t[first] == ' ') ++first;
      ed.offset = first == f.length ? 0 : first;
      break;
    }
    case 119:
      ed.offset = 0;
      break;
    case 13:
      if (lastField) {
        Finish(ed);
      } else {
        ToField(ed, ed.field + 1);
      }
      break;
    case 80:
    case 24:
      ToField(ed, ed.field + 1);
      break;
    case 81:
      ToField(ed, static_cast<int>(ed.fields.size()) - 1);
      break;
    case 72:
    case 5:
      ToField(ed, ed.field - 1);
      break;
    case 73:
      ToField(ed, 0);
      break;
    case 83:
      DeleteAtCursor(ed);
      break;
    case 96:
      t = std::string(static_cast<std::size_t>(f.length), ' ');
      ed.offset = 0;
      break;
    case 97:
      ed.clipboard = t;
      break;
    case 98: {
      std::string pasted = Fit(ed.clipboard, f.length);
      bool ok = true;
      if (f.inputClass == 1 || f.inputClass == 2) {
        for (char c : pasted) ok = ok && Accepts(f.inputClass, static_cast<unsigned char>(c));
      }
      if (ok) {
        t = pasted;
      } else {
        ++ed.bells;
      }
      break;
    }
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

}  // namespace

RefEditor RefStart(const std::vector<RefField>& fields, const std::vector<std::string>& texts,
                   const std::string& clipboard) {
  RefEditor ed;
  ed.fields = fields;
  for (std::size_t n = 0; n < fields.size(); ++n) {
    ed.texts.push_back(Fit(texts[n], fields[n].length));
  }
  ed.clipboard = clipboard;
  ed.shown = ed.texts;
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
    if (!Accepts(f.inputClass, first)) {
      ++ed.bells;
      return;
    }
    Store(ed, static_cast<char>(first));
    code = 77;
  } else if (first == 0) {
    code = static_cast<unsigned char>(key.back());
  }
  Command(ed, code);
  // Every change is shown at once; finishing cleans only the texts.
  if (ed.end == RefEnd::Editing) ed.shown = ed.texts;
}

}  // namespace morvane::fixture
