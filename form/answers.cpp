// SPDX-License-Identifier: MIT
// Writing the answers in each format: sh assignments, JSON, NUL-ended items, lines.
#include "answers.h"

#include <nlohmann/json.hpp>

namespace morvane::form {

// Builds the answers as one string of bytes and returns it, leaving the output to the caller. The
// form's format picks the layout. The layouts that carry names pair each field with the value at
// the same index, so the result must hold a value for every field, in field order. The sh layout
// passes each value through the quoting step: it's becomes 'it'\''s', and an empty value becomes
// ''.
std::string ShellQuoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  out += '\'';
  return out;
}

std::string FormatAnswers(const FormDef& form, const FormResult& result) {
  std::string out;
  const auto& fields = form.fields;
  switch (form.format) {
    case OutputFormat::Sh:
      for (std::size_t i = 0; i < fields.size(); ++i) {
        out += form.prefix + fields[i].name + "=" + ShellQuoted(result.values[i]) + "\n";
      }
      break;
    case OutputFormat::Json: {
      nlohmann::ordered_json values = nlohmann::ordered_json::object();
      for (std::size_t i = 0; i < fields.size(); ++i) values[form.prefix + fields[i].name] = result.values[i];
      // Two pairs that each start with a string make the library build an object, not an array;
      // the ordered type keeps status before values.
      nlohmann::ordered_json answer = {
          {"status", result.outcome == Outcome::Finished ? "finished" : "cancelled"}, {"values", values}};
      // Anything not well-formed is written as U+FFFD rather than throw.
      out = answer.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
      break;
    }
    case OutputFormat::Nul:
      for (std::size_t i = 0; i < fields.size(); ++i) {
        out += form.prefix + fields[i].name + "=" + result.values[i];
        // Appended as a char: the string literal "\0" would add nothing, since it ends at its
        // first byte.
        out += '\0';
      }
      break;
    case OutputFormat::Lines:
      // Values alone, without prefix or name, so a reader tells them apart by their order.
      for (const std::string& value : result.values) out += value + "\n";
      break;
  }
  return out;
}

}  // namespace morvane::form
