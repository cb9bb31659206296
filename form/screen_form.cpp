// SPDX-License-Identifier: MIT
// The full-screen form: the library's editor on the terminal, with the form's rules as its leave check.
#include "screen_form.h"

#include "field_checks.h"
#include "form_opening.h"
#include "form_terminal.h"
#include "screen_rules.h"
#include "text_rules.h"
#include "wrapped_text.h"

#include <morvane/console.h>
#include <morvane/edit_fields.h>

#include <utf8proc.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace morvane::form {

namespace {

constexpr int kMessageFg = 15;  // white on red
constexpr int kMessageBg = 4;
constexpr char kNextFieldKey[] = "\x18";  // Ctrl-X, the editor's Down

int LibraryClass(FieldClass c) {
  switch (c) {
    case FieldClass::Digits: return DigitsSpace;
    case FieldClass::Numeric: return Numeric;
    case FieldClass::Any: break;
  }
  return AnyText;
}

FieldTable BuildTable(const FormDef& form, const Page& page) {
  FieldTable table;
  for (std::size_t i = 0; i < form.fields.size(); ++i) {
    const FieldDef& f = form.fields[i];
    // A starting value is a default: the first character typed replaces it
    // (unless the user first moves or edits within it), or with --keep
    // edits it.
    FieldOptions options{.hidden = f.hidden,
                         .upperCase = f.upper,
                         .readOnly = f.readOnly,
                         .pattern = f.pattern,
                         .typingReplaces = !f.value.empty() && !f.keep,
                         .choices = f.choices};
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


// A cell as WriteText takes it back: its code page 437 byte, or its UTF-8.
std::string CellText(const Cell& cell) {
  if (CurrentTextMode() != TextMode::Utf8) return std::string(1, static_cast<char>(cell.ch));
  utf8proc_uint8_t bytes[4];
  utf8proc_ssize_t size = utf8proc_encode_char(static_cast<utf8proc_int32_t>(cell.ch), bytes);
  return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

// The message line: one refusal at a time, taken down by the next key, and
// between refusals the current field's help. A long one wraps onto the
// free rows above the line. On a terminal too short to be sure of showing
// the message line, a refusal shows on its field's own row instead, and
// what it covered comes back when it goes.
struct MessageBar {
  const FormDef& form;
  const Page& page;
  int ttyFd = -1;
  bool utf8 = false;
  bool shown = false;  // a refusal is on the screen
  std::string help = {};  // the current field's help
  int drawn = 0;       // the message line's rows drawn on, ending at page.messageRow
  MessageSpot spot = {};
  int coveredFrom = 0;
  std::vector<Cell> covered = {};

  // A refusal about field `field` (0-based).
  void Show(std::size_t field, const std::string& text) {
    Clear();
    int cells = TextCells(MessageLine(text, utf8, 76), utf8) + 2;
    spot = MessageSpotFor(form, page, field, cells, TerminalRows(ttyFd));
    shown = true;
    if (spot.ownRow) {
      Draw(text, kMessageFg, kMessageBg);
      return;
    }
    Keep(spot.col, spot.col + spot.cells - 1);
    SetColor(kMessageFg, kMessageBg);
    Locate(spot.row, spot.col);
    WriteText(" " + MessageLine(text, utf8, std::max(0, spot.cells - 2)) + " ");
  }
  void Clear() {
    if (!shown) return;
    shown = false;
    if (!spot.ownRow) PutBack();
    Draw(help, screenColors.pageForeground, screenColors.pageBackground);
  }
  void SetHelp(const std::string& text) {
    help = text;
    if (!shown) Draw(help, screenColors.pageForeground, screenColors.pageBackground);
  }
  void Draw(const std::string& text, int foreground, int background) {
    int row = page.messageRow;
    SetColor(screenColors.pageForeground, screenColors.pageBackground);
    for (int k = 0; k < drawn; ++k) {
      Locate(row - k, 1);
      WriteText(std::string(80, ' '));
    }
    drawn = 0;
    if (text.empty()) return;
    std::vector<std::string> lines = WrapMessage(text, utf8, 76, page.messageRows);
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

  // The cells from `first` to `last` of the message's row, widened to
  // whole wide characters.
  void Keep(int first, int last) {
    const ScreenModel& screen = Screen();
    if (first > 1 && screen.At(spot.row, first).ch == kWideRightHalf) --first;
    if (last < 80 && screen.At(spot.row, last + 1).ch == kWideRightHalf) ++last;
    coveredFrom = first;
    covered.clear();
    for (int col = first; col <= last; ++col) covered.push_back(screen.At(spot.row, col));
  }
  void PutBack() {
    for (std::size_t i = 0; i < covered.size(); ++i) {
      const Cell& cell = covered[i];
      if (cell.ch == kWideRightHalf) continue;  // drawn with its left half
      SetColor(cell.fg, cell.bg);
      Locate(spot.row, coveredFrom + static_cast<int>(i));
      WriteText(CellText(cell));
    }
    covered.clear();
  }
};

}  // namespace

bool RunScreenForm(const FormDef& form, const Page& page, int ttyFd, bool utf8, FormResult& result,
                   std::string& error) {
  if (utf8) SetTextMode(TextMode::Utf8);
  // The command's handlers of the ending signals let the signal end the
  // program as they return, so they may run with the terminal raw.
  consoleSettings.hostHandlersKeepTerminal = true;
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
  MessageBar message{form, page, ttyFd, utf8};

  // The form's time bounds its checks too: one that runs out of it ends
  // the form as timed out, and nothing may leave a field after that.
  std::optional<CheckClock::time_point> deadline;
  if (form.timeoutSeconds > 0) {
    editorSettings.timeLimitMs = static_cast<int>(Milliseconds(form.timeoutSeconds));
    deadline = CheckClock::now() + std::chrono::milliseconds(editorSettings.timeLimitMs);
  }
  bool outOfTime = false;
  editorSettings.tabMovesBetweenFields = true;  // as in every other form on a terminal

  // The form opens in the --start field: keys queued before the editor
  // starts move it there, passing each field before it unchecked, and the
  // --message shows until the first key of the user's.
  int startMoves = MovesToStartField(form);
  for (int i = 0; i < startMoves; ++i) FeedKey(kNextFieldKey);
  bool startMove = false;  // the key the editor acts on is one of those
  if (!form.message.empty()) message.Show(StartFieldIndex(form), form.message);

  auto ownRules = [&](int field, std::string_view text) {
    if (outOfTime) return false;
    std::size_t i = static_cast<std::size_t>(field - 1);
    const FieldDef& f = form.fields[i];
    std::string value = TrimmedValue(f, std::string(text));
    if (regexes[i] && !RegexMatches(*regexes[i], value)) {
      message.Show(i, f.match->message);
      return false;
    }
    if (f.check.empty() || passed[i] == value) return true;
    std::string refusal;
    // A check that takes a while says so on the message line, drawn at once
    // (the console draws by itself only when it waits for a key).
    bool checking = false;
    auto showChecking = [&] {
      int row = Screen().cursorRow, col = Screen().cursorCol;  // kept in the field
      message.Show(i, utf8 ? "Checking\u2026" : "Checking...");
      Locate(row, col);
      UpdateScreen();
      checking = true;
    };
    switch (CheckField(f, value, form.checkTimeoutSeconds, deadline, refusal, showChecking)) {
      case CheckVerdict::Passed:
        if (checking) message.Clear();
        break;
      case CheckVerdict::Refused: message.Show(i, refusal); return false;
      case CheckVerdict::OutOfTime: outOfTime = true; return false;
    }
    passed[i] = value;
    return true;
  };
  bool crossRules = HasCrossRules(form);
  ScreenRules rules{form,
                    table,
                    ownRules,
                    [&](const std::string& text) {
                      message.Show(static_cast<std::size_t>(std::max(1, rules.current) - 1), text);
                    },
                    0,
                    0,
                    {},
                    false,
                    {}};
  editorSettings.leaveCheck = [&](int field, std::string_view text) {
    if (startMove) return true;
    return crossRules ? CheckLeaving(rules, field, text) : ownRules(field, text);
  };
  editorSettings.keyHook = [&] {
    if (crossRules) NoteKey(rules);
    startMove = startMoves > 0;
    if (startMove) {
      --startMoves;
      return;
    }
    message.Clear();
  };
  bool anyHelp =
      std::any_of(form.fields.begin(), form.fields.end(), [](const FieldDef& f) { return !f.help.empty(); });
  if (anyHelp || crossRules) {
    editorSettings.enterHook = [&](int field) {
      NoteEntered(rules, field);
      message.SetHelp(form.fields[static_cast<std::size_t>(field - 1)].help);
    };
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
  if (outOfTime) result.outcome = Outcome::TimedOut;
  result.values.clear();
  for (std::size_t i = 0; i < form.fields.size(); ++i) {
    result.values.push_back(TrimmedValue(form.fields[i], table.item[i + 1]));
  }
  return true;
}

}  // namespace morvane::form
