// SPDX-License-Identifier: MIT
// The rules that look at more than one field: --same (a text must equal
// another field's) and --form-check (a command that sees every answer on
// finishing).
#pragma once

#include "form_def.h"

#include <optional>
#include <string>
#include <vector>

namespace morvane::form {

// False with one line when a --same rule or the --form-check is malformed
// (a field that does not exist, a read-only field to type in, a message
// that cannot be shown).
bool ValidateCrossRules(const FormDef& form, bool utf8, std::string& error);

// The message of the first --same rule about field `field` that `values`
// (the texts as they come back, one per field) break; empty when none.
// On leaving a field its own rule and the rules naming it count, each only
// once both its fields hold text, so that neither field of a pair holds the
// user while the other is still blank. On finishing only the field's own
// rule counts, and a blank text differs from any other.
std::string SameMismatch(const FormDef& form, const std::vector<std::string>& values, std::size_t field,
                         bool finishing);

// Every answer as one line of JSON, {"NAME": "text", ...} in field order.
std::string AnswersJson(const FormDef& form, const std::vector<std::string>& values);

struct FormCheckVerdict {
  bool passed = false;
  std::optional<std::size_t> field;  // the field its message names
  std::string message;               // for the message line
};

// The verdict from the form check's first line: "NAME: message", for a
// field of the form, names that field and shows the message; any other
// line is shown as it is.
FormCheckVerdict ReadFormCheckLine(const FormDef& form, bool passed, const std::string& line);

// Runs --form-check as --check runs a field's check (its own session, the
// check timeout, nothing on its command line), `values` as AnswersJson on
// its standard input.
FormCheckVerdict RunFormCheck(const FormDef& form, const std::vector<std::string>& values);

}  // namespace morvane::form
