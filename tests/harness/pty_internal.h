// SPDX-License-Identifier: MIT
// Pieces of the harness shared between its files.
#pragma once

#include "vterm_harness.h"

#include <cstddef>

namespace morvane::harness::detail {

// Creates the libvterm terminal for `pty` (its size, UTF-8, callbacks).
void AttachTerminal(Pty& pty);
void DetachTerminal(Pty& pty);
// Feeds program output to the terminal; replies are queued in toProgram.
void FeedTerminal(Pty& pty, const char* bytes, std::size_t length);

}  // namespace morvane::harness::detail
