// SPDX-License-Identifier: MIT
#include "screen_form.h"

#include "field_checks.h"
#include "form_terminal.h"
#include "screen_rules.h"
#include "text_rules.h"
#include "wrapped_text.h"

#include <morvane/console.h>
#include <morvane/edit_fields.h>

#include <algorithm>
#include <chrono>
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

// The message line: one refusal at a time, taken down by the next key, and
// between refusals the current field's help. A long one wraps onto the
// free rows above the line.
struct MessageBar {
  bool utf8 = false;
  int row = kMessageRow;
  int rows = 1;        // the rows it may take, ending at `row`
  bool shown = false;  // a refusal is on the screen
  std::string help;    // the current field's help
  int drawn = 0;       // the rows drawn on, ending at `row`
  void Show(const std::string& text) {
    Draw(text, kMessageFg, kMessageBg);
    shown = true;
  }
  void Clear() {
    if (!shown) return;
    shown = false;
    Draw(help, screenColors.pageForeground, screenColors.pageBackground);
  }
  void SetHelp(const std::string& text) {
    help = text;
    if (!shown) Draw(help, screenColors.pageForeground, screenColors.pageBackground);
  }
  void Draw(const std::string& text, int foreground, int background) {
    SetColor(screenColors.pageForeground, screenColors.pageBackground);
    for (int k = 0; k < drawn; ++k) {
      Locate(row - k, 1);
      WriteText(std::string(80, ' '));
    }
    drawn = 0;
    if (text.empty()) return;
    std::vector<std::string> lines = WrapMessage(text, utf8, 76, rows);
    int width = 0;
    for (const std::string& line : lines) width = std::max(width, form::TextCells(line, utf8));
    SetColor(foreground, background);
    drawn = static_cast<int>(lines.size());
    for (int k = 0; k < drawn; ++k) {
      const std::string& line = lines[static_cast<std::size_t>(k)];
      Locate(row - drawn + 1 + k, 2);
      WriteText(" " + line + std::string(static_cast<std::size_t>(width - form::TextCells(line, utf8)), ' ') + " ");
    }
  }
};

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
  MessageBar message;
  message.utf8 = utf8;
  message.row = page.messageRow;
  message.rows = page.messageRows;

  auto ownRules = [&](int field, std::string_view text) {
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
  editorSettings.leaveCheck = ownRules;
  editorSettings.keyHook = [&message] { message.Clear(); };
  ScreenRules rules{form, table, ownRules, [&message](const std::string& text) { message.Show(text); },
                    0, 0, {}, false, {}};
  bool anyHelp =
      std::any_of(form.fields.begin(), form.fields.end(), [](const FieldSpec& f) { return !f.help.empty(); });
  if (anyHelp || HasCrossRules(form)) {
    editorSettings.enterHook = [&](int field) {
      NoteEntered(rules, field);
      message.SetHelp(form.fields[static_cast<std::size_t>(field - 1)].help);
    };
  }
  if (HasCrossRules(form)) {
    editorSettings.leaveCheck = [&rules](int field, std::string_view text) { return CheckLeaving(rules, field, text); };
    editorSettings.keyHook = [&] {
      NoteKey(rules);
      message.Clear();
    };
  }
  if (form.timeoutSeconds > 0) {
    editorSettings.timeLimitMs = static_cast<int>(Milliseconds(form.timeoutSeconds));
  }

  // A form check that fails for the field finishing started from has the
  // form edited again, from that field, its reason on the message line.
  auto started = std::chrono::steady_clock::now();
  EditResult edited = EditFields(table);
  while (edited == EditResult::Finished && rules.editAgain) {
    rules.editAgain = false;
    if (form.timeoutSeconds > 0) {
      auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
      long long left = Milliseconds(form.timeoutSeconds) - spent.count();
      if (left <= 0) {
        edited = EditResult::TimedOut;
        break;
      }
      editorSettings.timeLimitMs = static_cast<int>(left);
    }
    edited = EditFields(table);
  }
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
