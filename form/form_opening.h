// SPDX-License-Identifier: MIT
// Where the form opens: the field of --start (the line mode asks it
// first, the full screen moves the cursor there).
#pragma once

#include "form_def.h"

#include <cstddef>
#include <string>

namespace morvane::form {

// Why the form's --start cannot be the field it opens in (empty when it
// can): no field of that name, or one that is read-only.
std::string StartFieldProblem(const FormDef& form);

// The index of the field the form opens in: the --start field's, else 0.
std::size_t StartFieldIndex(const FormDef& form);

// How many moves to the next field take the cursor from where the editor
// puts it (the first field that is not read-only) to the --start field.
int MovesToStartField(const FormDef& form);

}  // namespace morvane::form
