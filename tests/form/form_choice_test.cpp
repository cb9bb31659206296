// SPDX-License-Identifier: MIT
// Choice fields without a terminal: --choice and "choice" read, the field
// shaped to its options, the mistakes named, and the line mode's answers.
#include "choice_fields.h"
#include "parse_form.h"
#include "form_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvane::form {
namespace {

// The choices decide the length, whatever was declared: "ok" grows from 1 to 5 for "Later", and
// "town" shrinks from 9 to 4, as "Łódź" takes four single cells and "東京" two double ones.
TEST(FormChoice, AFieldIsAsWideAsItsLongestChoiceAndStartsOnOne) {
  FormDef form;
  std::string error;
  ASSERT_TRUE(ParseForm({"--field", "ok", "1", "Go on?", "--choice", "ok", "Yes|No|Later", "--field", "town", "9",
                         "Town", "--choice", "town", "Łódź|東京", "--value", "town", "東京"},
                        form, error))
      << error;
  EXPECT_EQ(form.fields[0].choices, (std::vector<std::string>{"Yes", "No", "Later"}));
  EXPECT_EQ(form.fields[0].length, 5);
  EXPECT_EQ(form.fields[0].value, "Yes") << "no --value: the first choice";
  EXPECT_EQ(form.fields[1].length, 4) << "cells, a wide character two";
  EXPECT_EQ(form.fields[1].value, "東京");

  FormDef fromFile;
  ASSERT_TRUE(
      ParseFormFile(R"({"fields": [{"name": "a", "length": 1, "label": "A", "choice": ["on", "off"]}]})", fromFile, error))
      << error;
  EXPECT_EQ(fromFile.fields[0].choices, (std::vector<std::string>{"on", "off"}));
  // In a file the choices must be a list of strings with at least one entry; the bar-separated
  // form belongs to the command line alone. Each refusal has to name both the field and the key.
  for (const char* bad : {R"({"fields": [{"name": "a", "length": 1, "label": "A", "choice": []}]})",
                          R"({"fields": [{"name": "a", "length": 1, "label": "A", "choice": "on|off"}]})",
                          R"({"fields": [{"name": "a", "length": 1, "label": "A", "choice": [1]}]})"}) {
    EXPECT_FALSE(ParseFormFile(bad, fromFile, error)) << bad;
    EXPECT_NE(error.find("field \"a\": key \"choice\""), std::string::npos) << error;
  }
}

TEST(FormChoice, MistakesAreNamed) {
  // Each `extra` follows a field that is valid by itself, so the mistake lies in the choices or in
  // what is combined with them. A choice of blanks counts as empty, and a starting value must
  // match in case too: "yes" is not "Yes", though the line mode would take it as an answer.
  struct Case {
    std::vector<std::string> extra;
    const char* says;
  } cases[] = {
      {{"--choice", "a", "Yes||No"}, "field \"a\": a choice is empty"},
      {{"--choice", "a", "Yes| "}, "a choice is empty"},
      {{"--choice", "a", "Yes|No", "--value", "a", "yes"}, "the value \"yes\" is none of the choices Yes|No"},
      {{"--choice", "a", "Yes|No\t"}, "the choice \"No\t\" holds a control character"},
      {{"--choice", "a", std::string(81, 'x')}, "is wider than the page"},
      {{"--choice", "a", "Yes|No", "--hidden", "a"}, "a choice field cannot be hidden or have a template"},
      {{"--choice", "a", "Yes|No", "--template", "a", "AAA"}, "a choice field cannot be hidden or have a template"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--field", "a", "3", "A"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    FormDef form;
    std::string error;
    EXPECT_FALSE(ParseForm(args, form, error)) << c.says;
    // Looks for a part of the message, as several cases give only the words that matter.
    EXPECT_NE(error.find(c.says), std::string::npos) << "said: " << error;
  }
}

// The line mode takes an option whole or the start of exactly one, in
// either case, and answers with the option as spelled.
TEST(FormChoice, LineAnswersNameAChoice) {
  FieldDef f;
  // "No" and "Never" share their first letter, so "n" fits two options and is refused, while "no"
  // and "NEV" each fit one. "Yes please" is refused because it runs on past the option.
  f.choices = {"Yes", "No", "Never"};
  struct Case {
    const char* typed;
    const char* chosen;  // nullptr: refused
  } cases[] = {{"No", "No"},   {"no", "No"},   {"y", "Yes"},           {"NEV", "Never"},
               {"n", nullptr}, {"x", nullptr}, {"Yes please", nullptr}};
  for (const Case& c : cases) {
    std::string answer = c.typed;
    // `answer` goes in as typed and is rewritten when accepted, "NEV" becoming "Never"; an empty
    // return value means accepted. After a refusal only the message is checked, not what `answer`
    // then holds.
    std::string problem = ChoiceAnswerProblem(f, answer);
    if (c.chosen) {
      EXPECT_EQ(problem, "") << c.typed;
      EXPECT_EQ(answer, c.chosen) << c.typed;
    } else {
      EXPECT_EQ(problem, "Choose one of Yes|No|Never.") << c.typed;
    }
  }
}

}  // namespace
}  // namespace morvane::form
