// SPDX-License-Identifier: MIT
// The form a script asks for: its fields, found by name.
#include "form_def.h"

#include <optional>

namespace morvane::form {

bool IsSlot(char c) { return c == '9' || c == 'A' || c == 'X'; }

namespace {

bool SlotTakes(char slot, char c) {
  bool digit = c >= '0' && c <= '9';
  bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  // A blank is a cell not filled in yet, so it fits a digit or letter slot too.
  if (c == ' ') return true;
  if (slot == '9') return digit;
  if (slot == 'A') return letter;
  return true;
}

}  // namespace

std::optional<std::string> InTemplateShape(const std::string& pattern, int length, const std::string& answer) {
  // Cells past the end of the template take anything, as an X slot does.
  auto slotAt = [&](std::size_t i) { return i < pattern.size() ? pattern[i] : 'X'; };
  auto fits = [&](const std::string& text) {
    if (static_cast<int>(text.size()) > length) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      char p = slotAt(i);
      if (IsSlot(p) ? !SlotTakes(p, text[i]) : text[i] != p) return false;
    }
    return true;
  };
  if (fits(answer)) return answer;
  std::string filled;
  std::size_t next = 0;
  // Fixed characters are copied without using up the answer. The loop stops once the answer is
  // used, so "12" for (99) gives "(12", without the closing bracket.
  for (std::size_t i = 0; next < answer.size() && static_cast<int>(i) < length; ++i) {
    char p = slotAt(i);
    filled += IsSlot(p) ? answer[next++] : p;
  }
  // If characters are left over, the field's length ran out first. The second fits refuses those
  // that landed in the wrong kind of slot.
  if (next == answer.size() && fits(filled)) return filled;
  return std::nullopt;
}

std::string TrimmedValue(const FieldDef& field, const std::string& text) {
  std::string value = text;
  for (char& c : value) {
    if (c == '\0') c = ' ';
  }
  if (!field.pattern.empty()) {
    bool blank = true;
    for (std::size_t i = 0; i < value.size(); ++i) {
      // Only slots count: for 99/99/9999 a text of just the two slashes and blanks comes back
      // empty, not as "  /  /".
      bool slot = i >= field.pattern.size() || IsSlot(field.pattern[i]);
      if (slot && value[i] != ' ') blank = false;
    }
    if (blank) return {};
  }
  std::size_t end = value.find_last_not_of(' ');
  return value.substr(0, end == std::string::npos ? 0 : end + 1);
}

}  // namespace morvane::form
