#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes sure what the build needs is here, so that the test, demo and fuzzing
# scripts run on a fresh machine.
#
#   scripts/install-missing.sh PACKAGE...     (Debian package names)
#
# Each package is checked for what it provides (a tool on PATH, a header the
# compiler finds, a pkg-config module), not by asking dpkg, so any system
# with them in place goes straight on. What is missing is installed with
# apt-get where the system has it (as root, or through sudo); elsewhere one
# line says what to install, and the script fails.
set -euo pipefail

# The C++ compiler CMake would take: $CXX, or the first of its usual names.
cxx=${CXX:-}
if [[ -z "$cxx" ]]; then
  for name in c++ g++ clang++; do
    if command -v "$name" >/dev/null; then cxx=$name; break; fi
  done
fi

has_tool() { command -v "$1" >/dev/null; }
has_header() {
  [[ -n "$cxx" ]] && printf '#include <%s>\n' "$1" | "$cxx" -std=c++20 -E -x c++ - >/dev/null 2>&1
}
has_module() { has_tool pkg-config && pkg-config --exists "$@"; }

# Whether package $1 is in place; sets `what` to what it gives, in words.
present() {
  case $1 in
    cmake) what="CMake"; has_tool cmake ;;
    g++) what="a C++20 compiler"; [[ -n "$cxx" ]] && has_tool "$cxx" ;;
    clang) what="clang"; has_tool clang++ ;;
    libclang-rt-*-dev)
      what="clang's fuzzer runtime"
      has_tool clang++ && [[ -f "$(clang++ -print-file-name="libclang_rt.fuzzer-$(uname -m).a")" ]] ;;
    pkg-config) what="pkg-config"; has_tool pkg-config ;;
    git) what="git"; has_tool git ;;
    npm) what="npm"; has_tool npm ;;
    make) what="make"; has_tool make ;;
    dash) what="dash"; has_tool dash ;;
    python3) what="Python 3"; has_tool python3 ;;
    binutils) what="binutils (readelf, nm)"; has_tool readelf && has_tool nm ;;
    locales) what="localedef"; has_tool localedef ;;
    libutf8proc-dev) what="utf8proc (headers and libutf8proc.pc)"; has_header utf8proc.h && has_module libutf8proc ;;
    libvterm-dev) what="libvterm (headers and vterm.pc)"; has_header vterm.h && has_module vterm ;;
    libgtest-dev) what="GoogleTest"; has_header gtest/gtest.h ;;
    libbenchmark-dev) what="Google Benchmark"; has_header benchmark/benchmark.h ;;
    libncurses-dev) what="ncurses with its form library (formw.pc)"; has_header form.h && has_module formw ncursesw ;;
    nlohmann-json3-dev) what="nlohmann/json"; has_header nlohmann/json.hpp ;;
    *)
      what=$1
      if has_tool dpkg; then
        dpkg -s "$1" >/dev/null 2>&1
      else
        echo "install-missing: no check known for $1, and no dpkg to ask; taking it as installed" >&2
      fi ;;
  esac
}

missing=() missing_what=()
for pkg in "$@"; do
  what=""
  if ! present "$pkg"; then
    missing+=("$pkg")
    missing_what+=("$what")
  fi
done
((${#missing[@]})) || exit 0

needs=$(printf '%s, ' "${missing_what[@]}")
needs=${needs%, }
if ! has_tool apt-get; then
  echo "Missing: $needs. Install them with your system's package manager (Debian's packages: ${missing[*]}), then run this again." >&2
  exit 1
fi
sudo=""
if [[ "$(id -u)" -ne 0 ]]; then
  if ! has_tool sudo; then
    echo "Missing: $needs. Install them as root: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo="sudo"
  echo "Installing ${missing[*]} ($needs) with apt-get, through sudo: installing packages needs root."
else
  echo "Installing ${missing[*]} ($needs) with apt-get."
fi
# A fresh machine's automatic updates often hold apt's locks for a while:
# each step waits up to five minutes for them rather than failing. The
# setting goes in a configuration file of its own (APT_CONFIG adds to the
# system's), passed through env as sudo would drop the variables.
apt_config=$(mktemp)
trap 'rm -f "$apt_config"' EXIT
echo 'DPkg::Lock::Timeout "300";' >"$apt_config"
chmod 644 "$apt_config"
run_apt_get() { $sudo env DEBIAN_FRONTEND=noninteractive APT_CONFIG="$apt_config" apt-get "$@"; }
for try in $(seq 30); do
  run_apt_get update -qq && break
  ((try < 30)) || exit 1
  echo "apt-get update failed (another apt may hold its lists); trying again in 10 s" >&2
  sleep 10
done
run_apt_get install -y -qq "${missing[@]}"
