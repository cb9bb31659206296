#!/usr/bin/env bash
# Builds and runs the demonstration. Installs what a fresh Debian machine
# lacks to build it when it is missing: the library's one dependency
# (libutf8proc-dev, the Unicode data of the UTF-8 text mode),
# nlohmann-json3-dev (morvane-form, built beside the demo, reads its form
# files with it) and the build tools. Arguments go to the demo (for example --utf8).
# Usage: scripts/demo.sh [--utf8]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-missing.sh libutf8proc-dev nlohmann-json3-dev pkg-config cmake g++

cmake --preset demo >/dev/null
cmake --build --preset demo
exec ./build-demo/bin/morvane-demo "$@"
