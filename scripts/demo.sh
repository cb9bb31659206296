#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and runs the demonstration. First makes sure what it needs is here
# (scripts/install-missing.sh: installed with apt-get where missing, on
# Debian and its kin; elsewhere it says what to install): the library's one
# dependency, utf8proc (the Unicode data of the UTF-8 text mode), and the
# build tools. The demo preset builds the demo alone (morvane-form, which
# needs nlohmann-json, comes with the other presets). Arguments go to the
# demo (for example --utf8).
# Usage: scripts/demo.sh [--utf8]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-missing.sh libutf8proc-dev pkg-config cmake g++

cmake --preset demo >/dev/null
cmake --build --preset demo
exec ./build-demo/bin/morvane-demo "$@"
