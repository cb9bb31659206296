// SPDX-License-Identifier: MIT
// The colour mode from MORVANE_COLORS, NO_COLOR and COLORTERM.
#include "console/vt/color_choice.h"

#include <cstdlib>
#include <string_view>

namespace morvane::detail {

ColorMode ChooseColorMode(const char* morvaneColors, const char* noColor, const char* colorTerm) {
  std::string_view choice = morvaneColors ? morvaneColors : "";
  if (choice == "pc") return ColorMode::Rgb;
  if (choice == "palette") return ColorMode::Palette;
  if (choice == "none") return ColorMode::None;
  // https://no-color.org: any value but the empty string.
  if (noColor && *noColor) return ColorMode::None;
  std::string_view depth = colorTerm ? colorTerm : "";
  if (depth == "truecolor" || depth == "24bit") return ColorMode::Rgb;
  return ColorMode::Palette;
}

ColorMode ColorModeFromEnvironment() {
  return ChooseColorMode(std::getenv("MORVANE_COLORS"), std::getenv("NO_COLOR"),
                         std::getenv("COLORTERM"));
}

}  // namespace morvane::detail
