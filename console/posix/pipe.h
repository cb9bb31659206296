// SPDX-License-Identifier: MIT
// The console's wake pipes: both ends non-blocking and closed on exec, so
// that no program the host starts inherits them.
#pragma once

namespace morvane::detail {

// Fills `fds` with the read and write ends; false, with nothing left open,
// when the pipe cannot be made.
bool OpenNonBlockingPipe(int fds[2]);

}  // namespace morvane::detail
