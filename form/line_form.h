// SPDX-License-Identifier: MIT
// The form as plain prompts, one line per field, for screen readers, serial
// lines and terminals that cannot move the cursor (TERM=dumb): no colours,
// no cursor movement, the terminal's own line editing.
#pragma once

#include "form_def.h"

#include <string>

namespace morvane::form {

// Asks each field in turn on the terminal `ttyFd` (the label, the template
// if any, the starting text in brackets; an empty answer keeps it), the
// --start field first, after the --message if there is one. The same
// rules as the full screen: class, length, template, --match and --check,
// the message and the prompt again on a refusal. Hidden fields are read
// with echo off; read-only fields are shown and not asked. End of input
// (Ctrl-D) cancels.
void RunLineForm(const FormDef& form, int ttyFd, bool utf8, FormResult& result);

// Why `answer` does not fit `field` (empty when it does); `answer` becomes
// the text to keep (upper-cased, the template's fixed characters filled in).
std::string LineAnswerProblem(const FieldDef& field, bool utf8, std::string& answer);

}  // namespace morvane::form
