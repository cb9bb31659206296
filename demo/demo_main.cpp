// SPDX-License-Identifier: MIT
// The demonstration: a help page describing eight sample fields, the editor
// run on them, and a page listing the texts that came back.
//
//   morvane-demo            the PC code page, as the editor was first made
//   morvane-demo --utf8     the same page in the UTF-8 text mode, so that
//                           accented and wide text can be typed
//   morvane-demo --help     what it does and its options, on standard output
//   morvane-demo --version  the library's version, on standard output
#include <morvane/console.h>
#include <morvane/edit_fields.h>
#include <morvane/version.h>

#include <cstdio>
#include <string>
#include <string_view>

using namespace morvane;

namespace {

// The starting text of field 5: 35 characters in a field of 40, so the page
// shows a text shorter than its field.
constexpr const char* kCreditText = "Pre-filled text: change it or keep.";
static_assert(std::char_traits<char>::length(kCreditText) == 35);

constexpr int kFieldCount = 8;

struct SampleField {
  int row, col, length, inputClass, escLocked;
  const char* start;
  const char* label;
};

// Every label stands left of its field, except field 8's, which stands right.
const SampleField kSamples[kFieldCount] = {
    {3, 44, 5, DigitsSpace, 0, " ", "This field accepts 0 to 9 & space only"},
    {5, 50, 25, AnyText, 0, " ", "This field accepts all alphanumeric entries"},
    {7, 64, 10, Numeric, 0, " ", "This field accepts `0' to `9',`-', `.' and `space' only"},
    {9, 45, 6, AnyText, 1, " ", "The Esc key is disabled in this field"},
    {11, 30, 40, AnyText, 0, kCreditText, "Edit pre-existing data"},
    {13, 25, 1, AnyText, 0, " ", "Field length of 1"},
    {15, 24, 55, AnyText, 0, " ", "Field length of 55"},
    {17, 5, 20, AnyText, 0, " ", "Fields can be placed anywhere on screen"},
};

void DrawHelpPage() {
  Locate(1, 1);
  SetColor(screenColors.pageForeground, screenColors.pageBackground);
  ClearScreen();
  SetColor(screenColors.fieldForeground, screenColors.fieldBackground);
  Locate(1, 20);
  WriteLine("`MORVANE' Input Editor for QuickBASIC");
  SetColor(screenColors.pageForeground, screenColors.pageBackground);
  for (int n = 0; n < kFieldCount - 1; ++n) {
    Locate(kSamples[n].row, 5);
    WriteText(kSamples[n].label);
  }
  Locate(17, 27);
  WriteLine(kSamples[kFieldCount - 1].label);
  Locate(19, 1);
  WriteText(std::string(80, '*'));
  Locate(20, 5);
  WriteText("Use arrow keys, home, end, PgUp, PgDn, Del, Bksp, Ins to edit");
  Locate(22, 5);
  WriteText("Ctrl F3 to delete line; Ctrl F4 to copy text; Ctrl F5 to paste");
  Locate(24, 5);
  WriteText("Ctrl End & Ctrl Home to move to ends of field; Ctrl F10 to quit editing");
}

FieldTable SampleTable() {
  FieldTable t;
  t.count = kFieldCount;
  auto slots = static_cast<std::size_t>(kFieldCount + 1);  // slot 0 stays unused
  t.row.resize(slots);
  t.col.resize(slots);
  t.escLocked.resize(slots);
  t.item.resize(slots);
  t.length.resize(slots);
  t.inputClass.resize(slots);
  for (int n = 1; n <= kFieldCount; ++n) {
    const SampleField& s = kSamples[n - 1];
    t.row[n] = static_cast<std::int16_t>(s.row);
    t.col[n] = static_cast<std::int16_t>(s.col);
    t.length[n] = static_cast<std::int16_t>(s.length);
    t.inputClass[n] = static_cast<std::int16_t>(s.inputClass);
    t.escLocked[n] = static_cast<std::int16_t>(s.escLocked);
    t.item[n] = s.start;
  }
  return t;
}

// Lists the texts in the colours the editor left set (the field colours).
void DrawResultsPage(const FieldTable& t) {
  ClearScreen();
  for (int n = 1; n <= kFieldCount; ++n) {
    Locate(4 + n, 2);
    WriteText("item$(" + std::to_string(n) + ") = ");
    WriteText(t.item[n]);
  }
  Locate(25, 3);
  WriteText("Press any key to continue....");
}

}  // namespace

int DemoMain() {
  std::string error;
  if (!OpenConsole(&error)) {
    std::fprintf(stderr, "morvane-demo: %s\n", error.c_str());
    return 1;
  }
  screenColors = ScreenColors{0, 7, 7, 1};
  editorSettings.mouse = true;
  DrawHelpPage();

  FieldTable table = SampleTable();
  if (EditFields(table) == EditResult::InputLost) {
    CloseConsole();
    std::fprintf(stderr, "morvane-demo: the terminal's input ended\n");
    return 1;
  }

  DrawResultsPage(table);
  WaitKey();
  SetColor(screenColors.pageForeground, screenColors.pageBackground);
  CloseConsole();
  return 0;
}

namespace {

constexpr const char* kUsage = "usage: morvane-demo [--utf8]\n";

constexpr const char* kHelp =
    "       morvane-demo --help | --version\n"
    "\n"
    "Shows the MORVANE field editor at work on the terminal: a page describing\n"
    "eight sample fields, the editor on them, then the texts that came back.\n"
    "\n"
    "  --utf8     the same fields with UTF-8 texts (accented and wide characters)\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n";

// Prints `text` on standard output; 0, or 1 when it could not be written
// (a full disk, say), so that a script sees the failure.
int PrintAndExit(const std::string& text) {
  bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
  if (!written) std::fprintf(stderr, "morvane-demo: cannot write to standard output\n");
  return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view option = argc == 2 ? argv[1] : "";
  if (argc == 2 && option == "--help") return PrintAndExit(std::string(kUsage) + kHelp);
  if (argc == 2 && option == "--version") {
    return PrintAndExit(std::string("morvane-demo ") + MORVANE_VERSION_STRING + "\n");
  }
  if (argc == 2 && option == "--utf8") {
    SetTextMode(TextMode::Utf8);
  } else if (argc != 1) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  return DemoMain();
}
