// SPDX-License-Identifier: MIT
// What a text given to the form may hold, and how many cells it takes.
//
// Texts are UTF-8 where the locale's character set is UTF-8 and ASCII
// otherwise. A text given to the form (a starting value, a label, a title)
// may hold no control character (a newline or a tab included) and no line
// or paragraph separator, so that no answer can ever span lines.
#pragma once

#include <string>
#include <string_view>

namespace morvane::form {

// Whether the locale's character set is UTF-8, by its name as the C
// library reads it (LC_ALL, else LC_CTYPE, else LANG; "de_DE.UTF-8",
// "C.utf8"): no locale data is loaded for it. C, POSIX and an unset locale
// are ASCII.
bool LocaleIsUtf8();

// Empty when `text` is fit to show and return; otherwise what is wrong
// with it ("holds a control character (code 9)", ...).
std::string TextProblem(std::string_view text, bool utf8);

// The screen cells `text` takes (a wide character two). Only for texts
// without a problem.
int TextCells(std::string_view text, bool utf8);

// Whether every byte of `text` is ASCII.
bool IsAscii(std::string_view text);

// `text` made safe to show as one message line: controls and bytes that
// are not well-formed become '?', and the text is cut to `cells` cells.
std::string MessageLine(std::string_view text, bool utf8, int cells);

// `text` fit for one line of an error message on a terminal: controls
// (C0, DEL, C1) and bytes that are not well-formed UTF-8 written as
// escapes ("\n", "\x1b"), everything else as it is.
std::string OneLine(std::string_view text);

}  // namespace morvane::form
