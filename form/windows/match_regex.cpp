// SPDX-License-Identifier: MIT
// --match on Windows, which has no POSIX regular expressions: the C++
// library's, in their POSIX extended grammar (as grep -E reads it), over
// the text's UTF-16 characters, so that "." is one character of a UTF-8
// text as it is in a UTF-8 locale.
#include "match_regex.h"

#include "windows/wide_text.h"

#include <regex>

namespace morvane::form {

struct Regex::Compiled {
  std::wregex regex;
};

Regex::Regex() = default;

Regex::~Regex() = default;

std::string CompileRegex(const std::string& pattern, Regex& out) {
  try {
    auto made = std::make_unique<Regex::Compiled>();
    made->regex = std::wregex(WideFromUtf8(pattern), std::regex::extended | std::regex::nosubs);
    out.compiled = std::move(made);
    return {};
  } catch (const std::regex_error& e) {
    return e.what();
  }
}

bool RegexMatches(const Regex& regex, std::string_view text) {
  return regex.compiled && std::regex_search(WideFromUtf8(text), regex.compiled->regex);
}

}  // namespace morvane::form
