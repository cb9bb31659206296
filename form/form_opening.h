// SPDX-License-Identifier: MIT
// Where the form opens: the field of --start, and the order the line mode
// asks the fields in.
#pragma once

#include "form_spec.h"

#include <cstddef>
#include <string>
#include <vector>

namespace morvane::form {

// Why the form's --start cannot be the field it opens in (empty when it
// can): no field of that name, or one that is read-only.
std::string StartFieldProblem(const FormSpec& form);

// The index of the field the form opens in: the --start field's, else 0.
std::size_t StartFieldIndex(const FormSpec& form);

// How many moves to the next field take the cursor from where the editor
// puts it (the first field that is not read-only) to the --start field.
int MovesToStartField(const FormSpec& form);

// The fields in the order the line mode asks them: the --start field
// first, then the others in their order.
std::vector<std::size_t> LineAskingOrder(const FormSpec& form);

}  // namespace morvane::form
