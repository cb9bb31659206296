// SPDX-License-Identifier: MIT
// The one wipe the console's input buffers use (input_wipe.h), in the form
// this system's C library offers (cmake/platform_checks.cmake).
#if MORVANE_HAVE_MEMSET_S
#define __STDC_WANT_LIB_EXT1__ 1
#endif
#include "console/keys/input_wipe.h"

#include <string.h>
#if MORVANE_HAVE_EXPLICIT_BZERO
#include <strings.h>
#endif

namespace morvane::detail {

void WipeBytes(void* data, std::size_t size) {
  if (size == 0) return;
#if MORVANE_HAVE_EXPLICIT_BZERO
  explicit_bzero(data, size);
#elif MORVANE_HAVE_MEMSET_S
  memset_s(data, size, 0, size);
#else
  // Stores through a volatile pointer are each kept by the compiler.
  volatile unsigned char* bytes = static_cast<volatile unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = 0;
#endif
}

}  // namespace morvane::detail
