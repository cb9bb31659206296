// SPDX-License-Identifier: MIT
// The median of a run of measurements (the mean of the middle two of an
// even count) and its 90th percentile; nothing for none.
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

// The 90th percentile by nearest rank: the least value that at least nine
// in ten of the measurements do not exceed.
template <typename T>
std::optional<double> Percentile90(std::vector<T> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  std::size_t rank = (values.size() * 9 + 9) / 10;  // ceil(0.9 n), at least 1
  return static_cast<double>(values[rank - 1]);
}

}  // namespace morvane::bench
