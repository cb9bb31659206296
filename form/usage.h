// SPDX-License-Identifier: MIT
// The text of --help.
#pragma once

#include <string>

namespace morvane::form {

std::string UsageText();

}  // namespace morvane::form
