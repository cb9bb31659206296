# SPDX-License-Identifier: MIT
# Finds the utf8proc library (Unicode widths, categories and normalisation).
# Defines the imported target utf8proc::utf8proc and utf8proc_FOUND.
# Installed beside morvane's package files so that a host's
# find_package(morvane) finds it the same way.
if(TARGET utf8proc::utf8proc)
  set(utf8proc_FOUND TRUE)
  return()
endif()

find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(PC_UTF8PROC QUIET libutf8proc)
endif()
find_path(utf8proc_INCLUDE_DIR utf8proc.h HINTS ${PC_UTF8PROC_INCLUDE_DIRS})
find_library(utf8proc_LIBRARY NAMES utf8proc utf8proc_static HINTS ${PC_UTF8PROC_LIBRARY_DIRS})

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(utf8proc REQUIRED_VARS utf8proc_LIBRARY utf8proc_INCLUDE_DIR)

if(utf8proc_FOUND)
  add_library(utf8proc::utf8proc UNKNOWN IMPORTED)
  set_target_properties(utf8proc::utf8proc PROPERTIES
    IMPORTED_LOCATION ${utf8proc_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${utf8proc_INCLUDE_DIR})
  # On Windows its header declares the functions imported from a DLL unless
  # told that the library is a static one (libutf8proc.a, not the import
  # library libutf8proc.dll.a; utf8proc_static.lib).
  if(WIN32 AND (utf8proc_LIBRARY MATCHES "utf8proc_static\\.lib$" OR
                (utf8proc_LIBRARY MATCHES "\\.a$" AND NOT utf8proc_LIBRARY MATCHES "\\.dll\\.a$")))
    set_property(TARGET utf8proc::utf8proc APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS UTF8PROC_STATIC)
  endif()
endif()
mark_as_advanced(utf8proc_INCLUDE_DIR utf8proc_LIBRARY)
