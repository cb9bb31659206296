// SPDX-License-Identifier: MIT
// Readable names for PC key strings ("Ctrl-F10", "Right", "'a'"), for test
// output and key-code debugging.
#pragma once

#include <string>
#include <string_view>

namespace morvane::detail {

std::string KeyName(std::string_view keyString);

}  // namespace morvane::detail
