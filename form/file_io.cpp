// SPDX-License-Identifier: MIT
// Whole reads and writes on a descriptor, through interruptions and short counts.
#include "file_io.h"

#include <unistd.h>

#include <cerrno>

namespace morvane::form {

// A short write moves `done` forward and the loop sends the rest. Empty input succeeds without
// calling write.
bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // A return of 0 also counts as failure, so the loop cannot spin without progress.
      return false;
    }
  }
  return true;
}

// Appends to `out` without clearing it, and keeps what was already read when it fails.
bool ReadAll(int fd, std::string& out) {
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0) {
      return true;
    } else if (errno != EINTR) {
      return false;
    }
  }
}

}  // namespace morvane::form
