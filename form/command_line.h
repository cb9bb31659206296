// SPDX-License-Identifier: MIT
// The command line: fields, the options that name the field they apply to,
// the whole form's options and the output's.
#pragma once

#include "form_def.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace morvane::form {

// An option that names a field, kept until every field is known (the form
// file's included): it changes the field, or says what is wrong.
struct FieldOption {
  std::string option;  // "--hidden", for messages
  std::string name;
  std::function<std::string(FieldDef&)> apply;  // "" when it went well
};

struct CommandLine {
  enum class Action { Run, Help, Version } action = Action::Run;
  FormDef form;  // the fields of --field and every other option given
  std::vector<FieldOption> fieldOptions;
  std::optional<std::string> formPath;  // --form FILE, "-" for stdin
  // Whole-form options given on the command line, which win over the file.
  bool titleGiven = false;
  bool timeoutGiven = false;
  bool messageGiven = false;
  bool startGiven = false;
  bool textGiven = false;
  bool formCheckGiven = false;
};

// Reads argv[1..argc-1]. False with a one-line reason for a usage error.
bool ParseCommandLine(int argc, char** argv, CommandLine& out, std::string& error);

// Applies the field options to `form` in the order given. False with the
// reason (a field that does not exist, a bad argument).
bool ApplyFieldOptions(const std::vector<FieldOption>& options, FormDef& form, std::string& error);

// Parses a number of seconds (a decimal above 0, at most a day).
std::optional<double> ParseSeconds(const std::string& text);
// Parses a whole number from `low` to `high`.
std::optional<int> ParseInt(const std::string& text, int low, int high);

}  // namespace morvane::form
