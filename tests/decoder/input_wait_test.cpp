// SPDX-License-Identifier: MIT
// How long the console waits before it settles what has begun: ESCDELAY
// for a lone ESC, longer for a begun sequence, a quiet second for a paste.
#include <gtest/gtest.h>

#include "console/vt/input_wait.h"

namespace morvane::detail {
namespace {

using std::chrono::milliseconds;

TEST(EscDelay, FromTheEnvironmentWithinBounds) {
  struct Case {
    const char* value;
    int ms;
  } cases[] = {
      {nullptr, kDefaultEscDelayMs}, {"", kDefaultEscDelayMs},   {"0", 0},
      {"25", 25},                    {"10000", 10000},           {"10001", kDefaultEscDelayMs},
      {"-5", kDefaultEscDelayMs},    {"abc", kDefaultEscDelayMs}, {"25ms", kDefaultEscDelayMs},
      {" 25", kDefaultEscDelayMs},   {"+25", kDefaultEscDelayMs}, {"99999999999", kDefaultEscDelayMs},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscDelayMs(c.value), c.ms) << "ESCDELAY=" << (c.value ? c.value : "(unset)");
  }
}

TEST(SettleAfter, EachWaitItsOwnTime) {
  EXPECT_EQ(SettleAfter(InputWait::None, 15), std::nullopt);
  EXPECT_EQ(SettleAfter(InputWait::EscKey, 15), milliseconds(15));
  EXPECT_EQ(SettleAfter(InputWait::EscKey, 0), milliseconds(0));
  EXPECT_EQ(SettleAfter(InputWait::Sequence, 15), kSequenceWait);
  EXPECT_EQ(SettleAfter(InputWait::Paste, 15), kPasteQuiet);
  // A longer Esc wait (a slow link) stretches the others too.
  EXPECT_EQ(SettleAfter(InputWait::Sequence, 800), milliseconds(800));
  EXPECT_EQ(SettleAfter(InputWait::Paste, 2000), milliseconds(2000));
}

}  // namespace
}  // namespace morvane::detail
