// SPDX-License-Identifier: MIT
// The comparison program for the measurements: the demonstration's help
// page and eight fields, written the way a C++ developer would write them
// today on ncurses' form library (the wide-character build). It is built
// only for the benchmark.
//
// Same page as the demonstration: black on light grey, title and fields in
// light grey on blue, the labels, the star rule and the help lines; then
// the results page in the field colours until a key is pressed. Fields 1
// and 3 take digits and space (and minus and full stop) only; Esc is
// refused in field 4 and ends editing elsewhere; Enter in the last field or
// Ctrl-F10 finishes.
#include <form.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

enum class Accepts { AnyText, DigitsSpace, Numeric };

struct FieldLayout {
  int row;  // 1-based screen position, as on the help page
  int col;
  int length;
  Accepts accepts;
  bool escRefused;
  const char* label;
  int labelRow;
  int labelCol;
};

constexpr int kFieldCount = 8;
constexpr FieldLayout kFields[kFieldCount] = {
    {3, 44, 5, Accepts::DigitsSpace, false, "This field accepts 0 to 9 & space only", 3, 5},
    {5, 50, 25, Accepts::AnyText, false, "This field accepts all alphanumeric entries", 5, 5},
    {7, 64, 10, Accepts::Numeric, false, "This field accepts `0' to `9',`-', `.' and `space' only", 7, 5},
    {9, 45, 6, Accepts::AnyText, true, "The Esc key is disabled in this field", 9, 5},
    {11, 30, 40, Accepts::AnyText, false, "Edit pre-existing data", 11, 5},
    {13, 25, 1, Accepts::AnyText, false, "Field length of 1", 13, 5},
    {15, 24, 55, Accepts::AnyText, false, "Field length of 55", 15, 5},
    {17, 5, 20, Accepts::AnyText, false, "Fields can be placed anywhere on screen", 17, 27},
};

// 35 characters in a field of 40.
constexpr const char* kCreditText = "Pre-filled text: change it or keep.";

constexpr short kPagePair = 1;   // black on light grey
constexpr short kFieldPair = 2;  // light grey on blue

// Keys as ncurses reports them for xterm: Ctrl-F1 is F25.
constexpr int kCtrlF3 = KEY_F(27);
constexpr int kCtrlF4 = KEY_F(28);
constexpr int kCtrlF5 = KEY_F(29);
constexpr int kCtrlF10 = KEY_F(34);
constexpr int kEsc = 27;

constexpr int CtrlKey(char letter) { return letter & 0x1f; }

// The wide-character form library does not run a field type's character
// check on typed keys, so the filter is applied before the form sees them.
bool Takes(Accepts accepts, int c) {
  bool digit = c >= '0' && c <= '9';
  switch (accepts) {
    case Accepts::DigitsSpace:
      return digit || c == ' ';
    case Accepts::Numeric:
      return digit || c == ' ' || c == '-' || c == '.';
    case Accepts::AnyText:
      break;
  }
  return c >= ' ' && c <= '~';
}

// The key code that the terminal description gives a capability such as
// "kHOM5" (Ctrl-Home), or 0 when the terminal has none.
int ExtendedKey(const char* capability) {
  const char* sequence = tigetstr(capability);
  if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) return 0;
  int code = key_defined(sequence);
  return code > 0 ? code : 0;
}

// The page around the fields; post_form has already cleared the screen in
// the page colours and drawn the fields.
void DrawHelpPage() {
  attrset(COLOR_PAIR(kFieldPair));
  mvaddstr(0, 19, "`MORVANE' Input Editor for QuickBASIC");
  attrset(COLOR_PAIR(kPagePair));
  for (const FieldLayout& layout : kFields) mvaddstr(layout.labelRow - 1, layout.labelCol - 1, layout.label);
  move(18, 0);
  for (int i = 0; i < COLS && i < 80; ++i) addch('*');
  mvaddstr(19, 4, "Use arrow keys, home, end, PgUp, PgDn, Del, Bksp, Ins to edit");
  mvaddstr(21, 4, "Ctrl F3 to delete line; Ctrl F4 to copy text; Ctrl F5 to paste");
  mvaddstr(23, 4, "Ctrl End & Ctrl Home to move to ends of field; Ctrl F10 to quit editing");
}

std::vector<FIELD*> MakeFields() {
  std::vector<FIELD*> fields;
  for (const FieldLayout& layout : kFields) {
    FIELD* field = new_field(1, layout.length, layout.row - 1, layout.col - 1, 0, 0);
    set_field_fore(field, COLOR_PAIR(kFieldPair));
    set_field_back(field, COLOR_PAIR(kFieldPair));
    // Typing at the start must not blank the field, and a full field keeps
    // the cursor instead of jumping to the next one.
    field_opts_off(field, O_BLANK | O_AUTOSKIP);
    fields.push_back(field);
  }
  set_field_buffer(fields[4], 0, kCreditText);
  fields.push_back(nullptr);
  return fields;
}

