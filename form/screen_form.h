// SPDX-License-Identifier: MIT
// The form on the full screen: the library's editor on the terminal the
// command opened, with the --match and --check rules as its leave check.
#pragma once

#include "form_def.h"
#include "layout.h"

namespace morvane::form {

// Shows the form on the terminal `ttyFd` and edits it. False when the
// console cannot be opened there (`error` says why); the terminal is
// restored and typed-ahead keys discarded before it returns.
bool RunScreenForm(const FormDef& form, const Page& page, int ttyFd, bool utf8, FormResult& result,
                   std::string& error);

}  // namespace morvane::form
