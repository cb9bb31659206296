// SPDX-License-Identifier: MIT
// Checking a whole form before anything is drawn, each mistake one line and status 2.
#include "validate.h"

#include "choice_fields.h"
#include "cross_checks.h"
#include "field_checks.h"
#include "file_io.h"
#include "form_opening.h"
#include "text_rules.h"

#include <optional>
#include <set>

namespace morvane::form {

namespace {

// Tests a form's fields one by one, then its texts, cross-field rules and output options, and
// stops at the first mistake with its description in the error string. ValidateForm leads and
// hands each field to CheckField once its name is known to be valid and unique.
// ShapeTemplateValues is a separate step that changes the form, while validation only reads it.
// Later checks lean on earlier ones, so their order matters.
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// Returns false so that a caller can record the mistake and leave in a single return statement.
bool Fails(std::string& error, const std::string& text) {
  error = text;
  return false;
}

bool CheckField(const FieldDef& f, bool utf8, std::string& error) {
  std::string where = "field \"" + f.name + "\": ";
  if (!f.choices.empty()) {
    std::string problem = ChoiceProblem(f, utf8);
    if (!problem.empty()) return Fails(error, where + problem);
  }
  if (f.length < 1 || f.length > 80) return Fails(error, where + "the length must be from 1 to 80");
  // Each pair ties the word used in the message to the text it describes, giving for instance:
  // field "age": the label holds a control character (code 9).
  for (const auto& [what, text] : {std::pair{"label", &f.label}, std::pair{"value", &f.value},
                                    std::pair{"template", &f.pattern}, std::pair{"help", &f.help}}) {
    std::string problem = TextProblem(*text, utf8);
    if (!problem.empty()) return Fails(error, where + "the " + what + " " + problem);
  }
  if (f.match) {
    std::string problem = TextProblem(f.match->message, utf8);
    if (!problem.empty()) return Fails(error, where + "the --match message " + problem);
    // Compiled only to learn whether it is valid, then dropped. RunScreenForm compiles the
    // expression again and ignores the result, relying on this check.
    Regex regex;
    std::string reason = CompileRegex(f.match->regex, regex);
    if (!reason.empty()) return Fails(error, where + "the --match expression is not valid: " + reason);
  }
  // Measured in cells, not bytes, and only after TextProblem has accepted the value, as TextCells
  // requires. Three wide characters take 6 cells and are refused in a field of 5.
  int cells = TextCells(f.value, utf8);
  if (cells > f.length) {
    return Fails(error, where + "the value takes " + std::to_string(cells) + " cells; the field has " +
                            std::to_string(f.length));
  }
  if (!f.pattern.empty()) {
    if (!IsAscii(f.pattern)) return Fails(error, where + "the template must be ASCII");
    // The byte count can stand for cells here because the template has just been found to be
    // ASCII.
    if (static_cast<int>(f.pattern.size()) > f.length) {
      return Fails(error, where + "the template is longer than the field");
    }
  }
  // A template's value is fitted to its slots byte by byte: ASCII alone.
  // (A hidden field holds whatever its class takes.)
  if (!f.pattern.empty() && !IsAscii(f.value)) {
    return Fails(error, where + "the value of a template must be ASCII");
  }
  // The editor would overwrite a value's characters in the template's
  // fixed cells: one that does not fit the template is refused instead.
  if (!f.pattern.empty() && !f.value.empty() && InTemplateShape(f.pattern, f.length, f.value) != f.value) {
    return Fails(error, where + "the value does not fit the template " + f.pattern);
  }
  // A std::string can carry a NUL, but a C string ends at it, so a command handed on as one would
  // lose its tail.
  if (!f.check.empty() && f.check.find('\0') != std::string::npos) {
    return Fails(error, where + "the --check command holds a NUL");
  }
  return true;
}

}  // namespace

// Rewrites starting values into their template's shape, in place. CheckField accepts only a value
// equal to its shaped form, so one that needs shaping passes only if this ran first. A value that
// is not ASCII or cannot be shaped is left as it is, for CheckField to refuse.
void ShapeTemplateValues(FormDef& form) {
  for (FieldDef& f : form.fields) {
    if (f.pattern.empty() || f.value.empty() || !IsAscii(f.value)) continue;
    if (std::optional<std::string> shaped = InTemplateShape(f.pattern, f.length, f.value)) f.value = *shaped;
  }
}

// Digits are allowed after the first character only: "_1a" is a name, "1a" is not.
bool IsName(const std::string& name) {
  if (name.empty() || !IsNameStart(name[0])) return false;
  for (char c : name) {
    if (!IsNameStart(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

bool ValidateForm(const FormDef& form, bool utf8, std::string& error) {
  if (form.fields.empty()) return Fails(error, "no fields: give at least one --field NAME LENGTH LABEL");
  std::set<std::string> names;
  for (const FieldDef& f : form.fields) {
    if (!IsName(f.name)) {
      return Fails(error, "field name \"" + f.name + "\" is not a name ([A-Za-z_][A-Za-z0-9_]*)");
    }
    if (!names.insert(f.name).second) return Fails(error, "field \"" + f.name + "\" is given twice");
    if (!CheckField(f, utf8, error)) return false;
  }
  std::string problem = TextProblem(form.title, utf8);
  if (!problem.empty()) return Fails(error, "the title " + problem);
  // The paragraph's newlines break its lines; nothing else may.
  std::string paragraph = form.text;
  // Works on a copy, so the form keeps its line breaks. A tab or carriage return is still there
  // for TextProblem to refuse.
  for (char& c : paragraph) {
    if (c == '\n') c = ' ';
  }
  problem = TextProblem(paragraph, utf8);
  if (!problem.empty()) return Fails(error, "the --text " + problem);
  // Comes after the field loop, so the rules between fields are checked against names already
  // known to be valid and unique.
  if (!ValidateCrossRules(form, utf8, error)) return false;
  problem = TextProblem(form.message, utf8);
  if (!problem.empty()) return Fails(error, "the --message text " + problem);
  if (!form.startField.empty() && !StartFieldProblem(form).empty()) return Fails(error, StartFieldProblem(form));
  for (const LabelDef& label : form.labels) {
    problem = TextProblem(label.text, utf8);
    if (!problem.empty()) return Fails(error, "the text of the --label at row " + std::to_string(label.row) + " " + problem);
  }
  // A prefix that is itself a name keeps the joined result a name: "f_" and "age" give "f_age".
  if (!form.prefix.empty() && !IsName(form.prefix)) {
    return Fails(error, "--prefix \"" + form.prefix + "\" must itself be a name ([A-Za-z_][A-Za-z0-9_]*)");
  }
  // A negative descriptor means none was asked for. Testing it now reports a closed one before the
  // user has typed any answers.
  if (form.outputFd >= 0 && !DescriptorOpen(form.outputFd)) {
    return Fails(error, "--output-fd " + std::to_string(form.outputFd) + ": no such open descriptor");
  }
  if (!form.outputFile.empty() && form.outputFd >= 0) {
    return Fails(error, "--output and --output-fd: give one of them");
  }
  return true;
}

}  // namespace morvane::form
