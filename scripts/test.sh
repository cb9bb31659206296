#!/usr/bin/env bash
# Builds and runs every test. Installs what a fresh Debian machine lacks
# when it is missing: the library's one dependency (libutf8proc-dev, the
# Unicode data of the UTF-8 text mode), libvterm-dev (the terminal emulator
# the end-to-end tests drive the demo through), locales (whose localedef
# makes the 8-bit locale one end-to-end test runs the console in),
# nlohmann-json3-dev (morvane-form's form files; header-only), dash and
# python3 (the shells and the JSON reader morvane-form's answers are
# checked with) and the build tools.
# Usage: scripts/test.sh [preset]   (presets: dev, the default; ci; asan)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"

bash scripts/install-missing.sh libvterm-dev libutf8proc-dev nlohmann-json3-dev libgtest-dev libbenchmark-dev libncurses-dev pkg-config cmake g++ locales dash python3

cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
