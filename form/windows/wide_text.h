// SPDX-License-Identifier: MIT
// UTF-8, as the form keeps its texts, to and from the UTF-16 of Windows'
// own calls.
#pragma once

#include <string>
#include <string_view>

namespace morvane::form {

// `text` as UTF-16; a byte that is not UTF-8 becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view text);

// `text` as UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

}  // namespace morvane::form
