// SPDX-License-Identifier: MIT
// The rules across fields: --same, and --form-check with every answer as JSON.
#include "cross_checks.h"

#include "field_checks.h"
#include "text_rules.h"

#include <nlohmann/json.hpp>

namespace morvane::form {

namespace {

// Gives the index rather than the field, since the same index picks the field's text out of
// `values`. When two fields share a name, the first is found.
std::optional<std::size_t> FieldNamed(const FormDef& form, const std::string& name) {
  for (std::size_t i = 0; i < form.fields.size(); ++i) {
    if (form.fields[i].name == name) return i;
  }
  return std::nullopt;
}

// Whether field i's rule is broken; `finishing` as for SameMismatch.
bool Differ(const FormDef& form, const std::vector<std::string>& values, std::size_t i, bool finishing) {
  // The field must have a --same rule: `same` is dereferenced unchecked, so both callers test it
  // first.
  std::optional<std::size_t> other = FieldNamed(form, form.fields[i].same->other);
  if (!other) return false;  // refused before the form is shown
  const std::string& mine = values[i];
  const std::string& theirs = values[*other];
  // On finishing this line is skipped, so "" against "abc" is a mismatch, while two blank texts
  // are equal and pass.
  if (!finishing && (mine.empty() || theirs.empty())) return false;
  return mine != theirs;
}

}  // namespace

bool ValidateCrossRules(const FormDef& form, bool utf8, std::string& error) {
  for (const FieldDef& f : form.fields) {
    if (!f.same) continue;
    std::string where = "field \"" + f.name + "\": --same ";
    std::optional<std::size_t> other = FieldNamed(form, f.same->other);
    if (!other) {
      error = where + "names no field of the form (\"" + f.same->other + "\")";
      return false;
    }
    // Names are compared, not indices, so a second field of the same name, whose rule would find
    // the first one, is refused too.
    if (form.fields[*other].name == f.name) {
      error = where + "names the field itself";
      return false;
    }
    if (f.readOnly) {
      error = where + "is on a read-only field, which cannot be typed to match";
      return false;
    }
    std::string problem = TextProblem(f.same->message, utf8);
    if (!problem.empty()) {
      error = where + "message " + problem;
      return false;
    }
  }
  // The command reaches the shell as a C string, which would end at the NUL and run only the part
  // before it.
  if (form.formCheck.find('\0') != std::string::npos) {
    error = "the --form-check command holds a NUL";
    return false;
  }
  return true;
}

std::string SameMismatch(const FormDef& form, const std::vector<std::string>& values, std::size_t field,
                         bool finishing) {
  const FieldDef& f = form.fields[field];
  if (f.same && Differ(form, values, field, finishing)) return f.same->message;
  if (finishing) return {};
  for (std::size_t i = 0; i < form.fields.size(); ++i) {
    const FieldDef& g = form.fields[i];
    // The field's own rule was tested above, so it is skipped here. Differ gets i, the field that
    // carries the rule, not the one being left.
    if (i != field && g.same && g.same->other == f.name && Differ(form, values, i, false)) return g.same->message;
  }
  return {};
}

std::string AnswersJson(const FormDef& form, const std::vector<std::string>& values) {
  nlohmann::ordered_json answers = nlohmann::ordered_json::object();
  // ordered_json keeps the order of insertion, where plain json would sort by name. `values` needs
  // an entry for each field, as it is indexed without a check.
  for (std::size_t i = 0; i < form.fields.size(); ++i) answers[form.fields[i].name] = values[i];
  // An indent of -1 keeps the object on one line, and line breaks inside a text are escaped, so
  // the newline added here is the only one. The replace handler puts U+FFFD for bytes that are not
  // UTF-8, where the default would throw.
  return answers.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

FormCheckVerdict ReadFormCheckLine(const FormDef& form, bool passed, const std::string& line) {
  // The message starts as the whole line, so each early return below shows it unchanged.
  FormCheckVerdict verdict{passed, std::nullopt, line};
  if (passed) return verdict;
  std::size_t colon = line.find(':');
  if (colon == std::string::npos) return verdict;
  std::optional<std::size_t> field = FieldNamed(form, line.substr(0, colon));
  if (!field) return verdict;
  // For "email: in use" the colon is at 5 and the text starts at 7, giving "in use". For "email:"
  // there is no start: the field is still named, but the message stays "email:".
  std::size_t start = line.find_first_not_of(' ', colon + 1);
  verdict.field = field;
  if (start != std::string::npos) verdict.message = line.substr(start);  // else the line as it is
  return verdict;
}

FormCheckVerdict RunFormCheck(const FormDef& form, const std::vector<std::string>& values) {
  // The field name is empty because the check is about the whole form. The call blocks until the
  // command ends or its timeout runs out.
  CheckOutcome outcome = RunCheck(form.formCheck, "", AnswersJson(form, values),
                                  CheckClock::now() + std::chrono::milliseconds(Milliseconds(form.checkTimeoutSeconds)));
  return ReadFormCheckLine(form, outcome.passed, outcome.message);
}

}  // namespace morvane::form
