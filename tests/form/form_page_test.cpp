// SPDX-License-Identifier: MIT
// morvane-form's page and cross-field rules without a terminal: texts
// broken into rows, the layout with a paragraph and with labels above their
// fields, the new options and keys, and the --same and --form-check rules.
#include "command_line.h"
#include "cross_checks.h"
#include "layout.h"
#include "form_file.h"
#include "validate.h"
#include "wrapped_text.h"

#include "form_test_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvane::form {
namespace {

using Rows = std::vector<std::string>;

// The backslash-n in a case is two typed characters and breaks a line just as a real newline does,
// and two breaks in a row keep a blank row. Blanks between words collapse to one. A word longer
// than the width is cut, and its tail still shares a row: at width 5 the twelve letters leave
// "kl", and "kl xy" fills the row exactly.
TEST(FormWrapping, ParagraphsBreakAtBlanksNewlinesAndBackslashN) {
  struct Case {
    std::string text;
    int width;
    Rows rows;
  } cases[] = {
      {"", 10, {}},
      {"one two three", 9, {"one two", "three"}},
      {"one  two", 20, {"one two"}},
      {"a\\nb\nc", 10, {"a", "b", "c"}},
      {"a\\n\\nb", 10, {"a", "", "b"}},
      {"abcdefghijkl xy", 5, {"abcde", "fghij", "kl xy"}},
      {"\xE6\x9D\xB1\xE4\xBA\xAC\xE6\x9D\xB1", 4, {"\xE6\x9D\xB1\xE4\xBA\xAC", "\xE6\x9D\xB1"}},  // wide: two cells
  };
  for (const Case& c : cases) EXPECT_EQ(WrapParagraph(c.text, true, c.width), c.rows) << c.text;
}

// The ellipsis counts towards the width, so the last row is cut back to make room for it. At width
// 9 the one-cell ellipsis leaves 8 cells of text, while the three ASCII dots leave 6. The escape
// byte becomes a question mark and the harmless characters after it stay.
TEST(FormWrapping, AMessageTakesAtMostItsRowsAndEndsWithAnEllipsis) {
  EXPECT_EQ(WrapMessage("short", true, 10, 3), (Rows{"short"}));
  EXPECT_EQ(WrapMessage("aaaa bbbb cccc", true, 9, 3), (Rows{"aaaa bbbb", "cccc"}));
  EXPECT_EQ(WrapMessage("aaaa bbbb cccc dddd", true, 9, 1), (Rows{"aaaa bbb\xE2\x80\xA6"}));
  EXPECT_EQ(WrapMessage("aaaa bbbb cccc dddd", false, 9, 1), (Rows{"aaaa b..."})) << "ASCII texts";
  EXPECT_EQ(WrapMessage("aaaa bbbb cccc dddd", true, 5, 2), (Rows{"aaaa", "bbbb\xE2\x80\xA6"}))
      << "no blank before the ellipsis";
  EXPECT_EQ(WrapMessage("bad\x1b[2Jbyte", true, 20, 1), (Rows{"bad?[2Jbyte"})) << "made safe";
}

TEST(FormLayout, TheParagraphGoesBeforeTheFields) {
  FormDef form;
  form.title = "T";
  form.text = "one\\ntwo";
  form.fields = {Field("a", 10, "A")};
  Page page;
  std::string error;
  ASSERT_TRUE(LayOut(form, true, page, error)) << error;
  // The title is on row 1 and the paragraph starts on row 3. Two rows of text and a blank one put
  // the first field on row 3 + 2 + 1 = 6.
  EXPECT_EQ(page.row, (std::vector<int>{6})) << "after the paragraph's rows 3-4 and a blank row";
  EXPECT_EQ(page.texts[1].row, 3);
  EXPECT_EQ(page.texts[2].text, "two");
  EXPECT_EQ(page.messageRows, 3);

  // The copies share one name, so the loop numbers them. Laid-out fields may use rows up to 22,
  // and from row 6 that leaves 17, one fewer than the 18 asked for.
  form.fields.assign(18, Field("f", 5, "x"));
  for (std::size_t i = 0; i < form.fields.size(); ++i) form.fields[i].name += std::to_string(i);
  EXPECT_FALSE(LayOut(form, true, page, error));
  EXPECT_NE(error.find("18 fields to lay out; 17 fit on one page under the --text"), std::string::npos) << error;
  // One unbroken word of 21 * 79 = 1659 cells. The paragraph's rows are 78 cells wide, so it needs
  // 22 rows, while rows 3 to 22 offer 20. A width of 79 would give 21 and change the message.
  form.text = std::string(21 * 79, 'x');
  EXPECT_FALSE(LayOut(form, true, page, error));
  EXPECT_EQ(error, "the --text takes 22 rows; 20 fit on the page");
}

TEST(FormLayout, ALabelThatPushesAFieldOffThePageGoesAboveIt) {
  FormDef form;
  // With labels beside the fields, the 20-cell label would put the column at 2 + 20 + 1 = 23, and
  // the 70-cell field would then end at column 92. One such field moves the labels of all laid-out
  // fields above them, which costs a row for each label: fields on rows 4 and 6. The third has no
  // label to place and follows directly on row 7.
  form.fields = {Field("a", 20, "Short"), Field("b", 70, std::string(20, 'L')), Field("c", 80, ""),
                 Field("d", 5, "Placed")};
  form.fields[3].row = 20;
  form.fields[3].col = 40;
  Page page;
  std::string error;
  ASSERT_TRUE(LayOut(form, true, page, error)) << error;
  EXPECT_EQ(page.row, (std::vector<int>{4, 6, 7, 20}));
  EXPECT_EQ(page.col, (std::vector<int>{2, 2, 1, 40})) << "an 80-cell field at column 1";
  auto textAt = [&](int row, int col) {
    for (const PlacedText& t : page.texts) {
      if (t.row == row && t.col == col) return t.text;
    }
    return std::string("(none)");
  };
  EXPECT_EQ(textAt(3, 2), "Short");
  EXPECT_EQ(textAt(5, 2), std::string(20, 'L'));
  EXPECT_EQ(textAt(20, 33), "Placed") << "a placed field keeps its label beside it";

  // Beside its 17-cell label each field would start at column 20 and end at 89, so the labels go
  // above. A field then takes two rows, and rows 3 to 22 hold ten of them.
  form.fields.assign(11, Field("f", 70, "A long label here"));
  for (std::size_t i = 0; i < form.fields.size(); ++i) form.fields[i].name += std::to_string(i);
  EXPECT_FALSE(LayOut(form, true, page, error));
  EXPECT_NE(error.find("11 fields to lay out; 10 fit on one page with each label above its field"),
            std::string::npos)
      << error;
}

// The message line and hint take the terminal's last two rows when those
// hold nothing, and a message the free rows above them, up to three in all.
TEST(FormLayout, TheHintAndMessageRowsFollowWhatIsFree) {
  // The field is on row 3, so only the label decides. With 24 terminal rows and the label on row
  // 23, the message line cannot move up to 23, so the hint stays on 25 and the message on 24. A
  // label on row 22 leaves 23 and 24 free, which gives two message rows.
  struct Case {
    const char* what;
    int terminalRows;
    std::vector<LabelDef> labels;
    int hintRow;
    int messageRows;
  } cases[] = {
      {"a label well above", 24, {{10, 2, "x"}}, 24, 3},
      {"a label on the message line's row", 24, {{23, 2, "x"}}, 25, 1},
      {"a label right above the message", 25, {{23, 2, "x"}}, 25, 1},
      {"a label two rows above the message", 25, {{22, 2, "x"}}, 25, 2},
  };
  for (const Case& c : cases) {
    FormDef form;
    form.fields = {Field("a", 5, "A")};
    form.labels = c.labels;
    Page page;
    std::string error;
    ASSERT_TRUE(LayOut(form, true, page, error, c.terminalRows)) << error;
    EXPECT_EQ(page.texts.back().row, c.hintRow) << c.what;
    EXPECT_EQ(page.messageRow, c.hintRow - 1) << c.what;
    EXPECT_EQ(page.messageRows, c.messageRows) << c.what;
  }
}

TEST(FormOptions, TextHelpSameAndFormCheck) {
  FormDef form;
  std::string error;
  ASSERT_TRUE(Parse({"--field", "pw", "8", "P", "--field", "pw2", "8", "Q", "--help", "pw", "Eight or more",
                     "--same", "pw2", "pw", "They differ", "--text", "Hello\\nthere", "--form-check", "true"},
                    form, error))
      << error;
  EXPECT_EQ(form.fields[0].help, "Eight or more");
  EXPECT_EQ(form.fields[1].same->other, "pw");
  EXPECT_EQ(form.fields[1].same->message, "They differ");
  EXPECT_EQ(form.text, "Hello\\nthere");
  EXPECT_EQ(form.formCheck, "true");

  // The same option has two meanings: followed by a name and a text it sets a field's help, as
  // above, and on its own it asks for the usage. The casts are there because the argument array
  // holds non-const pointers.
  std::vector<char*> alone = {const_cast<char*>("morvane-form"), const_cast<char*>("--help")};
  CommandLine cl;
  ASSERT_TRUE(ParseCommandLine(2, alone.data(), cl, error));
  EXPECT_EQ(cl.action, CommandLine::Action::Help) << "--help alone is the usage";

  // The assignment inside the call empties the form first, so the checks below see only what the
  // JSON gave. In the raw string the backslash-n is a JSON escape and arrives as a real newline,
  // unlike the command line's, which is kept as two characters.
  ASSERT_TRUE(ParseFormFile(R"({"text": "T\nU", "form_check": "true", "fields": [
      {"name": "a", "length": 5, "label": "A", "help": "H"},
      {"name": "b", "length": 5, "label": "B", "same": {"field": "a", "message": "M"}}]})",
                       form = FormDef{}, error))
      << error;
  EXPECT_EQ(form.text, "T\nU");
  EXPECT_EQ(form.formCheck, "true");
  EXPECT_EQ(form.fields[0].help, "H");
  EXPECT_EQ(form.fields[1].same->other, "a");
  EXPECT_TRUE(ValidateForm(form, true, error)) << "a newline in the paragraph: " << error;
}

