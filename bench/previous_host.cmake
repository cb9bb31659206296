# SPDX-License-Identifier: MIT
# Included into an earlier release's own build by
# scripts/build-previous-demo.sh (as CMAKE_PROJECT_morvane_INCLUDE): adds
# this tree's morvane-busy-host, built on that release's library, so that
# the measuring program's Ctrl-C step can run against it too. The library
# target is defined after this file runs; the link resolves at generation.
add_executable(morvane-busy-host ${CMAKE_CURRENT_LIST_DIR}/busy_host.cpp)
target_link_libraries(morvane-busy-host PRIVATE morvane)
set_target_properties(morvane-busy-host PROPERTIES
  CXX_STANDARD 20
  CXX_STANDARD_REQUIRED ON
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
