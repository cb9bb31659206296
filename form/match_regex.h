// SPDX-License-Identifier: MIT
// A --match expression: an extended regular expression (as grep -E reads
// it), compiled by the system's own regular expressions.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace morvane::form {

// A compiled --match expression, freed with it. What it holds is the back
// end's (posix/match_regex.cpp, windows/match_regex.cpp).
struct Regex {
  struct Compiled;
  std::unique_ptr<Compiled> compiled;
  Regex();
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;
  ~Regex();
};

// Compiles `pattern`; empty on success, else the system's reason.
std::string CompileRegex(const std::string& pattern, Regex& out);

// Whether `text` matches anywhere, as grep -E finds it (anchor with ^ and $
// for the whole text).
bool RegexMatches(const Regex& regex, std::string_view text);

}  // namespace morvane::form
