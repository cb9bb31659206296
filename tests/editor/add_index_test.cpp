// SPDX-License-Identifier: MIT
// A host indexes the texts by the numbers FieldTable::Add returns. This
// file is compiled with -Wsign-conversion -Werror (see CMakeLists.txt), so
// that such a host builds cleanly with the strictest integer warnings.
#include <morvane/console.h>
#include <morvane/edit_fields.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

TEST(AddIndex, TheNumberAddReturnsIndexesTheTexts) {
  morvane::OpenHeadlessConsole();
  morvane::FieldTable form;
  const std::size_t name = form.Add(4, 20, 10);
  const std::size_t pin = form.Add(6, 20, 4, morvane::DigitsSpace, "12", {.hidden = true});
  form.options[pin].upperCase = false;
  for (char c : std::string("Ann")) morvane::FeedKey(std::string(1, c));
  morvane::FeedKey(morvane::ExtendedKey(103));  // Ctrl-F10
  EXPECT_EQ(morvane::EditFields(form), morvane::EditResult::Finished);
  EXPECT_EQ(form.item[name], "Ann");
  EXPECT_EQ(form.item[pin], "12");
  EXPECT_EQ(form.length[pin], 4);
  morvane::CloseConsole();
}

}  // namespace
