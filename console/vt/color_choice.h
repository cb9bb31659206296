// SPDX-License-Identifier: MIT
// Which colours the console sends, as the environment asks.
#pragma once

#include "console/vt/ansi_codes.h"

namespace morvane::detail {

// MORVANE_COLORS first: "pc" (the PC's own colours as RGB), "palette" (the
// terminal's palette numbers) or "none" (no colour); any other value counts
// as unset. Then NO_COLOR, set and not empty: no colour. Then COLORTERM,
// "truecolor" or "24bit": the PC's own colours. Otherwise palette numbers.
// A null argument is an unset variable.
ColorMode ChooseColorMode(const char* morvaneColors, const char* noColor, const char* colorTerm);

// The same from this process's environment.
ColorMode ColorModeFromEnvironment();

}  // namespace morvane::detail
