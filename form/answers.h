// SPDX-License-Identifier: MIT
// The answers as a script reads them: sh assignments, JSON, NUL-ended
// items or plain lines.
#pragma once

#include "form_def.h"

#include <string>
#include <string_view>

namespace morvane::form {

// `text` as one POSIX shell word in single quotes ('\'' for each quote):
// eval gives back exactly `text`, whatever it holds.
std::string ShellQuoted(std::string_view text);

// The bytes written for `result` in `form.format`. The values are valid
// in the locale's encoding (the form refuses any other starting text).
std::string FormatAnswers(const FormDef& form, const FormResult& result);

}  // namespace morvane::form
