// SPDX-License-Identifier: MIT
// --output FILE: where the answers go when they are written, and only
// then. A file that cannot be written is found before the form is shown;
// a missing one is created (mode 0600) only when the answers are written,
// so a cancel, a timeout or a missing terminal leaves nothing behind; a
// regular file is emptied only then. Anything else (/dev/null, a FIFO, a
// terminal) is written to as it is.
#pragma once

#include <string>
#include <string_view>

namespace morvane::form {

// Before the form: opens an existing `path` for writing (never creating or
// emptying it) into `fd`, or, for a missing one, makes sure its folder
// takes a new file (`fd` stays -1). False with one line in `error`.
bool PrepareOutputFile(const std::string& path, int& fd, std::string& error);

// Writes `answers` to `path` (through `fd`, or a file created now), a
// regular file emptied first, and closes it. False with one line in
// `error`.
bool WriteOutputFile(const std::string& path, int fd, std::string_view answers, std::string& error);

}  // namespace morvane::form
