// SPDX-License-Identifier: MIT
// Whether a descriptor is open, on Windows: the C runtime has a handle for it.
#include "file_io.h"

#include <io.h>

namespace morvane::form {

bool DescriptorOpen(int fd) { return _get_osfhandle(fd) != -1; }

}  // namespace morvane::form
