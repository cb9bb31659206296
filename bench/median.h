// SPDX-License-Identifier: MIT
// The median of a run of measurements (the mean of the middle two of an
// even count); nothing for none.
#pragma once

#include <algorithm>
#include <optional>
#include <vector>

namespace morvane::bench {

template <typename T>
std::optional<double> Median(std::vector<T> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  std::size_t mid = values.size() / 2;
  if (values.size() % 2 == 1) return static_cast<double>(values[mid]);
  return (static_cast<double>(values[mid - 1]) + static_cast<double>(values[mid])) / 2;
}

}  // namespace morvane::bench
