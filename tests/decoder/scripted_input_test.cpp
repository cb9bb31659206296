// SPDX-License-Identifier: MIT
// Scripted terminal bytes in headless mode: mouse clicks follow
// SetMouseReporting, and what a call leaves unfinished ends with the call.
#include <gtest/gtest.h>

#include "decode_helpers.h"

namespace morvane::detail::test {
namespace {

TEST(ScriptedInput, ClicksOnlyWhileReportingIsOn) {
  const std::string click = Csi("<0;12;7M");
  OpenHeadlessConsole();
  FeedKeyBytes(click + "a");
  EXPECT_EQ(PollKey(), "a") << "reporting is off when the console opens";
  SetMouseReporting(true);
  FeedKeyBytes(click + Csi("<0;12;7m") + "b");
  EXPECT_EQ(PollKey(), MouseClickKey(7, 12));
  EXPECT_EQ(PollKey(), "b");
  SetMouseReporting(false);
  FeedKeyBytes(click + "c");
  EXPECT_EQ(PollKey(), "c");
  SetMouseReporting(true);
  OpenHeadlessConsole();
  FeedKeyBytes(click + "d");
  EXPECT_EQ(PollKey(), "d") << "a fresh console starts with reporting off";
  CloseConsole();
}

TEST(ScriptedInput, AStringCutByTheEndOfACallEndsWithIt) {
  OpenHeadlessConsole();
  FeedKeyBytes(Esc("]0;no end"));
  FeedKeyBytes("x");
  EXPECT_EQ(PollKey(), "x");
  FeedKeyBytes(Csi("M") + " ");
  FeedKeyBytes("yz");
  EXPECT_EQ(PollKey(), "y");
  EXPECT_EQ(PollKey(), "z");
  CloseConsole();
}

}  // namespace
}  // namespace morvane::detail::test
