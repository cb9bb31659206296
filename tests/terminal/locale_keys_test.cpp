// SPDX-License-Identifier: MIT
// Keys typed in a legacy multibyte locale (Big5) on a real terminal: each
// character is read whole; one the PC text mode cannot hold is refused
// with the bell, and none of its bytes becomes a key.
#include <morvane/console.h>

#include "pty_child.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace morvane {
namespace {

using test::Child;
using test::Finish;
using test::Say;
using test::Start;
using test::WaitForLine;

int ReadTwoKeys(int report) {
  setenv("LC_ALL", "zh_TW.BIG5", 1);  // need not be installed: its name says the set
  if (!OpenConsole()) return 1;
  Say(report, "ready");
  std::string keys = WaitKeyFor(3000);
  keys += WaitKeyFor(500);
  Say(report, "keys " + keys);
  CloseConsole();
  return 0;
}

TEST(LocaleKeys, ABig5CharacterIsRefusedWholeWithTheBellInThePcMode) {
  Child child;
  Start(child, ReadTwoKeys);
  ASSERT_TRUE(WaitForLine(child, "ready")) << child.lines;
  test::TypeToChild(child, "\xb3\x5c" "a");  // 許, whose second byte is '\'
  int status = Finish(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(child.lines, "ready\nkeys a\n");
  EXPECT_NE(child.output.find('\a'), std::string::npos) << "no bell";
}

}  // namespace
}  // namespace morvane
