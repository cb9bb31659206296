#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/install-missing.sh, on this machine (which has what the tests
# need) with PATH made to hide parts of it:
#   - without dpkg and apt-get, the packages scripts/test.sh names are all
#     found present, and nothing is said;
#   - without cmake, and without apt-get: one line on standard error says
#     what to install, and the script fails;
#   - without cmake, with apt-get (a stand-in that records its arguments):
#     apt-get installs cmake alone.
#
#   check_setup.sh SOURCE_DIR
set -euo pipefail
shopt -s extglob

source_dir=$1
script=$source_dir/scripts/install-missing.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A folder of links to every program on PATH except those matching $2 (a
# pattern); echoes the folder.
path_without() {
  local dir=$work/$1 hide=$2 entry
  mkdir -p "$dir"
  local IFS=:
  for entry in $PATH; do
    # The first of a name on PATH wins; ln leaves the later ones out.
    [[ -d "$entry" ]] && ln -s "$entry"/* "$dir"/ 2>/dev/null || true
  done
  # shellcheck disable=SC2086  # $hide is a pattern
  (cd "$dir" && rm -f $hide)
  echo "$dir"
}

# The packages scripts/test.sh asks for.
read -ra packages <<<"$(sed -n 's/^bash scripts\/install-missing.sh //p' "$source_dir/scripts/test.sh")"
(( ${#packages[@]} > 3 )) || { echo "no install line found in scripts/test.sh" >&2; exit 1; }

no_debian=$(path_without no-debian '@(dpkg*|apt*)')
status=0
out=$(PATH=$no_debian bash "$script" "${packages[@]}" 2>&1) || status=$?
[[ $status == 0 && -z "$out" ]] ||
  fail "without dpkg and apt-get, ${packages[*]} are not all found (status $status): $out"

no_cmake=$(path_without no-cmake '@(dpkg*|apt*|cmake)')
status=0
PATH=$no_cmake bash "$script" g++ cmake pkg-config >"$work/out" 2>"$work/err" || status=$?
[[ $status != 0 ]] || fail "without cmake and apt-get, the script succeeds"
[[ ! -s "$work/out" ]] || fail "without apt-get, the script writes on standard output: $(cat "$work/out")"
[[ $(wc -l <"$work/err") == 1 ]] && grep -q 'CMake' "$work/err" && grep -qw cmake "$work/err" ||
  fail "without cmake and apt-get, not one line naming CMake: $(cat "$work/err")"
grep -qi 'g++\|compiler\|pkg-config' "$work/err" && fail "present tools named as missing: $(cat "$work/err")"

# apt-get's stand-in writes its arguments to $work/apt.log. As root the
# script calls it directly; otherwise through sudo, which it must say.
printf '#!/bin/sh\necho "$*" >>"%s/apt.log"\n' "$work" >"$no_cmake/apt-get"
chmod +x "$no_cmake/apt-get"
printf '#!/bin/sh\nexec "$@"\n' >"$no_cmake/sudo"
chmod +x "$no_cmake/sudo"
status=0
out=$(PATH=$no_cmake bash "$script" g++ cmake pkg-config 2>&1) || status=$?
[[ $status == 0 ]] || fail "with apt-get, the script fails: $out"
expect="update -qq
install -y -qq cmake"
[[ "$(cat "$work/apt.log" 2>/dev/null)" == "$expect" ]] ||
  fail "apt-get was not asked for cmake alone: $(cat "$work/apt.log" 2>/dev/null)"
if [[ $(id -u) != 0 ]]; then
  grep -q 'sudo.*root' <<<"$out" || fail "sudo is used without saying why: $out"
fi

if (( failures > 0 )); then
  echo "$failures set-up check(s) failed" >&2
  exit 1
fi
echo "set-up: dependencies found without dpkg, missing ones named or installed with apt-get"
