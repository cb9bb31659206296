# SPDX-License-Identifier: MIT
# What this system's C library, compiler and linker offer, each found by
# trying the feature itself, never by the system's name. The results reach
# the library's and morvane-form's sources as compile definitions through
# the interface target morvane_platform, which is linked privately and seen
# by nothing outside this build; where a check fails the sources take a
# plain POSIX way instead.
include(CheckCXXSourceCompiles)
include(CheckCXXSymbolExists)
include(CheckLinkerFlag)

add_library(morvane_platform INTERFACE)

# A wipe the compiler may not drop as a dead store: explicit_bzero where
# the C library has it, else C11's memset_s, else a loop of volatile stores
# (console/keys/input_wipe.cpp).
check_cxx_symbol_exists(explicit_bzero "string.h;strings.h" MORVANE_HAVE_EXPLICIT_BZERO)
if(NOT MORVANE_HAVE_EXPLICIT_BZERO)
  check_cxx_source_compiles([[
#define __STDC_WANT_LIB_EXT1__ 1
#include <string.h>
int main() {
  char bytes[4] = {1, 2, 3, 4};
  return memset_s(bytes, sizeof bytes, 0, sizeof bytes);
}]] MORVANE_HAVE_MEMSET_S)
endif()

# pipe2 makes a pipe close-on-exec (and non-blocking) in one step; without
# it, pipe and fcntl do the same.
check_cxx_symbol_exists(pipe2 "unistd.h" MORVANE_HAVE_PIPE2)

# newlocale and nl_langinfo_l: declared in <locale.h> and <langinfo.h> by
# POSIX, in <xlocale.h> by some C libraries.
set(morvane_locale_test [[
#include <langinfo.h>
#include <locale.h>
@EXTRA@
int main() {
  locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  const char* codeset = loc ? nl_langinfo_l(CODESET, loc) : "";
  if (loc) freelocale(loc);
  return codeset[0] == 0;
}]])
string(REPLACE "@EXTRA@" "" morvane_source "${morvane_locale_test}")
check_cxx_source_compiles("${morvane_source}" MORVANE_HAVE_LOCALE_T)
if(NOT MORVANE_HAVE_LOCALE_T)
  string(REPLACE "@EXTRA@" "#include <xlocale.h>" morvane_source "${morvane_locale_test}")
  check_cxx_source_compiles("${morvane_source}" MORVANE_HAVE_XLOCALE_H)
endif()

foreach(feature IN ITEMS EXPLICIT_BZERO MEMSET_S PIPE2 LOCALE_T XLOCALE_H)
  if(MORVANE_HAVE_${feature})
    target_compile_definitions(morvane_platform INTERFACE MORVANE_HAVE_${feature}=1)
  endif()
endforeach()

# The input watcher is a thread. -pthread where the compiler takes it: it
# is what POSIX compilers want for threaded code, and what a C library
# that keeps its threads apart (glibc before 2.34, FreeBSD) needs.
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)
check_linker_flag(CXX "-pthread" MORVANE_LINKER_PTHREAD)
# iconv: in the C library, or a library of its own (macOS, GNU libiconv).
find_package(Iconv REQUIRED)

# GNU linker options for the programs, only where the linker takes them:
# unused sections dropped, and the C++ runtime linked in.
check_linker_flag(CXX "-Wl,--gc-sections" MORVANE_LINKER_GC_SECTIONS)
check_linker_flag(CXX "-static-libstdc++" MORVANE_LINKER_STATIC_LIBSTDCXX)
check_linker_flag(CXX "-static-libgcc" MORVANE_LINKER_STATIC_LIBGCC)
set(MORVANE_STATIC_RUNTIME_OPTIONS "")
if(MORVANE_LINKER_STATIC_LIBSTDCXX)
  list(APPEND MORVANE_STATIC_RUNTIME_OPTIONS -static-libstdc++)
endif()
if(MORVANE_LINKER_STATIC_LIBGCC)
  list(APPEND MORVANE_STATIC_RUNTIME_OPTIONS -static-libgcc)
endif()
