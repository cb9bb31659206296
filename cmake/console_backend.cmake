# SPDX-License-Identifier: MIT
# Which console back end the library is built with, from what the system
# offers, not from its name: the POSIX one where termios is there, the
# Windows one where the classic console API is (windows.h with
# GetConsoleMode). Sets MORVANE_CONSOLE_BACKEND to "posix" or "windows".
include(CheckIncludeFileCXX)
include(CheckCXXSymbolExists)

check_include_file_cxx(termios.h MORVANE_HAVE_TERMIOS)
if(MORVANE_HAVE_TERMIOS)
  set(MORVANE_CONSOLE_BACKEND posix)
else()
  check_cxx_symbol_exists(GetConsoleMode windows.h MORVANE_HAVE_WINDOWS_CONSOLE)
  if(MORVANE_HAVE_WINDOWS_CONSOLE)
    set(MORVANE_CONSOLE_BACKEND windows)
  else()
    message(FATAL_ERROR "MORVANE needs a terminal to run on: neither termios.h (POSIX) "
                        "nor the Windows console API (windows.h, GetConsoleMode) was found")
  endif()
endif()
message(STATUS "MORVANE console back end: ${MORVANE_CONSOLE_BACKEND}")
