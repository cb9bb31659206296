// SPDX-License-Identifier: MIT
// The pieces of morvane-form without a terminal: the command line, the
// form file, the checks made before anything is drawn, the layout, the
// answers' formats and the line mode's rules for an answer.
#include "answers.h"
#include "command_line.h"
#include "hidden_text.h"
#include "layout.h"
#include "line_form.h"
#include "form_file.h"
#include "validate.h"

#include "form_test_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace morvane::form {
namespace {

TEST(FormCommandLine, FieldsAndTheOptionsThatNameThem) {
  // The variable must be set before parsing, because --value-env is resolved while the command
  // line is read. The last argument replaces a value left in the environment.
  setenv("MORVANE_TEST_SECRET", "4321", 1);
  FormDef form;
  std::string error;
  ASSERT_TRUE(Parse({"--hidden", "pin", "--field", "name", "20", "Name", "--field", "pin", "4", "PIN",
                     "--value", "name", "Ada", "--value-env", "pin", "MORVANE_TEST_SECRET", "--class", "pin",
                     "digits", "--upper", "name", "--template", "pin", "9999", "--match", "name", "^A", "A first",
                     "--check", "name", "true", "--at", "pin", "10", "30", "--esc-locked", "pin", "--readonly",
                     "name", "--title", "T", "--label", "20", "3", "note", "--timeout", "1.5", "--format", "json",
                     "--prefix", "f_", "--print-on-cancel", "--line"},
                    form, error))
      << error;
  ASSERT_EQ(form.fields.size(), 2u);
  const FieldDef& name = form.fields[0];
  const FieldDef& pin = form.fields[1];
  // The field also has --upper, so this shows that parsing leaves a starting value in the case it
  // was given.
  EXPECT_EQ(name.value, "Ada");
  EXPECT_TRUE(name.upper && name.readOnly);
  EXPECT_EQ(name.match->regex, "^A");
  EXPECT_EQ(name.check, "true");
  EXPECT_EQ(pin.value, "4321") << "from the environment";
  EXPECT_TRUE(pin.hidden && pin.escLocked) << "an option before its field applies too";
  EXPECT_EQ(pin.inputClass, FieldClass::Digits);
  EXPECT_EQ(pin.pattern, "9999");
  EXPECT_EQ(pin.value, "4321") << "already in the template's shape";
  EXPECT_EQ(*pin.row, 10);
  EXPECT_EQ(*pin.col, 30);
  EXPECT_EQ(form.title, "T");
  EXPECT_EQ(form.labels.size(), 1u);
  EXPECT_EQ(form.timeoutSeconds, 1.5);
  EXPECT_EQ(form.format, OutputFormat::Json);
  EXPECT_EQ(form.prefix, "f_");
  EXPECT_TRUE(form.printOnCancel && form.lineMode);
}

// Every mistake is one line naming what is wrong.
TEST(FormCommandLine, MistakesAreNamed) {
  // Each text is a fragment that the error must contain, so it can leave out what the regex
  // library or the rest of the message adds. Two cases lean on the process the tests run in: the
  // variable they name must be unset and descriptor 999 must not be open. "nan" compares false
  // with every number, so the timeout is refused only if the check asks for a value above 0 rather
  // than rejecting those at or below it.
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{}, "no fields"},
      {{"--field", "a"}, "--field needs NAME LENGTH LABEL"},
      {{"--field", "1a", "3", "x"}, "field name \"1a\" is not a name"},
      {{"--field", "a-b", "3", "x"}, "field name \"a-b\" is not a name"},
      {{"--field", "a", "0", "x"}, "the length must be a whole number from 1 to 80"},
      {{"--field", "a", "81", "x"}, "the length must be a whole number from 1 to 80"},
      {{"--field", "a", "3", "x", "--field", "a", "3", "y"}, "field \"a\" is given twice"},
      {{"--field", "a", "3", "x", "--hidden", "b"}, "--hidden b: there is no field named \"b\""},
      {{"--field", "a", "3", "x", "--class", "a", "hex"}, "class must be digits, numeric or any"},
      {{"--field", "a", "3", "x", "--value", "a", "long"}, "the value takes 4 cells; the field has 3"},
      {{"--field", "a", "9", "x", "--value", "a", "one\ttwo"}, "the value holds a control character (code 9)"},
      {{"--field", "a", "9", "x", "--value", "a", "a\nb"}, "the value holds a control character (code 10)"},
      {{"--field", "a", "9", "x", "--value", "a", "\xff"}, "the value holds a byte that is not UTF-8"},
      {{"--field", "a", "9", "x", "--value-env", "a", "MORVANE_NO_SUCH_VARIABLE"}, "is not set"},
      {{"--field", "a", "9", "x", "--match", "a", "(", "m"}, "the --match expression is not valid"},
      {{"--field", "a", "9", "x", "--template", "a", "XX", "--value", "a", "\xc3\xa9"}, "must be ASCII"},
      {{"--field", "a", "3", "x", "--template", "a", "9999"}, "the template is longer than the field"},
      {{"--field", "d", "10", "x", "--template", "d", "99/99/9999", "--value", "d", "1/2/2020"},
       "field \"d\": the value does not fit the template 99/99/9999"},
      {{"--field", "d", "10", "x", "--template", "d", "99/99/9999", "--value", "d", "0102202X"},
       "the value does not fit the template"},
      {{"--field", "a", "3", "x", "--at", "a", "26", "1"}, "--at needs a row 1-25"},
      {{"--field", "a", "3", "x", "--timeout", "0"}, "--timeout needs a number of seconds above 0"},
      {{"--field", "a", "3", "x", "--timeout", "nan"}, "--timeout needs a number of seconds above 0"},
      {{"--field", "a", "3", "x", "--format", "xml"}, "--format must be sh, json, nul or lines"},
      {{"--field", "a", "3", "x", "--prefix", "my-"}, "--prefix \"my-\" must itself be a name"},
      {{"--field", "a", "3", "x", "--output-fd", "999"}, "--output-fd 999: no such open descriptor"},
      {{"--field", "a", "3", "x", "--bogus"}, "unknown option \"--bogus\""},
  };
  for (const Case& c : cases) {
    FormDef form;
    std::string error;
    EXPECT_FALSE(Parse(c.args, form, error)) << c.says;
    EXPECT_NE(error.find(c.says), std::string::npos) << "said: " << error;
    // This matters most for the value that itself holds a newline: the error gives the character's
    // code, 10, instead of copying it.
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
  }
}

