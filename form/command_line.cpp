// SPDX-License-Identifier: MIT
// Reading the command line into a form: fields, their options, the form's and the output's.
#include "command_line.h"

#include "choice_fields.h"
#include "validate.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace morvane::form {

namespace {

// The option's arguments: `count` words after argv[at].
struct Args {
  int argc;
  char** argv;
  int at;
  // No bounds check here: call Have with a large enough count first. Index 0 is the word right
  // after the option.
  std::string operator[](int i) const { return argv[at + 1 + i]; }
  // The last word wanted stands at index at + count, which must be below argc. With argc 4 and the
  // option at 2, one argument is there (3 < 4) but two are not.
  bool Have(int count) const { return at + count < argc; }
};

std::optional<FieldClass> ParseClass(const std::string& text) {
  if (text == "digits") return FieldClass::Digits;
  if (text == "numeric") return FieldClass::Numeric;
  if (text == "any") return FieldClass::Any;
  return std::nullopt;
}

// The options that name a field, each with its argument count after the
// name, and what it does to the field.
using Apply = std::function<std::string(FieldDef&, const std::vector<std::string>&)>;
// One row of the option table. The count leaves out NAME, which every such option takes first. The
// function returns an empty string when it has changed the field, or else the problem, to which
// ApplyFieldOptions adds the option and the name in front.
struct FieldOptionKind {
  std::string_view option;
  int extra;               // arguments after NAME
  std::string_view usage;  // its arguments, for messages
  Apply apply;
};

// The table is built on the first call and lives until the program ends, so pointers to its rows
// stay valid. A new field option needs only a row here: ParseCommandLine finds it by its text and
// takes its argument count from the row.
const std::vector<FieldOptionKind>& FieldOptionKinds() {
  static const std::vector<FieldOptionKind> kinds = {
      {"--value", 1, "NAME TEXT", [](FieldDef& f, const auto& a) { f.value = a[0]; return std::string(); }},
      {"--value-env", 1, "NAME VAR",
       [](FieldDef& f, const auto& a) {
         // The variable is read when the option is applied, not when the command line is parsed.
         // One that is set but empty is accepted and gives an empty value; only an unset one is a
         // problem.
         const char* value = std::getenv(a[0].c_str());
         if (!value) return "environment variable " + a[0] + " is not set";
         f.value = value;
         return std::string();
       }},
      {"--class", 1, "NAME digits|numeric|any",
       [](FieldDef& f, const auto& a) {
         std::optional<FieldClass> c = ParseClass(a[0]);
         if (!c) return "class must be digits, numeric or any, not \"" + a[0] + "\"";
         f.inputClass = *c;
         return std::string();
       }},
      {"--upper", 0, "NAME", [](FieldDef& f, const auto&) { f.upper = true; return std::string(); }},
      {"--hidden", 0, "NAME", [](FieldDef& f, const auto&) { f.hidden = true; return std::string(); }},
      {"--readonly", 0, "NAME", [](FieldDef& f, const auto&) { f.readOnly = true; return std::string(); }},
      {"--esc-locked", 0, "NAME", [](FieldDef& f, const auto&) { f.escLocked = true; return std::string(); }},
      {"--keep", 0, "NAME", [](FieldDef& f, const auto&) { f.keep = true; return std::string(); }},
      {"--template", 1, "NAME PATTERN", [](FieldDef& f, const auto& a) { f.pattern = a[0]; return std::string(); }},
      {"--match", 2, "NAME REGEX MESSAGE",
       [](FieldDef& f, const auto& a) {
         f.match = MatchRule{a[0], a[1]};
         return std::string();
       }},
      {"--check", 1, "NAME COMMAND", [](FieldDef& f, const auto& a) { f.check = a[0]; return std::string(); }},
      {"--choice", 1, "NAME 'ONE|TWO|...'",
       [](FieldDef& f, const auto& a) {
         f.choices = SplitChoices(a[0]);
         return std::string();
       }},
      {"--same", 2, "NAME OTHER MESSAGE",
       [](FieldDef& f, const auto& a) {
         f.same = SameRule{a[0], a[1]};
         return std::string();
       }},
      {"--at", 2, "NAME ROW COL",
       [](FieldDef& f, const auto& a) {
         std::optional<int> row = ParseInt(a[0], 1, 25);
         std::optional<int> col = ParseInt(a[1], 1, 80);
         // Both numbers are checked before either is stored, so a refused position leaves the
         // field's row and column as they were.
         if (!row || !col) return "--at needs a row 1-25 and a column 1-80, not " + a[0] + " " + a[1];
         f.row = row;
         f.col = col;
         return std::string();
       }},
  };
  return kinds;
}

std::optional<OutputFormat> ParseFormat(const std::string& text) {
  if (text == "sh") return OutputFormat::Sh;
  if (text == "json") return OutputFormat::Json;
  if (text == "nul") return OutputFormat::Nul;
  if (text == "lines") return OutputFormat::Lines;
  return std::nullopt;
}

}  // namespace

