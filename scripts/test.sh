#!/usr/bin/env bash
# Builds and runs every test. Installs the one test dependency a fresh
# Debian machine lacks (libvterm-dev, the terminal emulator the end-to-end
# tests drive the demo through) when it is missing.
# Usage: scripts/test.sh [preset]   (presets: dev, the default; ci; asan)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"

bash scripts/install-missing.sh libvterm-dev libgtest-dev libbenchmark-dev libncurses-dev pkg-config cmake g++

cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
