// SPDX-License-Identifier: MIT
// The program's text mode, as the console's parts read it
// (morvane::SetTextMode sets it).
#pragma once

#include <morvane/console_types.h>

namespace morvane::detail {

extern TextMode textMode;

inline bool Utf8Mode() { return textMode == TextMode::Utf8; }

}  // namespace morvane::detail
