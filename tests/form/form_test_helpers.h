// SPDX-License-Identifier: MIT
// What the tests of morvane-form's pieces share: a field made in one line
// and a command line read as the command reads it.
#pragma once

#include "form_def.h"
#include "parse_form.h"

#include <string>
#include <utility>
#include <vector>

namespace morvane::form {

inline FieldDef Field(std::string name, int length, std::string label) {
  FieldDef f;
  f.name = std::move(name);
  f.length = length;
  f.label = std::move(label);
  return f;
}

// A command line read as the command reads it (parse_form.h).
inline bool Parse(std::vector<std::string> args, FormDef& form, std::string& error) {
  return ParseForm(std::move(args), form, error);
}

}  // namespace morvane::form
