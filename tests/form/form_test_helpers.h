// SPDX-License-Identifier: MIT
// What the tests of morvane-form's pieces share: a field made in one line
// and a command line read as the command reads it.
#pragma once

#include "command_line.h"
#include "validate.h"

#include <string>
#include <vector>

namespace morvane::form {

inline FieldSpec Field(std::string name, int length, std::string label) {
  FieldSpec f;
  f.name = std::move(name);
  f.length = length;
  f.label = std::move(label);
  return f;
}

// Parses `args` (without the program's name), applies the field options
// and checks the form.
inline bool Parse(std::vector<std::string> args, FormSpec& form, std::string& error) {
  args.insert(args.begin(), "morvane-form");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  CommandLine cl;
  if (!ParseCommandLine(static_cast<int>(argv.size()), argv.data(), cl, error)) return false;
  form = cl.form;
  if (!ApplyFieldOptions(cl.fieldOptions, form, error)) return false;
  ShapeTemplateValues(form);
  return ValidateForm(form, true, error);
}

}  // namespace morvane::form