// Each case appends its options to the same two valid fields, so the mistake under test is the one
// that gets reported. Where an option lacks an argument it has to come last, or the next word
// would be taken for the missing one.
TEST(FormOptions, MistakesAreNamed) {
  const std::vector<std::string> two = {"--field", "a", "5", "A", "--field", "b", "5", "B"};
  struct Case {
    std::vector<std::string> extra;
    const char* says;
  } cases[] = {
      {{"--same", "b", "c", "M"}, "field \"b\": --same names no field of the form (\"c\")"},
      {{"--same", "b", "b", "M"}, "field \"b\": --same names the field itself"},
      {{"--same", "b", "a", "M", "--readonly", "b"}, "field \"b\": --same is on a read-only field"},
      {{"--same", "b", "a", "M\tN"}, "field \"b\": --same message holds a control character (code 9)"},
      {{"--help", "a", "x\ty"}, "field \"a\": the help holds a control character (code 9)"},
      {{"--help", "c", "x"}, "--help c: there is no field named \"c\""},
      {{"--help", "a"}, "--help needs NAME TEXT"},
      {{"--text", "a\tb"}, "the --text holds a control character (code 9)"},
      {{"--form-check"}, "--form-check needs COMMAND"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = two;
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    FormDef form;
    std::string error;
    EXPECT_FALSE(Parse(args, form, error)) << c.says;
    EXPECT_NE(error.find(c.says), std::string::npos) << "said: " << error;
  }
  FormDef form;
  std::string error;
  EXPECT_FALSE(ParseFormFile(R"({"fields": [{"name": "a", "length": 5, "label": "A", "same": "b"}]})", form, error));
  EXPECT_NE(error.find("field \"a\": key \"same\": must be an object"), std::string::npos) << error;
}

// On leaving, a pair counts once both hold text, from either side; on
// finishing, from the confirming field alone, and a blank differs.
TEST(FormRules, SameOnLeavingAndOnFinishing) {
  FormDef form;
  form.fields = {Field("pw", 8, "P"), Field("pw2", 8, "Q"), Field("other", 8, "O")};
  // The rule is stored on the second field only, yet leaving the first also reports "differ" for
  // abc against abd. On finishing the same pair is reported for the second field and not for the
  // first. The third field has no part in the pair and gets no message even while the other two
  // differ.
  form.fields[1].same = SameRule{"pw", "differ"};
  struct Case {
    std::vector<std::string> values;
    std::size_t field;
    bool finishing;
    const char* says;
  } cases[] = {
      {{"abc", "", ""}, 0, false, ""},      {{"abc", "", ""}, 1, false, ""},
      {{"abc", "abd", ""}, 0, false, "differ"}, {{"abc", "abd", ""}, 1, false, "differ"},
      {{"abc", "abd", ""}, 2, false, ""},   {{"abc", "abc", ""}, 1, false, ""},
      {{"abc", "", ""}, 1, true, "differ"}, {{"", "abc", ""}, 1, true, "differ"},
      {{"abc", "abd", ""}, 0, true, ""},    {{"", "", ""}, 1, true, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameMismatch(form, c.values, c.field, c.finishing), c.says)
        << c.values[0] << "/" << c.values[1] << " field " << c.field << (c.finishing ? " finishing" : " leaving");
  }
}

TEST(FormRules, TheFormChecksFirstLine) {
  FormDef form;
  form.fields = {Field("user", 8, "U"), Field("host", 8, "H")};
  // A name before the colon counts only when the form has a field of that name, and the message
  // then starts after the colon and any blank. With nothing after the colon the field is still
  // found, but the whole line serves as the message. An unknown name leaves the line untouched and
  // names no field.
  struct Case {
    std::string line;
    int field;  // -1: none
    const char* message;
  } cases[] = {
      {"host: No such host", 1, "No such host"},
      {"user:no", 0, "no"},
      {"user:", 0, "user:"},
      {"who: knows", -1, "who: knows"},
      {"plain words", -1, "plain words"},
  };
  for (const Case& c : cases) {
    FormCheckVerdict verdict = ReadFormCheckLine(form, false, c.line);
    EXPECT_EQ(verdict.field ? static_cast<int>(*verdict.field) : -1, c.field) << c.line;
    EXPECT_EQ(verdict.message, c.message) << c.line;
  }
  EXPECT_EQ(AnswersJson(form, {"it's \"me\"", "h\xC3\xA9"}), "{\"user\":\"it's \\\"me\\\"\",\"host\":\"h\xC3\xA9\"}\n");
  // The command reads the answers from its standard input as one line of JSON. It exits 0 when
  // they match, and otherwise prints a line that starts with a field's name and exits 1, so the
  // second run must both fail and point at field 0.
  form.formCheck = "read line; [ \"$line\" = '{\"user\":\"a\",\"host\":\"b\"}' ] || { echo \"user: $line\"; exit 1; }";
  FormCheckVerdict verdict = RunFormCheck(form, {"a", "b"});
  EXPECT_TRUE(verdict.passed) << verdict.message;
  verdict = RunFormCheck(form, {"x", "b"});
  EXPECT_FALSE(verdict.passed);
  EXPECT_EQ(verdict.field, 0u);
}

}  // namespace
}  // namespace morvane::form
