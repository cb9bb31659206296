// SPDX-License-Identifier: MIT
// A sign-up card: a data-entry form of its own, built on EditFields, with
// a field of every kind: a required name (its leave check shows a message),
// a hidden password, an upper-case member code and a date, each typed into
// a template, an invitation key in hexadecimal digits (a class of the
// host's own), and a read-only member number. A help line follows the
// cursor from field to field.
//
//   address_card                  fills in the card on the terminal, then
//                                 prints it
//   address_card --headless-test  reads key bytes (as a terminal sends them)
//                                 from standard input, edits the card without
//                                 a terminal, then prints the bell count,
//                                 the screen, how editing ended and the texts
#include <morvane/console.h>
#include <morvane/edit_fields.h>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

using namespace morvane;

constexpr int kHexDigits = FirstHostClass;  // the card's own input class

constexpr int kHelpRow = 21;
constexpr int kMessageRow = 22;

struct CardField {
  const char* label;
  const char* help;
};

// Field numbers as FieldTable::Add gives them, in the order added.
enum Field { kName = 1, kPassword, kCode, kBirth, kInvite, kMember, kFieldCount = kMember };

constexpr CardField kCard[kFieldCount + 1] = {
    {"", ""},
    {"Name", "Your name as it should appear on the card (required)"},
    {"Password", "At least 6 characters; it is never shown"},
    {"Member code", "Three letters and three digits, as on your letter"},
    {"Born", "Day, month and year"},
    {"Invitation", "The hexadecimal key of your invitation (0-9, A-F)"},
    {"Member no.", "Given by the club; it cannot be changed"},
};

FieldTable CardTable() {
  FieldTable t;
  t.Add(5, 18, 30);                                                      // kName
  t.Add(7, 18, 16, AnyText, "", {.hidden = true});                       // kPassword
  t.Add(9, 18, 7, AnyText, "", {.upperCase = true, .pattern = "AAA-999"});  // kCode
  t.Add(11, 18, 10, AnyText, "", {.pattern = "99/99/9999"});             // kBirth
  t.Add(13, 18, 8, kHexDigits, "", {.upperCase = true});                 // kInvite
  t.Add(15, 18, 8, AnyText, "M-004217", {.readOnly = true});             // kMember
  return t;
}

bool IsHexDigit(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

void WriteAt(int row, int col, std::string_view text) {
  Locate(row, col);
  WriteText(text);
}

// Row `row` blank from column 1, then `text` from column 4, in `fg` on `bg`.
void WriteLineOf(int row, int fg, int bg, std::string_view text) {
  SetColor(fg, bg);
  WriteAt(row, 1, std::string(kScreenCols, ' '));
  WriteAt(row, 4, text);
}

void ShowHelp(int field) {
  WriteLineOf(kHelpRow, screenColors.pageForeground, screenColors.pageBackground, kCard[field].help);
}

// The name is required and the password needs six characters: a refusal
// says why on the message row, in yellow on red, until a field is left
// with a text that passes.
bool CheckField(int field, std::string_view text) {
  const char* problem = nullptr;
  if (field == kName && text.find_first_not_of(' ') == std::string_view::npos) {
    problem = "Please give your name.";
  } else if (field == kPassword && text.size() < 6) {
    problem = "The password needs at least 6 characters.";
  }
  if (problem == nullptr) {
    WriteLineOf(kMessageRow, screenColors.pageForeground, screenColors.pageBackground, "");
    return true;
  }
  WriteLineOf(kMessageRow, 14, 4, problem);
  return false;
}

void DrawCard() {
  SetColor(screenColors.pageForeground, screenColors.pageBackground);
  ClearScreen();
  WriteAt(2, 4, "Sign-up card");
  FieldTable t = CardTable();
  for (int n = 1; n <= kFieldCount; ++n) WriteAt(t.row[n], 4, kCard[n].label);
  WriteAt(24, 4, "Enter: next field (done in the last)   Ctrl-F10: done   Esc: cancel");
}

const char* ResultName(EditResult result) {
  switch (result) {
    case EditResult::Finished:
      return "finished";
    case EditResult::Abandoned:
      return "cancelled";
    case EditResult::InputLost:
      return "input lost";
    case EditResult::TimedOut:
      return "timed out";
    case EditResult::BadTable:
      return "bad table";
  }
  return "?";
}

// The rows of the screen model with their trailing blanks cut, and how
// often the bell sounded (a refused character, a refused field change).
void PrintScreen() {
  std::printf("bells: %lu\nscreen:\n", Screen().bellCount);
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string text = Screen().RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    std::printf("|%s\n", text.c_str());
  }
}

// The password itself is not printed: only how long it is.
void PrintCard(EditResult result, const FieldTable& card) {
  std::printf("result: %s\n", ResultName(result));
  for (int n = 1; n <= kFieldCount; ++n) {
    if (n == kPassword) {
      std::string used = card.item[n];
      used.erase(used.find_last_not_of(' ') + 1);
      std::printf("%s: (%zu characters)\n", kCard[n].label, used.size());
    } else {
      std::printf("%s: [%s]\n", kCard[n].label, card.item[n].c_str());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool headless = argc > 1 && std::string_view(argv[1]) == "--headless-test";
  if (headless) {
    OpenHeadlessConsole();
    std::string keys{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    FeedKeyBytes(keys);
  } else if (std::string error; !OpenConsole(&error)) {
    std::fprintf(stderr, "address_card: %s\n", error.c_str());
    return 1;
  }

  // The colours and the editor's settings are program-wide: set them
  // before drawing and editing.
  screenColors = {.pageForeground = 14, .pageBackground = 1, .fieldForeground = 0,
                  .fieldBackground = 7, .readOnlyForeground = 8, .readOnlyBackground = 7};
  editorSettings.inputClasses[kHexDigits] = IsHexDigit;
  editorSettings.leaveCheck = CheckField;
  editorSettings.enterHook = ShowHelp;
  editorSettings.mouse = true;
  DrawCard();
  FieldTable card = CardTable();
  EditResult result = EditFields(card);

  if (headless) PrintScreen();  // the model is gone once the console closes
  CloseConsole();
  PrintCard(result, card);
  return result == EditResult::InputLost ? 1 : 0;
}
