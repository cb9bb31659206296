// SPDX-License-Identifier: MIT
// Opening the console on a descriptor or path of the host's choosing when
// it is not a terminal: a reason, nothing opened, headless mode unchanged.
#include <morvane/console.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace morvane {
namespace {

TEST(ChosenTerminal, ADescriptorOrPathThatIsNoTerminalIsRefusedWithItsReason) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string error;
  EXPECT_FALSE(OpenConsoleOn(fds[0], &error));
  EXPECT_EQ(error, "descriptor " + std::to_string(fds[0]) + " is not a terminal");
  EXPECT_FALSE(OpenConsoleOn(-1, &error));
  EXPECT_FALSE(OpenConsoleOnPath("/dev/null", &error));
  EXPECT_NE(error.find("not a terminal"), std::string::npos) << error;
  EXPECT_FALSE(OpenConsoleOnPath("/nonexistent/tty", &error));
  EXPECT_EQ(error, "cannot open /nonexistent/tty: No such file or directory");
  EXPECT_TRUE(InputLost()) << "without a terminal input counts as lost";
  close(fds[0]);
  close(fds[1]);
  CloseConsole();
}

TEST(ChosenTerminal, HeadlessModeIsUnchangedAfterARefusal) {
  std::string error;
  EXPECT_FALSE(OpenConsoleOnPath("/dev/null", &error));
  OpenHeadlessConsole();
  FeedKeyBytes("\x1b[C");
  EXPECT_EQ(WaitKey(), ExtendedKey(77));
  WriteText("ok");
  EXPECT_EQ(Screen().RowText(1, 1, 2), "ok");
  CloseConsole();
}

}  // namespace
}  // namespace morvane
