// SPDX-License-Identifier: MIT
// Whole reads and writes on a descriptor, through interruptions and short
// counts.
#pragma once

#include <string>
#include <string_view>

namespace morvane::form {

// Writes all of `bytes`; false on an error (a closed pipe, a full disk).
bool WriteAll(int fd, std::string_view bytes);

// Reads to end of file into `out`; false on an error.
bool ReadAll(int fd, std::string& out);

// Whether `fd` is an open descriptor (the back end's: posix/, windows/).
bool DescriptorOpen(int fd);

}  // namespace morvane::form
