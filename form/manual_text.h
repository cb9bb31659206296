// SPDX-License-Identifier: MIT
// The manual page (morvane-form.1) as plain text, for --help where there is
// no man(1): the page's source is built into the program (manual_page.cpp,
// made from it by form/CMakeLists.txt) and set as text here.
#pragma once

#include <string>
#include <string_view>

namespace morvane::form {

// The manual page's source, as built in.
std::string_view ManualPage();

// `page`, written with the man macros the manual uses (.SH, .PP, .TP, .B,
// .BR, .EX/.EE, .br, the font escapes and \-, \e, \(mu, \[u2026]), as
// plain ASCII text filled to 79 columns: headings at the margin, text
// indented 7, a .TP's text 14 under its tag.
std::string ManualAsText(std::string_view page);

}  // namespace morvane::form
