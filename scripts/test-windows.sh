#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds the library, the demo and the tests for Windows with
# mingw-w64 and runs the tests under wine, each on a console of its own.
# First makes sure what that needs is here (scripts/install-missing.sh:
# installed with apt-get where missing): Debian's mingw-w64 and wine, the
# GoogleTest sources (libgtest-dev), CMake, pkg-config and python3 (the
# wrapper that gives each test a pty, so that wine gives it a console).
# scripts/windows-deps.sh then builds utf8proc, libvterm and GoogleTest for
# Windows, once, into build-windows-deps/.
# Last, the Windows demo's whole session and morvane-form under wine, driven
# on a pty by the end-to-end harness, which is built natively for them (in
# build-windows-e2e/, with what scripts/test.sh needs).
# Usage: scripts/test-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-missing.sh mingw-w64 wine wine64 libgtest-dev cmake pkg-config python3 \
  g++ libvterm-dev libutf8proc-dev nlohmann-json3-dev
bash scripts/windows-deps.sh build-windows-deps

cmake --preset windows
# The same settings as the preset's, for wine's own start-up here.
export WINEPREFIX="$PWD/build-windows/wine" WINEDEBUG=-all LANG=C.UTF-8
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
  wineboot -i >/dev/null 2>&1
fi
# One wine server for the whole run: a program then starts in about 0.05 s
# rather than 2.5. Its output goes nowhere, so that no pipe is held open.
# A server left from wineboot or an earlier run ends first.
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
wineserver -p </dev/null >/dev/null 2>&1
# wine's background processes start with the first program: here, with
# their output nowhere too.
wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

# Building lists each test program's tests, under wine too.
cmake --build --preset windows
ctest --preset windows

cmake -S . -B build-windows-e2e -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_BUILD_TESTS=ON \
  -DMORVANE_WINDOWS_DEMO="$PWD/build-windows/bin/morvane-demo.exe" \
  -DMORVANE_WINDOWS_FORM="$PWD/build-windows/bin/morvane-form.exe" >/dev/null
cmake --build build-windows-e2e --target wine_demo_e2e_test wine_form_e2e_test -j 8
ctest --test-dir build-windows-e2e -R '^Wine(Demo|Form)' --output-on-failure
