// SPDX-License-Identifier: MIT
#include "screen_form.h"

#include "field_checks.h"
#include "text_rules.h"

#include <morvane/console.h>
#include <morvane/edit_fields.h>

#include <termios.h>
#include <unistd.h>

#include <memory>
#include <optional>

namespace morvane::form {

namespace {

constexpr int kMessageFg = 15;  // white on red
constexpr int kMessageBg = 4;

int LibraryClass(FieldClass c) {
  switch (c) {
    case FieldClass::Digits: return DigitsSpace;
    case FieldClass::Numeric: return Numeric;
    case FieldClass::Any: break;
  }
  return AnyText;
}

FieldTable BuildTable(const FormSpec& form, const Page& page) {
  FieldTable table;
  for (std::size_t i = 0; i < form.fields.size(); ++i) {
    const FieldSpec& f = form.fields[i];
    FieldOptions options{.hidden = f.hidden, .upperCase = f.upper, .readOnly = f.readOnly, .pattern = f.pattern};
    table.Add(page.row[i], page.col[i], f.length, LibraryClass(f.inputClass), f.value, options, f.escLocked ? 1 : 0);
  }
  return table;
}

void DrawPage(const Page& page) {
  SetColor(screenColors.pageForeground, screenColors.pageBackground);
  ClearScreen();
  for (const PlacedText& text : page.texts) {
    Locate(text.row, text.col);
    WriteText(text.text);
  }
}

// The message line: one refusal at a time, taken down by the next key.
struct MessageBar {
  bool utf8 = false;
  int row = kMessageRow;
  bool shown = false;
  void Show(const std::string& text) {
    Clear();
    SetColor(kMessageFg, kMessageBg);
    Locate(row, 2);
    WriteText(" " + form::MessageLine(text, utf8, 76) + " ");
    shown = true;
  }
  void Clear() {
    if (!shown) return;
    SetColor(screenColors.pageForeground, screenColors.pageBackground);
    Locate(row, 1);
    WriteText(std::string(80, ' '));
    shown = false;
  }
};

// Keys typed or pasted after the form ended must not reach the shell.
void DiscardTypedAhead(int ttyFd) { tcflush(ttyFd, TCIFLUSH); }

// The form is done with: the screen is cleared in the terminal's own
// colours, the cursor at the top, as the shell's tools leave it, so that
// what the script prints next does not land on a stale form.
void TakeDownThePage(int ttyFd) {
  constexpr char kClear[] = "\x1b[0m\x1b[H\x1b[2J";
  ssize_t ignored = write(ttyFd, kClear, sizeof kClear - 1);
  (void)ignored;
}

}  // namespace

bool RunScreenForm(const FormSpec& form, const Page& page, int ttyFd, bool utf8, FormResult& result,
                   std::string& error) {
  if (utf8) SetTextMode(TextMode::Utf8);
  if (!OpenConsoleOn(ttyFd, &error)) return false;
  DrawPage(page);
  FieldTable table = BuildTable(form, page);

  std::vector<std::unique_ptr<Regex>> regexes(form.fields.size());
  for (std::size_t i = 0; i < form.fields.size(); ++i) {
    if (!form.fields[i].match) continue;
    regexes[i] = std::make_unique<Regex>();
    CompileRegex(form.fields[i].match->regex, *regexes[i]);  // checked before
  }
  // The last text each field's command passed, so that finishing does not
  // run it again for a text it has seen.
  std::vector<std::optional<std::string>> passed(form.fields.size());
  MessageBar message{utf8, page.messageRow};

  editorSettings.leaveCheck = [&](int field, std::string_view text) {
    std::size_t i = static_cast<std::size_t>(field - 1);
    const FieldSpec& f = form.fields[i];
    std::string value = TrimmedValue(f, std::string(text));
    if (regexes[i] && !RegexMatches(*regexes[i], value)) {
      message.Show(f.match->message);
      return false;
    }
    if (f.check.empty() || passed[i] == value) return true;
    CheckOutcome outcome = RunCheck(f.check, f.name, value, form.checkTimeoutSeconds);
    if (!outcome.passed) {
      message.Show(outcome.message);
      return false;
    }
    passed[i] = value;
    return true;
  };
  editorSettings.keyHook = [&message] { message.Clear(); };
  if (form.timeoutSeconds > 0) {
    editorSettings.timeLimitMs = static_cast<int>(Milliseconds(form.timeoutSeconds));
  }

  EditResult edited = EditFields(table);
  DiscardTypedAhead(ttyFd);
  CloseConsole();
  DiscardTypedAhead(ttyFd);
  TakeDownThePage(ttyFd);
  editorSettings = EditorSettings{};

  switch (edited) {
    case EditResult::Finished: result.outcome = Outcome::Finished; break;
    case EditResult::Abandoned: result.outcome = Outcome::Cancelled; break;
    case EditResult::InputLost: result.outcome = Outcome::InputLost; break;
    case EditResult::TimedOut: result.outcome = Outcome::TimedOut; break;
    case EditResult::BadTable:  // not for a table built with Add
      error = "the form's field table is inconsistent";
      return false;
  }
  result.values.clear();
  for (std::size_t i = 0; i < form.fields.size(); ++i) {
    result.values.push_back(TrimmedValue(form.fields[i], table.item[i + 1]));
  }
  return true;
}

}  // namespace morvane::form