TEST(FormFileReading, EveryKeyIsRead) {
  FormDef form;
  std::string error;
  // The value "v" fits neither the numeric class nor the template 99-99, and reading still
  // succeeds. ParseFormFile alone does not judge whether a starting value suits its field.
  ASSERT_TRUE(ParseFormFile(R"({"title": "T", "timeout": 2, "labels": [{"row": 20, "col": 3, "text": "note"}],
      "fields": [{"name": "a", "length": 10, "label": "A", "value": "v", "class": "numeric", "upper": true,
                  "hidden": true, "readonly": false, "template": "99-99", "esc_locked": true,
                  "match": {"regex": "^1", "message": "one"}, "check": "true", "at": [5, 20]},
                 {"name": "b", "length": 3, "label": "B"}]})",
                       form, error))
      << error;
  ASSERT_EQ(form.fields.size(), 2u);
  const FieldDef& a = form.fields[0];
  EXPECT_EQ(form.title, "T");
  EXPECT_EQ(form.timeoutSeconds, 2);
  EXPECT_EQ(form.labels[0].text, "note");
  EXPECT_EQ(a.inputClass, FieldClass::Numeric);
  EXPECT_TRUE(a.upper && a.hidden && !a.readOnly && a.escLocked);
  EXPECT_EQ(a.pattern, "99-99");
  EXPECT_EQ(a.match->message, "one");
  EXPECT_EQ(a.check, "true");
  EXPECT_EQ(*a.row, 5);
  EXPECT_EQ(*a.col, 20);
  // The second field gives only the three required keys, so this checks the default and also that
  // the first field's settings do not carry over.
  EXPECT_FALSE(form.fields[1].hidden);
}

