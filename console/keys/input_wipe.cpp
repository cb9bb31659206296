// SPDX-License-Identifier: MIT
// The one wipe the console's input buffers use (input_wipe.h).
#include "console/keys/input_wipe.h"

#include <string.h>

namespace morvane::detail {

void WipeBytes(void* data, std::size_t size) {
  if (size == 0) return;
#if MORVANE_HAVE_EXPLICIT_BZERO
  explicit_bzero(data, size);
#else
  // Stores through a volatile pointer are never left out as dead.
  volatile unsigned char* bytes = static_cast<volatile unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = 0;
#endif
}

}  // namespace morvane::detail
