/*
 * Turns a field's text into its value: NULs become spaces, text whose pattern slots are all blank
 * becomes empty, and trailing spaces are dropped.
 */
#include "form_spec.h"

namespace morvane::form {

bool IsSlot(char c) { return c == '9' || c == 'A' || c == 'X'; }

std::string TrimmedValue(const FieldSpec& field, const std::string& text) {
  std::string value = text;
  for (char& c : value) {
    if (c == '\0') c = ' ';
  }
  if (!field.pattern.empty()) {
    bool blank = true;
    for (std::size_t i = 0; i < value.size(); ++i) {
      // Under the pattern "99/99", "  /  " is therefore blank despite its slash.
      bool slot = i >= field.pattern.size() || IsSlot(field.pattern[i]);
      if (slot && value[i] != ' ') blank = false;
    }
    if (blank) return {};
  }
  std::size_t end = value.find_last_not_of(' ');
  return value.substr(0, end == std::string::npos ? 0 : end + 1);
}

}  // namespace morvane::form
