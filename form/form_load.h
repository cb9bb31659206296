// SPDX-License-Identifier: MIT
// The whole form a command line asks for: a form file's form, with the
// command line's fields and options added, and which mode shows it. Each
// platform's main reads the file; what it holds is merged here.
#pragma once

#include "command_line.h"
#include "form_def.h"
#include "layout.h"

#include <string>

namespace morvane::form {

// The form of `cl` alone, or, with `fileText` (the form file --form named,
// as read), that file's form first and the command line's after it. False
// with the reason in `error`.
bool LoadForm(const CommandLine& cl, const std::string* fileText, FormDef& form, std::string& error);

// Makes a loaded form ready to show: templates' and choice fields' values
// shaped, the whole form checked, the mode chosen (`lineMode`) and, for the
// full screen, the page laid out. False with the reason in `error`.
bool PrepareForm(FormDef& form, bool utf8, bool& lineMode, Page& page, std::string& error);

// Whether the form is asked as plain prompts: --line, TERM=dumb, or
// ACCESSIBLE set and not empty.
bool WantsLineMode(const FormDef& form);

}  // namespace morvane::form
