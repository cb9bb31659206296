// SPDX-License-Identifier: MIT
// Key names: what decoder and editor tests print for a key string.
#include <gtest/gtest.h>

#include <set>

#include "decode_helpers.h"

namespace morvane::detail::test {
namespace {

TEST(KeyNames, Examples) {
  struct NameCase {
    std::string key;
    const char* name;
  };
  const NameCase cases[] = {
      {N(77), "Right"},        {N(103), "Ctrl-F10"},   {N(19), "Alt-R"},     {N(15), "Shift-Tab"},
      {N(96), "Ctrl-F3"},      {N(117), "Ctrl-End"},   {N(148), "Ctrl-Tab"}, {N(163), "Alt-Del"},
      {N(140), "Alt-F12"},     {N(130), "Alt--"},      {N(43), "Alt-\\"},    {N(28), "Alt-Enter"},
      {N(1), "Alt-Esc"},       {N(3), "Ctrl-Space"},   {B(8), "Backspace"},  {B(13), "Enter"},
      {B(27), "Esc"},          {B(4), "Ctrl-D"},       {B(10), "Ctrl-Enter"}, {B('a'), "'a'"},
      {B(200), "code 200"},    {"", "empty"},          {N(200), "extended 200"},
      {"\x1b[A", "bytes 1B 5B 41"},
  };
  for (const NameCase& c : cases) EXPECT_EQ(KeyName(c.key), c.name) << Shown(c.key);
}

// Each scan code the PC keyboard gives has a name of its own.
TEST(KeyNames, ExtendedKeysHaveDistinctNames) {
  std::set<std::string> names;
  int named = 0;
  for (int scan = 1; scan < 256; ++scan) {
    std::string name = KeyName(N(scan));
    if (name.starts_with("extended ")) continue;
    ++named;
    EXPECT_TRUE(names.insert(name).second) << name << " for scan code " << scan;
  }
  // 1, 3, 14-28, 30-41, 43-53, 59-68, 71-73, 75, 77, 79-113, 115-141, 145-148,
  // 151-153, 155, 157, 159-163, 165-166.
  EXPECT_EQ(named, 2 + 15 + 12 + 11 + 10 + 3 + 1 + 1 + 35 + 27 + 4 + 3 + 1 + 1 + 5 + 2);
}

}  // namespace
}  // namespace morvane::detail::test
