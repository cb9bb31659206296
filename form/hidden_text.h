// SPDX-License-Identifier: MIT
// Keeping a hidden field's text out of what the form shows: a check's
// message may quote the text it was given (`id: 'Qz7kXw3pLm': no such
// user`), whole, quoted or in parts.
#pragma once

#include <string>
#include <string_view>

namespace morvane::form {

// What is shown instead of a message that still holds part of the text.
inline constexpr char kPlainRefusal[] = "the check refused the value";

// `message` with every occurrence of `secret` (ASCII letters matched in
// either case) written as '*', one per character. If what is left still
// holds any 4 of the secret's characters in a row (a copy split in parts
// or changed around them), the plain refusal instead. A secret shorter
// than that is only masked wherever it occurs whole.
std::string WithoutSecret(std::string_view message, std::string_view secret);

}  // namespace morvane::form
