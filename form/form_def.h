// SPDX-License-Identifier: MIT
// The form a script asks for: its fields, labels and options, as read from
// the command line or a form file, and how the answers go out.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace morvane::form {

// The exit statuses, one cause each (the man page lists them).
inline constexpr int kExitFinished = 0;
inline constexpr int kExitCancelled = 1;
inline constexpr int kExitUsage = 2;       // usage, form file or value error
inline constexpr int kExitNoTerminal = 3;  // nothing to draw on
inline constexpr int kExitInputLost = 4;   // the terminal hung up or closed
inline constexpr int kExitOutputFailed = 5;  // the answers could not be written
inline constexpr int kExitTimeout = 124;

enum class FieldClass { Any, Digits, Numeric };

struct MatchRule {
  std::string regex;    // POSIX extended, as grep -E
  std::string message;  // shown when the text does not match
};

// --same: the field's text must equal another field's (a password typed
// twice).
struct SameRule {
  std::string other;    // the field it must equal
  std::string message;  // shown when the two differ
};

struct FieldDef {
  std::string name;
  int length = 0;  // cells
  std::string label;
  std::string value;  // the starting text
  FieldClass inputClass = FieldClass::Any;
  bool upper = false;
  bool hidden = false;
  bool readOnly = false;
  bool escLocked = false;
  bool keep = false;  // --keep: typing edits a starting value rather than replacing it
  std::string pattern;  // a template: 9 digit, A letter, X any, others fixed
  std::vector<std::string> choices;  // --choice: the text is one of these
  std::optional<MatchRule> match;
  std::string check;  // a command for /bin/sh -c, the text on its stdin
  std::optional<int> row, col;  // placed by --at; else laid out
  std::string help;  // --help: on the message line while the field is current
  std::optional<SameRule> same;
};

struct LabelDef {
  int row = 0;
  int col = 0;
  std::string text;
};

enum class OutputFormat { Sh, Json, Nul, Lines };

struct FormDef {
  std::string title;
  std::vector<LabelDef> labels;
  std::vector<FieldDef> fields;
  double timeoutSeconds = 0;  // 0: none
  double checkTimeoutSeconds = 5;
  std::string text;       // --text: a paragraph under the title
  std::string formCheck;  // --form-check: a command for the whole form on finishing

  OutputFormat format = OutputFormat::Sh;
  std::string prefix;  // before every name in the output
  bool printOnCancel = false;
  std::string outputFile;  // empty: standard output
  int outputFd = -1;       // -1: none given
  bool lineMode = false;   // --line
  std::string message;     // --message: shown as the form opens, until the first key
  std::string startField;  // --start: the field the form opens in (empty: the first)
};

// How the form ended, and the texts as they came back (trimmed).
enum class Outcome { Finished, Cancelled, InputLost, TimedOut };

struct FormResult {
  Outcome outcome = Outcome::Cancelled;
  std::vector<std::string> values;  // one per field, in field order
};

// Trims a text as a finished field comes back: NULs become blanks, trailing
// blanks go, and a template whose slots are all blank is empty.
std::string TrimmedValue(const FieldDef& field, const std::string& text);

// A number of seconds as whole milliseconds, rounded up: any time above 0
// is at least 1 ms (0 would mean no limit), and the last bit of a decimal
// fraction (0.3 s) does not make one more.
inline long long Milliseconds(double seconds) {
  if (seconds <= 0) return 0;
  return std::max(1LL, static_cast<long long>(std::ceil(seconds * 1000 - 1e-6)));
}

// Whether `c` is a template slot (9, A, X).
bool IsSlot(char c);

// `text` in the shape of template `pattern` on a field of `length` cells:
// as given, when its fixed characters stand in their cells, or its
// characters filled into the slots in order ("01022020" for 99/99/9999
// becomes "01/02/2020"). Nothing when neither fits (a letter in a digit
// slot, too many characters).
std::optional<std::string> InTemplateShape(const std::string& pattern, int length, const std::string& text);

}  // namespace morvane::form
