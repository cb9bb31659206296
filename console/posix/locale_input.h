// SPDX-License-Identifier: MIT
// The input table of the locale's 8-bit character set, built with iconv.
#pragma once

#include "console/vt/input_charset.h"

#include <string>

namespace morvane::detail {

// The table for `codeset` (an iconv name such as "ISO-8859-1"); every byte
// 0 for a set iconv does not know.
InputCharset InputCharsetFor(const std::string& codeset);

// The table for the locale's character set, built once; nullptr where the
// terminal types UTF-8 (the same choice as for output: output_charset.h).
const InputCharset* InputCharsetForLocale();

}  // namespace morvane::detail
