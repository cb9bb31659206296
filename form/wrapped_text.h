// SPDX-License-Identifier: MIT
// Texts broken into rows of the page: the --text paragraph and the
// messages that are longer than the message line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvane::form {

// `text` broken into rows of at most `width` cells: at the blanks between
// words (a word wider than a row is cut where the row ends), at each
// newline and at each "\n" (a backslash and an n, as a shell script writes
// it). An empty text gives no rows.
std::vector<std::string> WrapParagraph(std::string_view text, bool utf8, int width);

// A message made safe to show (see MessageLine) and broken into at most
// `rows` rows of `width` cells; a message that needs more ends its last row
// with an ellipsis ("…", or "..." where the texts are ASCII).
std::vector<std::string> WrapMessage(std::string_view text, bool utf8, int width, int rows);

}  // namespace morvane::form
