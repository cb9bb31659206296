// SPDX-License-Identifier: MIT
// Whether a descriptor is open, on POSIX: fcntl knows it.
#include "file_io.h"

#include <fcntl.h>

namespace morvane::form {

bool DescriptorOpen(int fd) { return fcntl(fd, F_GETFD) >= 0; }

}  // namespace morvane::form