// Accepts a number above 0 and up to 86400, fractions included, and gives nothing for any other
// text.
std::optional<double> ParseSeconds(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  double value = std::strtod(text.c_str(), &end);
  // The end test refuses trailing text, so "1.5" passes and "1.5s" does not. strtod also reads
  // "inf" and "nan"; the finite test is needed for the latter, because every comparison with a NaN
  // is false and the range tests would let it through.
  if (errno != 0 || *end != '\0' || !std::isfinite(value) || value <= 0 || value > 86400) return std::nullopt;
  return value;
}

// Reads plain decimal digits only: a sign, a blank or a decimal point gives nothing, while leading
// zeros are accepted, so "007" is 7. Both bounds are inclusive.
std::optional<int> ParseInt(const std::string& text, int low, int high) {
  // Nine digits make at most 999999999, which fits an int of 32 bits, so the sum below cannot
  // overflow and the range can be checked after the loop.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

// Goes through the words once, from left to right. The form's own settings are stored at once, but
// options that name a field are queued as functions for ApplyFieldOptions, so they may stand
// before the field they name. On false, `error` says why and `out` keeps what was read before the
// bad option.
bool ParseCommandLine(int argc, char** argv, CommandLine& out, std::string& error) {
  FormDef& form = out.form;
  for (int at = 1; at < argc; ++at) {
    std::string option = argv[at];
    Args args{argc, argv, at};
    // Each branch calls this before it reads its arguments, since Args does not check its index.
    // On a shortage it fills in `error`, and the branch only has to return false.
    auto need = [&](int count, const char* what) {
      if (args.Have(count)) return true;
      error = option + " needs " + what;
      return false;
    };
    // The loop's own step passes over the option itself, so this counts only its arguments. For
    // --at NAME 3 10 at index 5, three are used and the next option is read at index 9.
    int used = 0;  // arguments taken after the option
    // This test must come before the plain --help below, which would otherwise take both forms. A
    // name after --help makes it a field's help line, so --help NAME with no text is an error, not
    // a request for the help page.
    if (option == "--help" && args.Have(1) && IsName(args[0])) {
      // --help NAME TEXT: a field's help line (a name never starts with '-').
      if (!need(2, "NAME TEXT")) return false;
      // Copied into a string that the queued function keeps, because `args` is gone by the time
      // the function runs.
      std::string text = args[1];
      out.fieldOptions.push_back({option, args[0], [text](FieldDef& f) {
                                    f.help = text;
                                    return std::string();
                                  }});
      used = 2;
    } else if (option == "--help" || option == "-h") {
      // Help and version end the reading at once with success: the words after them are not looked
      // at, so mistakes there go unreported.
      out.action = CommandLine::Action::Help;
      return true;
    } else if (option == "--version") {
      out.action = CommandLine::Action::Version;
      return true;
    } else if (option == "--field") {
      if (!need(3, "NAME LENGTH LABEL")) return false;
      std::optional<int> length = ParseInt(args[1], 1, 80);
      if (!length) {
        error = "--field " + args[0] +
                ": the length must be a whole number from 1 to 80 (the page is 80 cells wide), not \"" + args[1] + "\"";
        return false;
      }
      FieldDef field;
      field.name = args[0];
      field.length = *length;
      field.label = args[2];
      form.fields.push_back(std::move(field));
      used = 3;
    } else if (option == "--title") {
      if (!need(1, "TEXT")) return false;
      form.title = args[0];
      // The flag records that the option was given, which the text alone cannot show when it is
      // empty. The same holds for the message, start, text and form check flags.
      out.titleGiven = true;
      used = 1;
    } else if (option == "--message") {
      if (!need(1, "TEXT")) return false;
      form.message = args[0];
      out.messageGiven = true;
      used = 1;
    } else if (option == "--start") {
      if (!need(1, "NAME")) return false;
      form.startField = args[0];
      out.startGiven = true;
      used = 1;
    } else if (option == "--text" || option == "--form-check") {
      if (!need(1, option == "--text" ? "TEXT" : "COMMAND")) return false;
      (option == "--text" ? form.text : form.formCheck) = args[0];
      (option == "--text" ? out.textGiven : out.formCheckGiven) = true;
      used = 1;
    } else if (option == "--label") {
      if (!need(3, "ROW COL TEXT")) return false;
      std::optional<int> row = ParseInt(args[0], 1, 25);
      std::optional<int> col = ParseInt(args[1], 1, 80);
      if (!row || !col) {
        error = "--label needs a row 1-25 and a column 1-80, not " + args[0] + " " + args[1];
        return false;
      }
      // Labels add up, one for each --label, whereas a repeated --title or --message replaces the
      // one before.
      form.labels.push_back({*row, *col, args[2]});
      used = 3;
    } else if (option == "--timeout" || option == "--check-timeout") {
      if (!need(1, "SECONDS")) return false;
      std::optional<double> seconds = ParseSeconds(args[0]);
      if (!seconds) {
        error = option + " needs a number of seconds above 0 (at most 86400), not \"" + args[0] + "\"";
        return false;
      }
      (option == "--timeout" ? form.timeoutSeconds : form.checkTimeoutSeconds) = *seconds;
      if (option == "--timeout") out.timeoutGiven = true;
      used = 1;
    } else if (option == "--form") {
      if (!need(1, "FILE (or - for standard input)")) return false;
      // Only the path is kept here, "-" included; nothing is opened or read during parsing.
      out.formPath = args[0];
      used = 1;
    } else if (option == "--format") {
      if (!need(1, "sh, json, nul or lines")) return false;
      std::optional<OutputFormat> format = ParseFormat(args[0]);
      if (!format) {
        error = "--format must be sh, json, nul or lines, not \"" + args[0] + "\"";
        return false;
      }
      form.format = *format;
      used = 1;
    } else if (option == "--output") {
      if (!need(1, "FILE")) return false;
      form.outputFile = args[0];
      used = 1;
    } else if (option == "--output-fd") {
      if (!need(1, "N")) return false;
      // The upper bound is 1048576. Whether the descriptor is open is not tested here.
      std::optional<int> fd = ParseInt(args[0], 0, 1 << 20);
      if (!fd) {
        error = "--output-fd needs a descriptor number, not \"" + args[0] + "\"";
        return false;
      }
      form.outputFd = *fd;
      used = 1;
    } else if (option == "--prefix") {
      if (!need(1, "P")) return false;
      form.prefix = args[0];
      used = 1;
    } else if (option == "--print-on-cancel") {
      form.printOnCancel = true;
    } else if (option == "--line") {
      form.lineMode = true;
    } else {
      // Whatever is left must be an option from the field table; a word found nowhere is an error,
      // so stray arguments are refused too.
      const FieldOptionKind* kind = nullptr;
      for (const FieldOptionKind& k : FieldOptionKinds()) {
        if (k.option == option) kind = &k;
      }
      if (!kind) {
        error = "unknown option \"" + option + "\" (see --help)";
        return false;
      }
      // One more than the row's count, for NAME. The usage text is a string_view, so it is copied
      // to get a NUL-ended string, which lives until the call returns.
      if (!need(1 + kind->extra, std::string(kind->usage).c_str())) return false;
      std::vector<std::string> rest;
      for (int i = 0; i < kind->extra; ++i) rest.push_back(args[1 + i]);
      Apply apply = kind->apply;
      // The function and its arguments are captured by value, since `rest` and `apply` end with
      // this turn of the loop. The option's text and the name go along for the lookup and the
      // messages.
      out.fieldOptions.push_back(
          {option, args[0], [apply, rest](FieldDef& f) { return apply(f, rest); }});
      used = 1 + kind->extra;
    }
    at += used;
  }
  return true;
}

// Applies the queued options in the order given, so the later of two --value options for one field
// wins. All the form's fields must be in place before this is called. It stops at the first
// problem, and changes made by earlier options remain.
bool ApplyFieldOptions(const std::vector<FieldOption>& options, FormDef& form, std::string& error) {
  for (const FieldOption& option : options) {
    FieldDef* field = nullptr;
    for (FieldDef& f : form.fields) {
      if (f.name == option.name) field = &f;
    }
    if (!field) {
      error = option.option + " " + option.name + ": there is no field named \"" + option.name + "\"";
      return false;
    }
    std::string problem = option.apply(*field);
    if (!problem.empty()) {
      // A refused class, for example, reads: --class age: class must be digits, numeric or any,
      // not "hex".
      error = option.option + " " + option.name + ": " + problem;
      return false;
    }
  }
  return true;
}

}  // namespace morvane::form
