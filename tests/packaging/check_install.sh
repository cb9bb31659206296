#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and builds hosts against the
# installed files only: the address card example through find_package(morvane),
# run headless with scripted keys, and a one-file host through pkg-config.
#
#   check_install.sh BUILD_DIR SOURCE_DIR CMAKE CXX VERSION [FLAGS]
#
# FLAGS go to the hosts' compile and link lines (the sanitizers, when the
# library was built with them).
set -euo pipefail

build_dir=$1 source_dir=$2 cmake=$3 cxx=$4 version=$5 flags=${6:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Compares the output of a step with what it should be, showing the difference.
expect_output() {
  local name=$1 got=$2 want=$3
  if [[ "$got" != "$want" ]]; then
    fail "$name"
    diff -u <(printf '%s\n' "$want") <(printf '%s\n' "$got") >&2 || true
  fi
}

# ---- The installed files ----------------------------------------------------

"$cmake" --install "$build_dir" --prefix "$prefix" >"$work/install.log" ||
  { cat "$work/install.log" >&2; exit 1; }

config=$(find "$prefix" -name morvane-config.cmake)
pc=$(find "$prefix" -name morvane.pc)
[[ -n "$config" ]] || fail "no morvane-config.cmake installed"
[[ -n "$pc" ]] || fail "no morvane.pc installed"
[[ -f "$(dirname "$config")/morvane-config-version.cmake" ]] || fail "no version file"
[[ -n "$(find "$prefix" -name 'libmorvane.*')" ]] || fail "no library installed"
headers=$(cd "$prefix/include" && find . -type f | sort)
expect_output "public headers, and nothing else" "$headers" \
"./morvane/console.h
./morvane/edit_fields.h"
(( failures == 0 )) || exit 1

# ---- The command for shell scripts, and its manual page ----------------------

form=$prefix/bin/morvane-form
if [[ -x "$form" ]]; then
  expect_output "morvane-form --version" "$("$form" --version)" "morvane-form $version"
  "$form" --help | grep -q -- '--field NAME LENGTH LABEL' || fail "morvane-form --help"
  [[ -f "$prefix/share/man/man1/morvane-form.1" ]] || fail "no manual page morvane-form.1 installed"
  status=0
  "$form" --field 1a 3 x 2>/dev/null || status=$?
  expect_output "a usage error is status 2" "$status" "2"
else
  fail "no bin/morvane-form installed"
fi

# ---- The example, a separate project using find_package ------------------------

"$cmake" -S "$source_dir/examples/address_card" -B "$work/card" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$work/card-configure.log" ||
  { cat "$work/card-configure.log" >&2; exit 1; }
found=$(sed -n 's/^morvane_DIR:PATH=//p' "$work/card/CMakeCache.txt")
expect_output "find_package took the installed package" "$found" "$(dirname "$config")"
"$cmake" --build "$work/card" >"$work/card-build.log" ||
  { cat "$work/card-build.log" >&2; exit 1; }

card=$work/card/address_card

# Runs the card headless on the key bytes in $1; prints its output and status.
run_card() {
  local status=0 output
  output=$(printf '%b' "$1" | "$card" --headless-test) || status=$?
  printf '%s\nstatus: %d' "$output" "$status"
}

# Everything but the screen rows.
summary() { grep -v '^|' <<<"$1" | grep -v '^screen:$'; }

# The sign-up card filled in: a digit refused in a letter slot of the member
# code, a "g" refused by the hexadecimal invitation key, Ctrl-F4 (xterm's
# CSI 1;5S) refused in the hidden password; lower-case letters stored in
# capitals; Enter through every field, past the read-only member number.
keys='Ada Lovelace\rs3cret!\x1b[1;5S\rab1c123\r10121815\r1f0ga\r'
got=$(run_card "$keys")
expect_output "card finished" "$(summary "$got")" \
"bells: 3
result: finished
Name: [Ada Lovelace]
Password: (7 characters)
Member code: [ABC-123]
Born: [10/12/1815]
Invitation: [1F0A]
Member no.: [M-004217]
status: 0"
grep -qxF '|   Password      *******' <<<"$got" || fail "the password shows as masks"
grep -q 's3cret' <<<"$got" && fail "the password's text reached the screen"
grep -qxF '|   Born          10/12/1815' <<<"$got" || fail "the date shows in its template"

# The name is required: Enter in the empty name rings, says why, and stays.
got=$(run_card '\r')
expect_output "the name's check refuses" "$(summary "$got")" \
"bells: 1
result: input lost
Name: [                              ]
Password: (0 characters)
Member code: [   -   ]
Born: [  /  /    ]
Invitation: [        ]
Member no.: [M-004217]
status: 1"
grep -qxF '|   Please give your name.' <<<"$got" || fail "the name's check shows its message"
grep -qxF '|   Your name as it should appear on the card (required)' <<<"$got" ||
  fail "the help line of the name stays"

# Ctrl-F10 (CSI 21;5~) checks every field: the short password becomes current.
got=$(run_card 'Bob\x1b[21;5~')
grep -qxF '|   The password needs at least 6 characters.' <<<"$got" ||
  fail "finishing stops at the first field that fails"
grep -qxF '|   At least 6 characters; it is never shown' <<<"$got" ||
  fail "the failing field's help line shows"

# Esc (a lone ESC at the end of the bytes) cancels: texts come back padded,
# templates with their fixed characters.
got=$(run_card 'Bob\x1b')
expect_output "card cancelled" "$(summary "$got")" \
"bells: 0
result: cancelled
Name: [Bob                           ]
Password: (0 characters)
Member code: [   -   ]
Born: [  /  /    ]
Invitation: [        ]
Member no.: [M-004217]
status: 0"

# ---- A one-file host built with pkg-config -------------------------------------

if ! command -v pkg-config >/dev/null; then
  echo "pkg-config is not installed" >&2
  exit 1
fi
export PKG_CONFIG_PATH
PKG_CONFIG_PATH=$(dirname "$pc")
expect_output "pkg-config version" "$(pkg-config --modversion morvane)" "$version"
# shellcheck disable=SC2046,SC2086  # the flags are lists of words
"$cxx" -std=c++20 $flags "$source_dir/tests/packaging/pkgconfig_host.cpp" \
  $(pkg-config --cflags --libs morvane) -o "$work/pkgconfig_host" ||
  fail "the one-file host does not build with pkg-config"
if [[ -x "$work/pkgconfig_host" ]]; then
  got=$("$work/pkgconfig_host") || fail "the one-file host failed"
  expect_output "one-file host" "$got" \
    "result=0 bells=1 age=[42] name=[Ann] slot0=[slot 0] row5=[Ann     ]"
fi

# ---- The Unicode dependency, carried for hosts ---------------------------------

# The installed package names utf8proc for both ways of building a host, and
# a host that uses the UTF-8 text mode builds and runs with each.
grep -q 'find_dependency(utf8proc)' "$config" || fail "morvane-config.cmake does not find utf8proc"
[[ -f "$(dirname "$config")/Findutf8proc.cmake" ]] || fail "no Findutf8proc.cmake installed"
grep -qE '^Requires(\.private)?: libutf8proc' "$pc" || fail "morvane.pc does not require libutf8proc"
utf8_want="result=0 name=[José 東] cp437=[Jos$(printf '\x82') #] cursor=17"

"$cmake" -S "$source_dir/tests/packaging/utf8_host" -B "$work/utf8-cmake" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$work/utf8-configure.log" 2>&1 &&
  "$cmake" --build "$work/utf8-cmake" >"$work/utf8-build.log" 2>&1 ||
  { cat "$work/utf8-configure.log" "$work/utf8-build.log" >&2; fail "the UTF-8 host does not build with find_package"; }
if [[ -x "$work/utf8-cmake/utf8_host" ]]; then
  expect_output "UTF-8 host (find_package)" "$("$work/utf8-cmake/utf8_host")" "$utf8_want"
fi

for static in "" --static; do
  # shellcheck disable=SC2046,SC2086  # the flags are lists of words
  "$cxx" -std=c++20 $flags "$source_dir/tests/packaging/utf8_host/utf8_host.cpp" \
    $(pkg-config $static --cflags --libs morvane) -o "$work/utf8_host_pc" ||
    fail "the UTF-8 host does not build with pkg-config $static"
  if [[ -x "$work/utf8_host_pc" ]]; then
    expect_output "UTF-8 host (pkg-config $static)" "$("$work/utf8_host_pc")" "$utf8_want"
  fi
  rm -f "$work/utf8_host_pc"
done

if (( failures > 0 )); then
  echo "$failures packaging check(s) failed" >&2
  exit 1
fi
echo "packaging: install, find_package and pkg-config hosts all work"
