// SPDX-License-Identifier: MIT
// The manual set as plain text, as --help shows it where there is no
// man(1): each macro the page uses, and the built-in page itself.
#include "manual_text.h"
#include "usage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace morvane::form {
namespace {

TEST(FormManualText, EachMacroTheManualUses) {
  const std::string page =
      ".\\\" a comment\n"
      ".TH X 1 \"2026\"\n"
      ".SH NAME\n"
      "x \\- one \\fBbold\\fR and \\fIitalic\\fP word, 80\\(mu24\\[u2026]\n"
      ".SH SYNOPSIS\n"
      ".B x\n"
      "[\\fIOPTION\\fR]...\n"
      ".br\n"
      ".B x\n"
      "\\fB\\-\\-form\\fR \\fIFILE\\fR\n"
      ".PP\n"
      ".EX\n"
      "x \\-\\-a \\e\n"
      "    \\-\\-b\n"
      ".EE\n"
      ".TP\n"
      "\\fB\\-\\-value\\fR \\fINAME TEXT\\fR\n"
      "The starting text, which is long enough here to be filled onto a second line of its own.\n"
      ".TP\n"
      ".B 124\n"
      "Timed out.\n"
      ".SH SEE ALSO\n"
      ".BR dialog (1),\n"
      ".BR LC_ALL \", \" LANG\n";
  EXPECT_EQ(ManualAsText(page),
            "NAME\n"
            "       x - one bold and italic word, 80x24...\n"
            "\n"
            "SYNOPSIS\n"
            "       x [OPTION]...\n"
            "       x --form FILE\n"
            "\n"
            "       x --a \\\n"
            "           --b\n"
            "\n"
            "       --value NAME TEXT\n"
            "              The starting text, which is long enough here to be filled onto a\n"
            "              second line of its own.\n"
            "\n"
            "       124\n"
            "              Timed out.\n"
            "\n"
            "SEE ALSO\n"
            "       dialog(1), LC_ALL, LANG\n");
}

// The built-in page is the manual: every option of a form that --help's
// usage names is there.
TEST(FormManualText, TheBuiltInPageHasEveryOption) {
  std::string text = ManualAsText(ManualPage());
  ASSERT_NE(text.find("NAME\n       morvane-form - "), std::string::npos) << text.substr(0, 200);
  std::istringstream usage(UsageText());
  for (std::string word; usage >> word;) {
    if (word.rfind("--", 0) != 0 || word.size() < 3) continue;
    std::string option = word.substr(0, word.find_first_of("=,)|]'\""));
    EXPECT_NE(text.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(text.find('\\' + std::string("f")), std::string::npos) << "a font change left in";
}

}  // namespace
}  // namespace morvane::form
