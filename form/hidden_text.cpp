// SPDX-License-Identifier: MIT
// Masking a hidden field's text in a check's message before it is shown.
#include "hidden_text.h"

#include <algorithm>

namespace morvane::form {

namespace {

// Runs of this many characters of the secret are never shown.
constexpr std::size_t kLongestShownRun = 3;

// ASCII letters in lower case, every other byte as it is, so that a
// search matches the letters in either case (and a UTF-8 byte never
// matches an ASCII one).
std::string Folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

std::string WithoutSecret(std::string_view message, std::string_view secret) {
  std::string shown(message);
  if (secret.empty()) return shown;
  std::string folded = Folded(message);
  std::string key = Folded(secret);
  for (std::size_t at = folded.find(key); at != std::string::npos; at = folded.find(key, at + key.size())) {
    std::fill_n(shown.begin() + static_cast<std::ptrdiff_t>(at), key.size(), '*');
    std::fill_n(folded.begin() + static_cast<std::ptrdiff_t>(at), key.size(), '*');
  }
  std::size_t run = kLongestShownRun + 1;
  for (std::size_t from = 0; key.size() >= run && from + run <= key.size(); ++from) {
    if (folded.find(std::string_view(key).substr(from, run)) != std::string::npos) return kPlainRefusal;
  }
  return shown;
}

}  // namespace morvane::form
