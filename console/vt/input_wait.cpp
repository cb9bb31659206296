// SPDX-License-Identifier: MIT
// The waits that settle what the terminal has begun to send (input_wait.h).
#include "console/vt/input_wait.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace morvane::detail {

int EscDelayMs(const char* escDelay) {
  if (escDelay == nullptr) return kDefaultEscDelayMs;
  const char* end = escDelay + std::strlen(escDelay);
  int value = -1;
  auto [stop, error] = std::from_chars(escDelay, end, value);
  // from_chars stops at the first character that is no digit, so "20ms" yields 20 but leaves stop
  // short of end and gets the default; "0" passes.
  if (error != std::errc{} || stop != end || stop == escDelay || value < 0 ||
      value > kMaxEscDelayMs) {
    return kDefaultEscDelayMs;
  }
  return value;
}

std::optional<std::chrono::milliseconds> SettleAfter(InputWait wait, int escDelayMs) {
  const std::chrono::milliseconds escDelay{escDelayMs};
  switch (wait) {
    case InputWait::None:
      return std::nullopt;
    case InputWait::EscKey:
      return escDelay;
    case InputWait::Sequence:
      return std::max(kSequenceWait, escDelay);
    case InputWait::Paste:
      // With escDelayMs at 3000 a paste waits 3000 ms, not 1000: never less than a lone Esc.
      return std::max(kPasteQuiet, escDelay);
  }
  return std::nullopt;
}

bool SettlesBeforeNewBytes(InputWait wait, int escDelayMs, std::chrono::milliseconds quiet) {
  // The bound is inclusive: at a delay of 15, a quiet of exactly 15 ms settles the Esc.
  return wait == InputWait::EscKey && quiet >= std::chrono::milliseconds(escDelayMs);
}

}  // namespace morvane::detail
