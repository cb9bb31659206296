// SPDX-License-Identifier: MIT
// --match with the C library's POSIX regular expressions (regcomp,
// REG_EXTENDED), which match characters of the locale.
#include "match_regex.h"

#include <regex.h>

namespace morvane::form {

struct Regex::Compiled {
  regex_t regex{};
};

Regex::Regex() = default;

Regex::~Regex() {
  if (compiled) regfree(&compiled->regex);
}

std::string CompileRegex(const std::string& pattern, Regex& out) {
  auto made = std::make_unique<Regex::Compiled>();
  int code = regcomp(&made->regex, pattern.c_str(), REG_EXTENDED | REG_NOSUB);
  if (code == 0) {
    out.compiled = std::move(made);
    return {};
  }
  char reason[256];
  regerror(code, &made->regex, reason, sizeof reason);
  return reason;
}

bool RegexMatches(const Regex& regex, std::string_view text) {
  std::string copy(text);  // regexec needs the NUL at the end
  return regex.compiled && regexec(&regex.compiled->regex, copy.c_str(), 0, nullptr, 0) == 0;
}

}  // namespace morvane::form