TEST(FormFileReading, ErrorsNameTheFieldAndTheKey) {
  // Misspelt keys are refused instead of ignored, and an entry without a usable name is named by
  // its position, counted from 1. In the case with the escapes, JSON decoding turns them into a
  // real escape byte and a real newline. The error must write both back in visible form, or it
  // would break the one-line check below and send control bytes to the terminal.
  struct Case {
    const char* json;
    const char* says;
  } cases[] = {
      {"[]", "form file: must be a JSON object"},
      {"{", "form file is not valid JSON"},
      {R"({"fields": [], "colour": 1})", "form file: unknown key \"colour\""},
      {R"({"title": "x"})", "form file: key \"fields\" is missing"},
      {R"({"fields": [{"name": "a", "length": 3, "label": "A", "lenght": 4}]})",
       "field \"a\": unknown key \"lenght\""},
      {R"({"fields": [{"name": "a", "label": "A"}]})", "field \"a\": key \"length\" is missing"},
      {R"({"fields": [{"name": "a", "length": "3", "label": "A"}]})",
       "field \"a\": key \"length\": must be a whole number from 1 to 80"},
      {R"({"fields": [{"name": "a", "length": 3, "label": "A", "hidden": 1}]})",
       "field \"a\": key \"hidden\": must be true or false"},
      {R"({"fields": [{"name": "a", "length": 3, "label": "A", "match": {"regex": "x"}}]})",
       "field \"a\": key \"match\": needs \"regex\" and \"message\""},
      {R"({"fields": [{"name": "a", "length": 3, "label": "A", "match": {"regex": "x", "message": "m", "flags": 1}}]})",
       "field \"a\": key \"match\": unknown key \"flags\""},
      {R"({"fields": [{"name": "a", "length": 3, "label": "A", "at": [1]}]})",
       "field \"a\": key \"at\": must be [row, column]"},
      {R"({"fields": [{"name": "a", "length": 3, "label": "A", "class": "hex"}]})",
       "field \"a\": key \"class\": must be"},
      {R"({"fields": [7]})", "field 1: must be an object"},
      {"{\"fields\": [{\"name\": \"a\\u001b[2J\", \"length\": 3, \"label\": \"A\", \"hid\\nden\": 1}]}",
       "field \"a\\x1b[2J\": unknown key \"hid\\nden\""},
      {R"({"fields": [], "labels": [{"row": 1, "col": 1}]})", "label 1: key \"text\" is missing"},
  };
  for (const Case& c : cases) {
    FormDef form;
    std::string error;
    EXPECT_FALSE(ParseFormFile(c.json, form, error)) << c.json;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.json << "\nsaid: " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(FormLayout, LabelsRightAlignedLeftOfOneColumnOfFields) {
  FormDef form;
  form.title = "Title";
  // The widest laid-out label, "Postcode", takes columns 2 to 9. With a blank at 10 both fields
  // start at column 11, and "Name" is moved right to column 6 so that it ends at 9 too. The placed
  // field takes no part in that column: its two-cell label ends at 38, one blank before column 40.
  form.fields = {Field("a", 10, "Name"), Field("b", 5, "Postcode"), Field("c", 3, "At")};
  form.fields[2].row = 20;
  form.fields[2].col = 40;
  Page page;
  std::string error;
  ASSERT_TRUE(LayOut(form, true, page, error)) << error;
  EXPECT_EQ(page.row, (std::vector<int>{3, 4, 20}));
  EXPECT_EQ(page.col, (std::vector<int>{11, 11, 40}));
  auto textAt = [&](int row, int col) {
    for (const PlacedText& t : page.texts) {
      if (t.row == row && t.col == col) return t.text;
    }
    return std::string("(none)");
  };
  // Five cells on an 80-cell row leave 75, so 37 go to the left and the title starts at column 38.
  EXPECT_EQ(textAt(1, 38), "Title") << "centred";
  EXPECT_EQ(textAt(3, 6), "Name") << "ends one cell left of the field";
  EXPECT_EQ(textAt(4, 2), "Postcode");
  EXPECT_EQ(textAt(20, 37), "At");
  EXPECT_EQ(textAt(kHintRow, 1), KeyHint(form));
  // size() counts bytes, which is never less than the cells of the hint, so it fits the 80-column
  // row.
  EXPECT_LE(KeyHint(form).size(), 80u);
}

// On a terminal shorter than the page the message line and the key hint
// come up to its last rows, as far as the fields leave room; a field placed
// on those rows keeps them a row further down.
TEST(FormLayout, TheKeyHintIsOnAShorterTerminalsLastRow) {
  struct Case {
    int fields;
    bool placed;
    int terminalRows;
    int hintRow;
  };
  // Three fields end on row 5. A blank row, the message on 7 and the hint on 8 are as far up as
  // they go, even on 5 terminal rows. Fifteen fields end on row 17, which gives 20 in the same
  // way. A terminal taller than the page leaves the hint on 25. The field placed on row 10 allows
  // a message on 11, but on an 11-row terminal the message would need row 10, so the hint stays on
  // 12.
  for (Case c : {Case{3, false, 25, 25}, Case{3, false, 40, 25}, Case{3, false, 24, 24},
                 Case{3, false, 12, 12}, Case{3, false, 5, 8}, Case{15, false, 12, 20},
                 Case{3, true, 12, 12}, Case{3, true, 11, 12}}) {
    FormDef form;
    for (int i = 0; i < c.fields; ++i) form.fields.push_back(Field("f" + std::to_string(i), 5, "x"));
    if (c.placed) {
      form.fields[0].row = 10;
      form.fields[0].col = 40;
    }
    Page page;
    std::string error;
    ASSERT_TRUE(LayOut(form, true, page, error, c.terminalRows)) << error;
    std::string where = std::to_string(c.fields) + " fields on " + std::to_string(c.terminalRows) + " rows";
    // The hint has to be the last text added to the page, since the test finds it with back().
    EXPECT_EQ(page.texts.back().row, c.hintRow) << where;
    EXPECT_EQ(page.texts.back().text, KeyHint(form)) << where;
    EXPECT_EQ(page.messageRow, c.hintRow - 1) << where;
  }
}

// On a terminal that has the message line's row it shows there; on a
// shorter one (whose window of the page may be anywhere that holds the
// cursor) on the refused field's own row, beside the field.
TEST(FormLayout, AMessageOnAShortTerminalShowsOnItsFieldsRow) {
  FormDef form;
  Page page;
  // The page is filled by hand, without LayOut, so that the message row and the fields' columns
  // can be chosen freely. MessageSpotFor reads row and col by field index, so both lists must grow
  // together with the fields.
  page.messageRow = 16;
  struct Placed {
    int col, length;
  };
  for (Placed p : {Placed{7, 20}, Placed{7, 20}, Placed{7, 60}, Placed{43, 30}, Placed{3, 76}}) {
    form.fields.push_back(Field("f" + std::to_string(form.fields.size()), p.length, "L"));
    // The row is worked out from the size of col before this field's column is added, which puts
    // the five fields on rows 3 to 7. Swapping this line with the next would move each of them a
    // row down.
    page.row.push_back(3 + static_cast<int>(page.col.size()));
    page.col.push_back(p.col);
  }
  struct Case {
    const char* what;
    std::size_t field;
    int cells;
    int terminalRows;
    MessageSpot spot;
  };
  // A field at column 7 with 20 cells ends at 26, so a message after it starts at 28 and has 80 -
  // 28 + 1 = 53 cells at most, to which the 70 are cut. The fourth field covers 43 to 72 and
  // leaves only 7 cells after it, so the 30 cells go before it, in columns 12 to 41 with a blank
  // at 42. The 60-cell field has too little room on both sides, and the message covers the row
  // from column 2.
  const Case cases[] = {
      {"a terminal of the page's size", 0, 30, 25, {16, 2, 78, true}},
      {"one just tall enough", 0, 30, 16, {16, 2, 78, true}},
      {"after the field", 0, 30, 10, {3, 28, 30, false}},
      {"cut to the room after it", 1, 70, 10, {4, 28, 53, false}},
      {"over the row: little room on either side", 2, 30, 10, {5, 2, 30, false}},
      {"before the field, where it fits", 3, 30, 10, {6, 12, 30, false}},
      {"over the row: a field of the row's width", 4, 30, 10, {7, 2, 30, false}},
  };
  for (const Case& c : cases) {
    MessageSpot got = MessageSpotFor(form, page, c.field, c.cells, c.terminalRows);
    // ownRow tells the two kinds of spot apart: true for the page's message line, where the full
    // 78 cells are given whatever the message needs, false for the refused field's row.
    EXPECT_EQ(got.ownRow, c.spot.ownRow) << c.what;
    EXPECT_EQ(got.row, c.spot.row) << c.what;
    EXPECT_EQ(got.col, c.spot.col) << c.what;
    EXPECT_EQ(got.cells, c.spot.cells) << c.what;
  }
}

TEST(FormLayout, AFormThatDoesNotFitSaysHowManyFieldsFit) {
  FormDef form;
  // Laid-out fields go on rows 3 to 22, so 20 fit. Taking one away must be enough to make the same
  // form pass.
  for (int i = 0; i < 21; ++i) form.fields.push_back(Field("f" + std::to_string(i), 5, "x"));
  Page page;
  std::string error;
  EXPECT_FALSE(LayOut(form, true, page, error));
  EXPECT_NE(error.find("21 fields to lay out; 20 fit on one page"), std::string::npos) << error;
  form.fields.pop_back();
  EXPECT_TRUE(LayOut(form, true, page, error)) << error;

  form.fields = {Field("a", 10, "A"), Field("b", 5, "B")};
  // The first field is laid out behind its one-cell label, in columns 4 to 13 of row 3. The placed
  // one would cover 8 to 12 of the same row.
  form.fields[1].row = 3;
  form.fields[1].col = 8;
  EXPECT_FALSE(LayOut(form, true, page, error));
  EXPECT_EQ(error, "fields \"a\" and \"b\" overlap on row 3");
  form.fields[1].row = 24;
  EXPECT_FALSE(LayOut(form, true, page, error));
  EXPECT_NE(error.find("rows 24 and 25 hold the message line and the key hint"), std::string::npos) << error;

  form.fields = {Field("wide", 70, "W")};
  form.fields[0].row = 5;
  // The last cell would be at 20 + 70 - 1 = 89.
  form.fields[0].col = 20;
  EXPECT_FALSE(LayOut(form, true, page, error));
  EXPECT_NE(error.find("field \"wide\" (70 cells from column 20) runs past column 80"), std::string::npos)
      << error;
}

TEST(FormAnswers, ShellQuotingSurvivesEveryCharacter) {
  EXPECT_EQ(ShellQuoted(""), "''");
  // Nothing is special to the shell between single quotes except the quote itself. So the text is
  // closed, an escaped quote added and the quotes opened again, while dollar signs, backticks and
  // backslashes in the next case pass unchanged.
  EXPECT_EQ(ShellQuoted("it's"), "'it'\\''s'");
  EXPECT_EQ(ShellQuoted("$(x) `y` \\ \""), "'$(x) `y` \\ \"'");
}

TEST(FormAnswers, EachFormat) {
  FormDef form;
  form.fields = {Field("a", 5, "A"), Field("b", 5, "B")};
  form.prefix = "p_";
  // The values are matched to the fields by position. They mix a single quote, a double quote, a
  // backslash and a two-byte character, so each format has something to escape and something it
  // must leave alone.
  FormResult result{Outcome::Finished, {"x'y", "\xc3\xa9\"\\"}};
  form.format = OutputFormat::Sh;
  EXPECT_EQ(FormatAnswers(form, result), "p_a='x'\\''y'\np_b='\xc3\xa9\"\\'\n");
  form.format = OutputFormat::Json;
  EXPECT_EQ(FormatAnswers(form, result),
            "{\"status\":\"finished\",\"values\":{\"p_a\":\"x'y\",\"p_b\":\"\xc3\xa9\\\"\\\\\"}}\n");
  result.outcome = Outcome::Cancelled;
  EXPECT_NE(FormatAnswers(form, result).find("\"status\":\"cancelled\""), std::string::npos);
  form.format = OutputFormat::Nul;
  // The length is needed because the expected text holds NUL bytes, and without it the string
  // would end at the first one. Each record is 8 bytes, and the ending NUL of the first plus that
  // of the second make 8 + 9 = 17. The outcome is still cancelled here, which shows that
  // formatting keeps the answers and leaves the choice of printing them to the caller.
  EXPECT_EQ(FormatAnswers(form, result), std::string("p_a=x'y\0p_b=\xc3\xa9\"\\\0", 17));
  form.format = OutputFormat::Lines;
  // This format writes neither names nor prefix and escapes nothing, so the reader has to know the
  // order of the fields.
  EXPECT_EQ(FormatAnswers(form, result), "x'y\n\xc3\xa9\"\\\n");
}

TEST(FormValues, TrimmedAsAFinishedField) {
  FieldDef date = Field("d", 10, "Date");
  date.pattern = "99/99/9999";
  EXPECT_EQ(TrimmedValue(date, "  /  /    "), "") << "a blank template is empty";
  // Once a slot is filled the template's own characters stay, so the second slash is kept and only
  // the trailing blanks go.
  EXPECT_EQ(TrimmedValue(date, "01/02/    "), "01/02/");
  FieldDef plain = Field("p", 6, "P");
  // The explicit length keeps the NUL inside the string. It comes out as a blank, and the leading
  // blank survives because only the end is trimmed.
  EXPECT_EQ(TrimmedValue(plain, std::string(" a\0b  ", 6)), " a b");
  EXPECT_EQ(TrimmedValue(plain, "      "), "");
}

TEST(FormValues, TimesRoundUpToWholeMilliseconds) {
  // A ten-millionth of a second is 0.0001 ms, which rounding to nearest would turn into 0.
  // Rounding up also takes 1000.1 ms to 1001.
  EXPECT_EQ(Milliseconds(0.0000001), 1) << "any positive time is a limit";
  EXPECT_EQ(Milliseconds(0.3), 300);
  EXPECT_EQ(Milliseconds(1.0001), 1001);
  EXPECT_EQ(Milliseconds(86400), 86400000);
}

TEST(FormValues, AStartingValueTakesItsTemplatesShape) {
  FormDef form;
  std::string error;
  // Shaping is part of parsing: eight bare digits go into the eight slots and the slashes are
  // supplied between them. A value that already has its slashes must not be filled in a second
  // time.
  ASSERT_TRUE(Parse({"--field", "d", "10", "D", "--template", "d", "99/99/9999", "--value", "d", "01022020",
                     "--field", "e", "10", "E", "--template", "e", "99/99/9999", "--value", "e", "01/02/2020"},
                    form, error))
      << error;
  EXPECT_EQ(form.fields[0].value, "01/02/2020") << "the digits filled into the slots";
  EXPECT_EQ(form.fields[1].value, "01/02/2020") << "already in shape";
}

TEST(FormLineMode, AnswersFollowTheFieldsRules) {
  struct Case {
    const char* what;
    FieldDef field;
    std::string answer;
    std::string kept;  // when taken
    const char* says;  // when refused
  };
  FieldDef digits = Field("n", 4, "N");
  digits.inputClass = FieldClass::Digits;
  FieldDef date = Field("d", 10, "Date");
  date.pattern = "99/99/9999";
  FieldDef upper = Field("u", 6, "U");
  upper.upper = true;
  FieldDef hidden = Field("h", 6, "H");
  hidden.hidden = true;
  // Lengths count characters, not bytes: the hidden answer is 5 characters in 8 bytes and fits a
  // field of 6. In the upper-case answer the sharp s becomes its single capital letter. As "SS" it
  // would make seven characters, one more than the field holds.
  const Case cases[] = {
      {"digits", digits, "1234", "1234", nullptr},
      {"a letter in digits", digits, "12a", "", "Only digits here."},
      {"too long", digits, "12345", "", "At most 4 characters here."},
      {"a date with its slashes", date, "01/02/2020", "01/02/2020", nullptr},
      {"a date's digits alone", date, "01022020", "01/02/2020", nullptr},
      {"a letter in a date", date, "01/0x/2020", "", "does not fit the template 99/99/9999"},
      {"upper case", upper, "stra\xc3\x9f\xc3\xa9", "STRA\xe1\xba\x9e\xc3\x89", nullptr},
      {"a tab", upper, "a\tb", "", "holds a control character (code 9)"},
      {"hidden, beyond ASCII", hidden, "p\xc3\xa4\xe2\x82\xacss", "p\xc3\xa4\xe2\x82\xacss", nullptr},
      {"a template takes ASCII only", date, "\xc3\xa9", "", "Only ASCII characters here."},
  };
  for (const Case& c : cases) {
    // LineAnswerProblem rewrites the answer it is given, for instance adding a date's slashes, so
    // it needs a copy of the constant case. What it leaves behind is compared only for an answer
    // that was taken.
    std::string answer = c.answer;
    std::string problem = LineAnswerProblem(c.field, true, answer);
    if (c.says) {
      EXPECT_NE(problem.find(c.says), std::string::npos) << c.what << ": " << problem;
    } else {
      EXPECT_EQ(problem, "") << c.what;
      EXPECT_EQ(answer, c.kept) << c.what;
    }
  }
}

// A check's message for a hidden field: every copy of the text masked
// (letters in either case); 4 of its characters in a row left anywhere
// give the plain refusal; a text shorter than that is masked only.
TEST(FormHiddenText, ACheckMessageKeepsNoRunOfTheText) {
  // The secret of the first cases has ten characters, and a full copy turns into as many stars.
  // Two quoted halves of five each hold a run of four, so the whole message is replaced, whereas
  // pieces of three, or the text backwards, are let through. The two-character PIN is masked even
  // inside a longer number, so 142 becomes 1 and two stars.
  struct Case {
    const char* message;
    const char* secret;
    const char* shown;
  } cases[] = {
      {"no user 'Qz7kXw3pLm'", "Qz7kXw3pLm", "no user '**********'"},
      {"Qz7kXw3pLm is not Qz7kXw3pLm.", "Qz7kXw3pLm", "********** is not **********."},
      {"QZ7KXW3PLM: unknown", "Qz7kXw3pLm", "**********: unknown"},
      {"no \"Qz7kX\" \"w3pLm\"", "Qz7kXw3pLm", kPlainRefusal},
      {"mlp3wxk7zq", "Qz7kXw3pLm", "mlp3wxk7zq"},
      {"starts Qz7 ends pLm", "Qz7kXw3pLm", "starts Qz7 ends pLm"},
      {"Qz7kXw3pL", "Qz7kXw3pLm", kPlainRefusal},
      {"wrong PIN 42 (try 142)", "42", "wrong PIN ** (try 1**)"},
      {"abc", "abc", "***"},
      {"caf\xc3\xa9 secret1 caf\xc3\xa9", "secret1", "caf\xc3\xa9 ******* caf\xc3\xa9"},
      {"no value", "", "no value"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutSecret(c.message, c.secret), c.shown) << c.message;
}

}  // namespace
}  // namespace morvane::form
