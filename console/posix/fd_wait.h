// SPDX-License-Identifier: MIT
// Waiting until descriptors can be read or written, the one way the back
// end waits: select(), which every POSIX system answers for terminal
// devices (macOS's poll() reports POLLNVAL for them, so a terminal would
// look lost there), and poll() only for a descriptor past FD_SETSIZE, which
// select() cannot hold.
#pragma once

namespace morvane::detail {

struct WaitedFd {
  int fd = -1;            // below 0: left out
  bool forWrite = false;  // else for reading
  bool ready = false;     // set by WaitForDescriptors
};

// At most this many descriptors in one wait.
constexpr int kMaxWaitedFds = 4;

// Waits until at least one of the `count` descriptors is ready or
// `timeoutMs` milliseconds pass (below 0: no limit). Returns how many are
// ready, 0 when the time ran out, -1 with errno set (EINTR: a signal came;
// EBADF: one is not open). Readable includes the end of file and a hang-up,
// which the read after it tells apart. Async-signal-safe.
int WaitForDescriptors(WaitedFd* fds, int count, int timeoutMs);

// The same for one descriptor.
int WaitForDescriptor(int fd, bool forWrite, int timeoutMs);

}  // namespace morvane::detail
