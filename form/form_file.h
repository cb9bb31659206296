// SPDX-License-Identifier: MIT
// The form file (--form): the same form as the command line gives, as JSON.
//
//   {"title": T, "text": T, "timeout": S, "form_check": CMD,
//    "message": M, "start": N,
//    "labels": [{"row": R, "col": C, "text": T}],
//    "fields": [{"name": N, "length": L, "label": T, "value": V,
//                "class": "digits", "upper": true, "hidden": true,
//                "readonly": true, "template": P, "esc_locked": true, "keep": true,
//                "match": {"regex": E, "message": M}, "check": CMD,
//                "choice": ["Yes", "No"],
//                "help": T, "same": {"field": OTHER, "message": M},
//                "at": [R, C]}]}
//
// Every key but "fields" and a field's "name", "length" and "label" is
// optional; an unknown key is an error, as is a value of the wrong type.
#pragma once

#include "form_def.h"

#include <string>
#include <string_view>

namespace morvane::form {

// Reads `json` into `form` (its title, timeout, labels and fields). False
// with one line naming the field and key at fault.
bool ParseFormFile(std::string_view json, FormDef& form, std::string& error);

}  // namespace morvane::form
