// SPDX-License-Identifier: MIT
// OpenNonBlockingPipe (pipe.h): pipe2 where the C library has it (one step,
// so that a fork in another thread never catches the ends unmarked), pipe
// and fcntl where it has not (cmake/platform_checks.cmake).
#include "console/posix/pipe.h"

#include <fcntl.h>
#include <unistd.h>

namespace morvane::detail {

bool OpenNonBlockingPipe(int fds[2]) {
#if MORVANE_HAVE_PIPE2
  return pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0;
#else
  if (pipe(fds) != 0) return false;
  for (int i = 0; i < 2; ++i) {
    int fdFlags = fcntl(fds[i], F_GETFD);
    int statusFlags = fcntl(fds[i], F_GETFL);
    if (fdFlags == -1 || statusFlags == -1 || fcntl(fds[i], F_SETFD, fdFlags | FD_CLOEXEC) == -1 ||
        fcntl(fds[i], F_SETFL, statusFlags | O_NONBLOCK) == -1) {
      close(fds[0]);
      close(fds[1]);
      return false;
    }
  }
  return true;
#endif
}

}  // namespace morvane::detail
