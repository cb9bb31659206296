# SPDX-License-Identifier: MIT
# Installing the library for host programs:
#   include/morvane/          console.h, console_types.h, edit_fields.h, version.h, export.h
#   lib/libmorvane.a          the static library; or the shared one,
#   lib/libmorvane.so.0.1.0   with the links libmorvane.so.0 (its soname)
#                             and libmorvane.so (for -lmorvane)
#   lib/cmake/morvane/        find_package(morvane) -> morvane::morvane
#   lib/pkgconfig/morvane.pc  pkg-config --cflags --libs morvane
#   share/doc/morvane/        LICENSE, CHANGELOG.md
# Both package files locate the prefix from where they are installed, so an
# installed tree may be moved or installed with `cmake --install --prefix`.
# Included when MORVANE_INSTALL is on: at top level, or in a parent project
# that asks for it (the parent's install then carries the library along).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(MORVANE_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/morvane
    CACHE STRING "Where the CMake package files of morvane are installed")
set(MORVANE_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig
    CACHE STRING "Where morvane.pc is installed")

install(TARGETS morvane EXPORT morvane-targets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/console/include/morvane/console.h
              ${PROJECT_SOURCE_DIR}/console/include/morvane/console_types.h
              ${PROJECT_SOURCE_DIR}/console/include/morvane/export.h
              ${PROJECT_SOURCE_DIR}/editor/include/morvane/edit_fields.h
              ${PROJECT_BINARY_DIR}/include/morvane/version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/morvane)
# The doc folder is named here rather than taken from CMAKE_INSTALL_DOCDIR,
# which a parent project that included GNUInstallDirs first has set to its
# own folder.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/morvane)

# ---- CMake package --------------------------------------------------------

install(EXPORT morvane-targets NAMESPACE morvane::
        DESTINATION ${MORVANE_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/morvane-config.cmake.in
                              ${PROJECT_BINARY_DIR}/morvane-config.cmake
                              INSTALL_DESTINATION ${MORVANE_INSTALL_CMAKEDIR})
# Before 1.0 a minor release may change the interface.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/morvane-config-version.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/morvane-config.cmake
              ${PROJECT_BINARY_DIR}/morvane-config-version.cmake
              ${CMAKE_CURRENT_LIST_DIR}/Findutf8proc.cmake
        DESTINATION ${MORVANE_INSTALL_CMAKEDIR})

# ---- pkg-config -----------------------------------------------------------

# The prefix as seen from the .pc file's own directory (${pcfiledir}).
if(IS_ABSOLUTE ${MORVANE_INSTALL_PKGCONFIGDIR})
  set(MORVANE_PC_PREFIX ${CMAKE_INSTALL_PREFIX})
else()
  string(REGEX REPLACE "[^/]+" ".." MORVANE_PC_UP ${MORVANE_INSTALL_PKGCONFIGDIR})
  set(MORVANE_PC_PREFIX "\${pcfiledir}/${MORVANE_PC_UP}")
endif()
foreach(dir IN ITEMS LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE ${CMAKE_INSTALL_${dir}})
    set(MORVANE_PC_${dir} ${CMAKE_INSTALL_${dir}})
  else()
    set(MORVANE_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
# A static library needs utf8proc on every host's link line, which plain
# `pkg-config --libs` gives only for Requires; a shared one hides it.
get_target_property(MORVANE_LIBRARY_TYPE morvane TYPE)
if(MORVANE_LIBRARY_TYPE STREQUAL "STATIC_LIBRARY")
  set(MORVANE_PC_REQUIRES_FIELD "Requires")
else()
  set(MORVANE_PC_REQUIRES_FIELD "Requires.private")
endif()
# The system libraries the library links: threads (the input watcher), and
# iconv where it is a library of its own. -pthread where the compiler takes
# it (a C library with its threads built in needs nothing, one without needs
# exactly this), else what FindThreads found. A host of the static library
# needs them on its own link line, so they go in Libs there, as utf8proc
# goes in Requires; the shared library has them already (Libs.private).
set(MORVANE_PC_SYSTEM_LIBS "")
if(MORVANE_LINKER_PTHREAD)
  list(APPEND MORVANE_PC_SYSTEM_LIBS -pthread)
elseif(CMAKE_THREAD_LIBS_INIT)
  list(APPEND MORVANE_PC_SYSTEM_LIBS ${CMAKE_THREAD_LIBS_INIT})
endif()
if(NOT Iconv_IS_BUILT_IN)
  foreach(library IN LISTS Iconv_LIBRARIES)
    get_filename_component(name ${library} NAME_WE)
    string(REGEX REPLACE "^lib" "" name ${name})
    list(APPEND MORVANE_PC_SYSTEM_LIBS -l${name})
  endforeach()
endif()
list(JOIN MORVANE_PC_SYSTEM_LIBS " " MORVANE_PC_SYSTEM_LIBS)
if(MORVANE_LIBRARY_TYPE STREQUAL "STATIC_LIBRARY")
  set(MORVANE_PC_LIBS "Libs: -L\${libdir} -lmorvane ${MORVANE_PC_SYSTEM_LIBS}")
else()
  set(MORVANE_PC_LIBS "Libs: -L\${libdir} -lmorvane\nLibs.private: ${MORVANE_PC_SYSTEM_LIBS}")
endif()
string(STRIP "${MORVANE_PC_LIBS}" MORVANE_PC_LIBS)
configure_file(${CMAKE_CURRENT_LIST_DIR}/morvane.pc.in ${PROJECT_BINARY_DIR}/morvane.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/morvane.pc DESTINATION ${MORVANE_INSTALL_PKGCONFIGDIR})
