// SPDX-License-Identifier: MIT
// Where a form opens, without a terminal: --message and --start from the
// command line and the form file, their mistakes, and the moves they make.
#include "form_opening.h"

#include "parse_form.h"
#include "form_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvane::form {
namespace {

TEST(FormOpening, MessageAndStartAreRead) {
  FormDef form;
  std::string error;
  ASSERT_TRUE(ParseForm(
      {"--field", "a", "3", "A", "--field", "b", "3", "B", "--message", "Port 70000 is too big", "--start", "b"}, form,
      error))
      << error;
  EXPECT_EQ(form.message, "Port 70000 is too big");
  EXPECT_EQ(form.startField, "b");

  FormDef fromFile;
  ASSERT_TRUE(ParseFormFile(R"({"message": "M", "start": "a", "fields": [{"name": "a", "length": 3, "label": "A"}]})",
                       fromFile, error))
      << error;
  EXPECT_EQ(fromFile.message, "M");
  EXPECT_EQ(fromFile.startField, "a");
  EXPECT_FALSE(ParseFormFile(R"({"start": 2, "fields": []})", fromFile, error));
  EXPECT_EQ(error, "form file: key \"start\": must be a string");
}

TEST(FormOpening, MistakesAreNamed) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--field", "a", "3", "x", "--start"}, "--start needs NAME"},
      {{"--field", "a", "3", "x", "--message"}, "--message needs TEXT"},
      {{"--field", "a", "3", "x", "--start", "b"}, "--start b: there is no field named \"b\""},
      {{"--field", "a", "3", "x", "--readonly", "a", "--start", "a"}, "--start a: the field is read-only"},
      {{"--field", "a", "3", "x", "--message", "two\nlines"}, "the --message text holds a control character"},
  };
  for (const Case& c : cases) {
    FormDef form;
    std::string error;
    EXPECT_FALSE(ParseForm(c.args, form, error)) << c.says;
    EXPECT_NE(error.find(c.says), std::string::npos) << "said: " << error;
  }
}

// The editor opens in the first field that is not read-only and passes
// read-only ones by: one move for each other field before the start.
TEST(FormOpening, MovesLeadToTheStartField) {
  FormDef form;
  for (const char* name : {"r", "a", "s", "b", "c"}) {
    FieldDef f;
    f.name = name;
    f.readOnly = name[0] == 'r' || name[0] == 's';
    form.fields.push_back(f);
  }
  struct Case {
    const char* start;
    int moves;
  } cases[] = {{"", 0}, {"a", 0}, {"b", 1}, {"c", 2}};
  for (const Case& c : cases) {
    form.startField = c.start;
    EXPECT_EQ(MovesToStartField(form), c.moves) << c.start;
  }
}

}  // namespace
}  // namespace morvane::form
