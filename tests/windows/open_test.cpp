// SPDX-License-Identifier: MIT
// Opening the Windows console on what the host chose: what is no console
// is refused with its reason, touching nothing, and headless mode is as
// before.
#include "tests/windows/console_fixture.h"

#include <fcntl.h>
#include <io.h>

namespace morvane::test {
namespace {

TEST_F(WindowsConsole, WhatIsNoConsoleIsRefusedWithItsReason) {
  std::string error;
  // Under CTest the test's standard output is a pipe.
  DWORD outMode = 0;
  if (!GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &outMode)) {
    EXPECT_FALSE(OpenConsole(&error));
    EXPECT_EQ(error, "standard output is not a console");
  }
  EXPECT_FALSE(OpenConsoleOnPath("NUL", &error));
  EXPECT_EQ(error, "NUL is not a console");
  EXPECT_FALSE(OpenConsoleOnPath("Z:\\nonexistent\\console", &error));
  EXPECT_EQ(error.rfind("cannot open Z:\\nonexistent\\console: ", 0), 0u) << error;
  int nul = _open("NUL", _O_RDWR);
  ASSERT_GE(nul, 0);
  EXPECT_FALSE(OpenConsoleOn(nul, &error));
  EXPECT_EQ(error, "descriptor " + std::to_string(nul) + " is not a console");
  _close(nul);
  EXPECT_FALSE(OpenConsoleOn(-1, &error));
  EXPECT_TRUE(InputLost()) << "without a console input counts as lost";
  DWORD mode = 0;
  GetConsoleMode(input, &mode);
  EXPECT_EQ(mode, modeFound) << "nothing was changed";

  OpenHeadlessConsole();
  FeedKeyBytes("\x1b[C");
  EXPECT_EQ(WaitKey(), ExtendedKey(77));
}

// A descriptor open on the console's input takes the console.
TEST_F(WindowsConsole, ADescriptorOnTheConsolesInputTakesIt) {
  int fd = _open("CONIN$", _O_RDWR);
  ASSERT_GE(fd, 0);
  std::string error;
  ASSERT_TRUE(OpenConsoleOn(fd, &error)) << error;
  Type({'A', 0, L'a'});
  EXPECT_EQ(NextKey(), "a");
  CloseConsole();
  _close(fd);
}

}  // namespace
}  // namespace morvane::test
