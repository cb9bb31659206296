# SPDX-License-Identifier: MIT
# Cross build for 64-bit Windows with mingw-w64's GCC (Debian: mingw-w64).
# The posix thread model's compiler, since the win32 one lacks std::thread;
# the GCC, C++ and thread runtimes linked in, into programs and a
# libmorvane.dll alike, so that neither needs another DLL beside it. Libraries built for Windows (utf8proc, and libvterm for the tests)
# are looked for under MORVANE_WINDOWS_DEPS, a prefix of their own, and
# never on the build machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MORVANE_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MORVANE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MORVANE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${MORVANE_MINGW_PREFIX}-windres)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

if(NOT MORVANE_WINDOWS_DEPS AND DEFINED ENV{MORVANE_WINDOWS_DEPS})
  set(MORVANE_WINDOWS_DEPS $ENV{MORVANE_WINDOWS_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${MORVANE_MINGW_PREFIX} ${MORVANE_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads the Windows prefix's .pc files only.
if(MORVANE_WINDOWS_DEPS)
  set(ENV{PKG_CONFIG_LIBDIR} ${MORVANE_WINDOWS_DEPS}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
