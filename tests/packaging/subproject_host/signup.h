// SPDX-License-Identifier: MIT
// The host's sign-up form, in a shared library of the host's own.
#pragma once

#include <morvane/edit_fields.h>

#include <string>
#include <string_view>

// A name field and an age field (digits only).
morvane::FieldTable SignupTable();

// Edits `table` headless on the key bytes `keys`; returns how editing ended
// and the texts, on one line.
std::string FillIn(morvane::FieldTable& table, std::string_view keys);
