// SPDX-License-Identifier: MIT
// Choice fields (--choice NAME 'Yes|No', "choice": [...]): a field whose
// text is one of a few options, as wide as the longest of them, stepped
// through on the screen and answered by name in the line mode.
#pragma once

#include "form_def.h"

#include <string>
#include <vector>

namespace morvane::form {

// The options of a --choice argument, split at each '|'.
std::vector<std::string> SplitChoices(const std::string& text);

// Makes each choice field as wide as its longest option (cells), and its
// starting text the first option where none is given.
void ShapeChoiceFields(FormDef& form, bool utf8);

// Empty when the choice field `f` can be shown; otherwise what is wrong
// (an empty or blank option, one wider than the page or not fit to show, a
// starting text that is none of the options, a kind of field that cannot
// be a choice).
std::string ChoiceProblem(const FieldDef& f, bool utf8);

// The options as the line mode's prompt shows them: "Yes|No".
std::string ChoicesShown(const FieldDef& f);

// A line mode answer to choice field `f`: an option typed whole, or the
// start of exactly one, in either case. Empty when it is one, and `answer`
// becomes the option as spelled; otherwise what to say.
std::string ChoiceAnswerProblem(const FieldDef& f, std::string& answer);

}  // namespace morvane::form
