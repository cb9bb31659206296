#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and runs every test. First makes sure what they need is here
# (scripts/install-missing.sh: installed with apt-get where missing, on
# Debian and its kin; elsewhere it says what to install): the library's one
# dependency, utf8proc (the Unicode data of the UTF-8 text mode); libvterm
# (the terminal emulator the end-to-end tests drive the demo through);
# nlohmann-json (morvane-form's form files; header-only); GoogleTest, Google
# Benchmark and ncurses' form library (the benchmarks' peer); localedef (the
# 8-bit locale one end-to-end test runs the console in); dash and python3
# (the shells and the JSON reader morvane-form's answers are checked with);
# git and binutils (the packaging test's FetchContent host and its look at
# the shared library); the build tools.
# Usage: scripts/test.sh [preset]   (presets: dev, the default; ci; asan; tsan)
# The tsan preset leaves out the tests ThreadSanitizer cannot run as they
# are: its own thread wakes an idle program, it replaces operator new (the
# wipe tests), a fault in a handler never reaches ours, the packaging test
# builds with other flags, and the line mode's stop and ending signals
# raised from its handlers are held back by it.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"

bash scripts/install-missing.sh libvterm-dev libutf8proc-dev nlohmann-json3-dev libgtest-dev libbenchmark-dev libncurses-dev pkg-config cmake g++ locales dash python3 git binutils

cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
