// SPDX-License-Identifier: MIT
// Checks a whole form before anything is drawn: every mistake a script can
// make is one line and exit status 2, never a surprise on the terminal.
#pragma once

#include "form_def.h"

#include <string>

namespace morvane::form {

// False with one line naming the field (or option) and what is wrong.
// `utf8`: the texts are UTF-8 (else ASCII).
bool ValidateForm(const FormDef& form, bool utf8, std::string& error);

// Puts each template field's starting value in its template's shape where
// it fits one ("01022020" for 99/99/9999 becomes "01/02/2020"), so that the
// editor takes it cell by cell unchanged. ValidateForm refuses the rest.
void ShapeTemplateValues(FormDef& form);

// Whether `name` is a shell variable name: [A-Za-z_][A-Za-z0-9_]*.
bool IsName(const std::string& name);

}  // namespace morvane::form
