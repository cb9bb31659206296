// SPDX-License-Identifier: MIT
// Mouse clicks as key strings of their own (the back end switches the
// terminal's reporting on and off).
#include <morvane/console_types.h>

namespace morvane {

namespace {
constexpr char kClickTag = '\xFF';
}

std::string MouseClickKey(int row, int col) {
  return std::string{'\0', kClickTag, static_cast<char>(row), static_cast<char>(col)};
}

std::optional<MouseClick> ParseMouseClick(std::string_view key) {
  if (key.size() != 4 || key[0] != '\0' || key[1] != kClickTag) return std::nullopt;
  MouseClick click{static_cast<unsigned char>(key[2]), static_cast<unsigned char>(key[3])};
  if (click.row < 1 || click.row > kScreenRows || click.col < 1 || click.col > kScreenCols) {
    return std::nullopt;
  }
  return click;
}

}  // namespace morvane
