#!/usr/bin/env bash
# Builds and runs every test. Installs the one test dependency a fresh
# Debian machine lacks (libvterm-dev, the terminal emulator the end-to-end
# tests drive the demo through) when it is missing.
# Usage: scripts/test.sh [preset]   (presets: dev, the default; ci; asan)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"

missing=()
for pkg in libvterm-dev libgtest-dev libbenchmark-dev libncurses-dev pkg-config cmake g++; do
  dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
