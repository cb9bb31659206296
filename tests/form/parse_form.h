// SPDX-License-Identifier: MIT
// A command line read into a form as the command reads it, for the tests
// of morvane-form's pieces.
#pragma once

#include "choice_fields.h"
#include "command_line.h"
#include "validate.h"

#include <string>
#include <vector>

namespace morvane::form {

// Parses `args` (without the program's name), applies the field options,
// shapes templates' and choice fields' values and checks the form (UTF-8
// texts). False with the reason in `error`.
inline bool ParseForm(std::vector<std::string> args, FormDef& form, std::string& error) {
  args.insert(args.begin(), "morvane-form");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  CommandLine cl;
  if (!ParseCommandLine(static_cast<int>(argv.size()), argv.data(), cl, error)) return false;
  form = cl.form;
  if (!ApplyFieldOptions(cl.fieldOptions, form, error)) return false;
  ShapeTemplateValues(form);
  ShapeChoiceFields(form, true);
  return ValidateForm(form, true, error);
}

}  // namespace morvane::form