std::string FieldText(FIELD* field, bool trim) {
  std::string text = field_buffer(field, 0);
  if (trim) text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Runs the form until it is finished (true) or abandoned with Esc (false).
bool RunForm(FORM* form) {
  const int ctrlHome = ExtendedKey("kHOM5");
  const int ctrlEnd = ExtendedKey("kEND5");
  std::string clipboard;
  bool insert = false;
  form_driver(form, REQ_OVL_MODE);
  curs_set(1);
  for (;;) {
    int key = getch();
    FIELD* current = current_field(form);
    int index = field_index(current);
    bool last = index == kFieldCount - 1;
    int request = 0;
    if (key == kEsc) {
      if (!kFields[index].escRefused) return false;
      beep();
      continue;
    }
    if (key == kCtrlF10 || ((key == '\n' || key == '\r' || key == KEY_ENTER) && last)) return true;
    if (key == '\n' || key == '\r' || key == KEY_ENTER || key == KEY_DOWN || key == CtrlKey('X')) {
      if (!last) request = REQ_NEXT_FIELD;
    } else if (key == KEY_UP || key == CtrlKey('E')) {
      if (index > 0) request = REQ_PREV_FIELD;
    } else if (key == KEY_NPAGE) {
      request = REQ_LAST_FIELD;
    } else if (key == KEY_PPAGE) {
      request = REQ_FIRST_FIELD;
    } else if (key == KEY_LEFT || key == CtrlKey('S')) {
      request = REQ_LEFT_CHAR;
    } else if (key == KEY_RIGHT || key == CtrlKey('D')) {
      request = REQ_RIGHT_CHAR;
    } else if (key == KEY_HOME) {
      request = REQ_BEG_FIELD;
    } else if (key == KEY_END) {
      request = REQ_END_FIELD;
    } else if (key == KEY_DC) {
      request = REQ_DEL_CHAR;
    } else if (key == KEY_BACKSPACE || key == 127 || key == CtrlKey('H')) {
      request = REQ_DEL_PREV;
    } else if (key == KEY_IC) {
      insert = !insert;
      request = insert ? REQ_INS_MODE : REQ_OVL_MODE;
      curs_set(insert ? 2 : 1);
    } else if (key == kCtrlF3) {
      request = REQ_CLR_FIELD;
    } else if (key == kCtrlF4) {
      form_driver(form, REQ_VALIDATION);
      clipboard = field_buffer(current, 0);
    } else if (key == kCtrlF5) {
      set_field_buffer(current, 0, clipboard.c_str());
    } else if (ctrlHome != 0 && key == ctrlHome) {
      request = REQ_BEG_LINE;
    } else if (ctrlEnd != 0 && key == ctrlEnd) {
      request = REQ_END_LINE;
    } else if (key >= ' ' && key <= '~') {
      if (!Takes(kFields[index].accepts, key)) {
        beep();
        continue;
      }
      request = key;
    }
    if (request != 0) form_driver(form, request);
  }
}

void ShowResults(const std::vector<FIELD*>& fields, bool trim) {
  bkgd(COLOR_PAIR(kFieldPair));
  attrset(COLOR_PAIR(kFieldPair));
  erase();
  for (int n = 0; n < kFieldCount; ++n) {
    mvprintw(4 + n, 1, "item$(%d) = %s", n + 1, FieldText(fields[n], trim).c_str());
  }
  mvaddstr(24, 2, "Press any key to continue....");
  refresh();
  getch();
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  cbreak();
  noecho();
  keypad(stdscr, TRUE);
  start_color();
  init_pair(kPagePair, COLOR_BLACK, COLOR_WHITE);
  init_pair(kFieldPair, COLOR_WHITE, COLOR_BLUE);
  curs_set(0);

  std::vector<FIELD*> fields = MakeFields();
  FORM* form = new_form(fields.data());
  // Backspace in a field's first column and Enter stay in their field.
  form_opts_off(form, O_BS_OVERLOAD | O_NL_OVERLOAD);

  bkgd(COLOR_PAIR(kPagePair));
  post_form(form);
  DrawHelpPage();
  pos_form_cursor(form);
  refresh();
  bool finished = RunForm(form);
  form_driver(form, REQ_VALIDATION);  // brings the current field's buffer up to date
  if (finished) curs_set(0);
  unpost_form(form);
  ShowResults(fields, finished);

  free_form(form);
  for (FIELD* field : fields) {
    if (field != nullptr) free_field(field);
  }
  endwin();
  return 0;
}
