// SPDX-License-Identifier: MIT
// The one wipe the console's input buffers use (input_wipe.h).
#include "console/keys/input_wipe.h"

#include <string.h>

namespace morvane::detail {

void WipeBytes(void* data, std::size_t size) {
  if (size > 0) explicit_bzero(data, size);
}

}  // namespace morvane::detail
