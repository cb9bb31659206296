#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The library as its users take it, each way checked by building and running
# a host on it:
#   - this build installed into a temporary prefix, and the source built as
#     the other kind of library (static or shared) and installed into a
#     second: in each, the installed files, the shared library's soname and
#     exports, the versions the header, the CMake package and morvane.pc
#     give; the threads both name; the address card example and a UTF-8
#     host through find_package(morvane); a one-file host (strict warnings
#     as errors) and the UTF-8 host through pkg-config, with and without
#     --static;
#   - the source as a subproject of a host that installs its own exported
#     targets (tests/packaging/subproject_host): through add_subdirectory with
#     the static library inside the host's shared library, and through
#     FetchContent from a local git repository with BUILD_SHARED_LIBS=ON.
#
#   check_install.sh BUILD_DIR SOURCE_DIR CMAKE CXX VERSION [FLAGS]
#
# FLAGS go to the compile and link lines of the hosts of this build (the
# sanitizers, when the library was built with them). The builds from source
# run side by side while this build's package is checked.
set -euo pipefail

build_dir=$1 source_dir=$2 cmake=$3 cxx=$4 version=$5 flags=${6:-}
here=$source_dir/tests/packaging
strict="-Wall -Wextra -Wpedantic -Wsign-conversion -Werror"
# The three builds from source share the machine (the test runs alone).
jobs=$(( $(nproc 2>/dev/null || echo 3) / 3 ))
(( jobs >= 1 )) || jobs=1
(( jobs <= 4 )) || jobs=4

work=$(mktemp -d)
trap 'wait; rm -rf "$work"' EXIT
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

for tool in pkg-config git readelf nm; do
  command -v "$tool" >/dev/null || { echo "packaging: $tool is not installed" >&2; exit 1; }
done

# Every function, struct and program-wide variable the public headers declare
# at namespace scope carries MORVANE_API (inline functions and constants need
# none): without it a host of the shared library cannot link to it.
unmarked=$(grep -nE '^(struct|class|extern) |^[A-Za-z_][A-Za-z0-9_:<>,&* ]*[ &*][A-Z][A-Za-z0-9_]*\(' \
  "$source_dir"/*/include/morvane/*.h |
  grep -vE '^[^:]+:[0-9]+:(MORVANE_API |inline |constexpr |template|static |namespace |using |(struct|class) MORVANE_API |extern MORVANE_API )' ||
  true)
[[ -z "$unmarked" ]] || fail "public declarations without MORVANE_API (morvane/export.h):
$unmarked"
# A program-wide setting is declared `extern MORVANE_API` and defined in the
# library: an inline variable would be a copy of its own in each shared
# object, and what a host set would never reach the library.
inline_variables=$(grep -nE '^inline ' "$source_dir"/*/include/morvane/*.h | grep -v 'constexpr' |
  grep -v '(' || true)
[[ -z "$inline_variables" ]] || fail "inline variables in the public headers:
$inline_variables"

# ---- Builds from source, started first ---------------------------------------

# A copy of the source tree (its files as they stand, build folders left out)
# committed to a git repository of its own, for FetchContent.
snapshot_source() {
  local repo=$work/morvane.git
  mkdir -p "$repo"
  if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$source_dir" ls-files -z --cached --others --exclude-standard
  else
    (cd "$source_dir" && find . \( -name .git -o -path './build*' \) -prune -o -type f -print0)
  fi | (cd "$source_dir" && tar -cf - --null --ignore-failed-read -T - 2>/dev/null) |
    tar -xf - -C "$repo"
  git -C "$repo" init -q
  git -C "$repo" add -A
  git -C "$repo" -c user.name=packaging -c user.email=packaging@localhost \
    -c commit.gpgsign=false commit -qm snapshot
}

# Builds the library alone as the other kind (BUILD_SHARED_LIBS=$1) and
# installs it into $2.
build_other_kind() {
  "$cmake" -S "$source_dir" -B "$work/other" -DBUILD_SHARED_LIBS="$1" -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_CXX_COMPILER="$cxx"
  "$cmake" --build "$work/other" -j "$jobs"
  "$cmake" --install "$work/other" --prefix "$2"
}

# Configures, builds and installs the subproject host, getting MORVANE the
# way $1 names (subdirectory, git); further arguments go to its configure.
build_host() {
  local way=$1
  shift
  "$cmake" -S "$here/subproject_host" -B "$work/host-$way" -DMORVANE_FROM="$way" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "$@"
  "$cmake" --build "$work/host-$way" -j "$jobs"
  "$cmake" --install "$work/host-$way" --prefix "$work/host-$way-prefix"
}

declare -A pending
# Runs a step in the background, its output kept in $work/NAME.log.
start() {
  local name=$1
  shift
  "$@" >"$work/$name.log" 2>&1 &
  pending[$name]=$!
}
# Waits for a step started by `start`; shows its log when it failed.
finish() {
  local name=$1
  if ! wait "${pending[$name]}"; then
    fail "$name"
    tail -n 40 "$work/$name.log" >&2
    return 1
  fi
}

snapshot_source >"$work/snapshot.log" 2>&1 || { cat "$work/snapshot.log" >&2; exit 1; }
if [[ -n "$(find "$build_dir" -maxdepth 1 -name 'libmorvane.so*' -print -quit)" ]]; then
  this_kind=shared other_kind=static other_shared=OFF
else
  this_kind=static other_kind=shared other_shared=ON
fi
start "$other_kind build" build_other_kind "$other_shared" "$work/$other_kind"
start "subdirectory host" build_host subdirectory -DMORVANE_SOURCE="$source_dir"
start "git host" build_host git -DMORVANE_GIT="file://$work/morvane.git" \
  -DMORVANE_GIT_TAG="$(git -C "$work/morvane.git" rev-parse HEAD)" -DBUILD_SHARED_LIBS=ON

# ---- An installed package ------------------------------------------------------

# Runs the address card ($1) headless on the key bytes in $2; prints its
# output and status.
run_card() {
  local status=0 output
  output=$(printf '%b' "$2" | "$1" --headless-test) || status=$?
  printf '%s\nstatus: %d' "$output" "$status"
}

# Everything but the screen rows.
summary() { grep -v '^|' <<<"$1" | grep -v '^screen:$'; }

# The address card, built on the package through find_package, filled in,
# refused and cancelled. $1 names the package in messages.
check_card() {
  local kind=$1 card=$work/card-$1/address_card got
  # The sign-up card filled in: a digit refused in a letter slot of the
  # member code, a "g" refused by the hexadecimal invitation key, Ctrl-F4
  # (xterm's CSI 1;5S) refused in the hidden password; lower-case letters
  # stored in capitals; Enter through every field, past the read-only member
  # number.
  got=$(run_card "$card" 'Ada Lovelace\rs3cret!\x1b[1;5S\rab1c123\r10121815\r1f0ga\r')
  expect_output "$kind: card finished" "$(summary "$got")" \
"bells: 3
result: finished
Name: [Ada Lovelace]
Password: (7 characters)
Member code: [ABC-123]
Born: [10/12/1815]
Invitation: [1F0A]
Member no.: [M-004217]
status: 0"
  grep -qxF '|   Password      *******' <<<"$got" || fail "$kind: the password shows as masks"
  grep -q 's3cret' <<<"$got" && fail "$kind: the password's text reached the screen"
  grep -qxF '|   Born          10/12/1815' <<<"$got" || fail "$kind: the date shows in its template"

  # The name is required: Enter in the empty name rings, says why, and stays.
  got=$(run_card "$card" '\r')
  expect_output "$kind: the name's check refuses" "$(summary "$got")" \
"bells: 1
result: input lost
Name: [                              ]
Password: (0 characters)
Member code: [   -   ]
Born: [  /  /    ]
Invitation: [        ]
Member no.: [M-004217]
status: 1"
  grep -qxF '|   Please give your name.' <<<"$got" || fail "$kind: the name's check shows its message"
  grep -qxF '|   Your name as it should appear on the card (required)' <<<"$got" ||
    fail "$kind: the help line of the name stays"

  # Ctrl-F10 (CSI 21;5~) checks every field: the short password becomes current.
  got=$(run_card "$card" 'Bob\x1b[21;5~')
  grep -qxF '|   The password needs at least 6 characters.' <<<"$got" ||
    fail "$kind: finishing stops at the first field that fails"
  grep -qxF '|   At least 6 characters; it is never shown' <<<"$got" ||
    fail "$kind: the failing field's help line shows"

  # Esc (a lone ESC at the end of the bytes) cancels: texts come back padded,
  # templates with their fixed characters.
  got=$(run_card "$card" 'Bob\x1b')
  expect_output "$kind: card cancelled" "$(summary "$got")" \
"bells: 0
result: cancelled
Name: [Bob                           ]
Password: (0 characters)
Member code: [   -   ]
Born: [  /  /    ]
Invitation: [        ]
Member no.: [M-004217]
status: 0"
}

# The shared library in $1 (the lib folder): the real file with the version
# in its name, the soname link and the link for -lmorvane; the soname; only
# the public interface exported.
check_shared_library() {
  local kind=$1 libdir=$2 exports
  [[ -f "$libdir/libmorvane.so.$version" && ! -L "$libdir/libmorvane.so.$version" ]] ||
    fail "$kind: no libmorvane.so.$version installed"
  expect_output "$kind: soname link" "$(readlink "$libdir/libmorvane.so.0" || true)" "libmorvane.so.$version"
  expect_output "$kind: link for -lmorvane" "$(readlink "$libdir/libmorvane.so" || true)" "libmorvane.so.0"
  expect_output "$kind: soname" \
    "$(readelf -d "$libdir/libmorvane.so.$version" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')" \
    "libmorvane.so.0"
  exports=$(nm -DC --defined-only "$libdir/libmorvane.so.$version")
  grep -q ' morvane::EditFields(morvane::FieldTable&)$' <<<"$exports" ||
    fail "$kind: EditFields is not exported"
  grep -q ' morvane::editorSettings$' <<<"$exports" ||
    fail "$kind: the program-wide editor settings are not exported"
  if grep -E 'morvane::(detail|\(anonymous namespace\))' <<<"$exports" >&2; then
    fail "$kind: internals exported (above)"
  fi
}

# The command for shell scripts and its manual page, installed in $2.
check_form() {
  local kind=$1 form=$2/bin/morvane-form status=0
  if [[ ! -x "$form" ]]; then
    fail "$kind: no bin/morvane-form installed"
    return
  fi
  expect_output "$kind: morvane-form --version" "$("$form" --version)" "morvane-form $version"
  "$form" --help | grep -q -- '--field NAME LENGTH LABEL' || fail "$kind: morvane-form --help"
  [[ -f "$2/share/man/man1/morvane-form.1" ]] || fail "$kind: no manual page morvane-form.1 installed"
  "$form" --field 1a 3 x 2>/dev/null || status=$?
  expect_output "$kind: a usage error is status 2" "$status" "2"
}

# The input watcher is a thread: the package names the system's threads, so
# that a host that links the static library gets them with no -pthread of
# its own (a C library that keeps its threads apart, as glibc before 2.34
# and FreeBSD do, fails the link without). The one-file and UTF-8 hosts
# are linked with only what pkg-config gives, the card with only what
# find_package gives.
check_threads() {
  local kind=$1 config=$2 pc=$3 targets threads='(^| )(-pthread|-lpthread)( |$)'
  grep -q 'find_dependency(Threads)' "$config" || fail "$kind: morvane-config.cmake does not find Threads"
  targets=$(find "$(dirname "$config")" -name 'morvane-targets.cmake' -print -quit)
  if [[ $kind == static ]] && ! grep -q 'INTERFACE_LINK_LIBRARIES.*Threads::Threads' "$targets"; then
    fail "$kind: morvane::morvane does not link Threads::Threads"
  fi
  grep -Eq "$threads" <<<"$(pkg-config --static --libs morvane)" ||
    fail "$kind: pkg-config --static --libs morvane names no threads"
  if [[ $kind == static ]]; then
    # Nothing but the static library is there, so a plain --libs must do.
    grep -Eq "$threads" <<<"$(pkg-config --libs morvane)" || fail "$kind: pkg-config --libs morvane names no threads"
  else
    grep -Eq "^Libs\.private:.*$threads" "$pc" || fail "$kind: morvane.pc has no threads in Libs.private"
    if grep -Eq "$threads" <<<"$(pkg-config --libs morvane)"; then
      fail "$kind: pkg-config --libs morvane passes threads the shared library links itself"
    fi
  fi
}

# Everything a host can do with the package installed in $work/$1; $2 are the
# hosts' compile and link flags.
check_package() {
  local kind=$1 prefix=$work/$1 host_flags=$2 config pc libdir headers
  config=$(find "$prefix" -name morvane-config.cmake)
  pc=$(find "$prefix" -name morvane.pc)
  if [[ -z "$config" || -z "$pc" ]]; then
    fail "$kind: no morvane-config.cmake or no morvane.pc installed"
    return
  fi
  libdir=$(dirname "$(dirname "$pc")")
  [[ -f "$(dirname "$config")/morvane-config-version.cmake" ]] || fail "$kind: no version file"
  headers=$(cd "$prefix/include" && find . -type f | sort)
  expect_output "$kind: public headers, and nothing else" "$headers" \
"./morvane/console.h
./morvane/console_types.h
./morvane/edit_fields.h
./morvane/export.h
./morvane/version.h"
  for doc in LICENSE CHANGELOG.md; do
    cmp -s "$prefix/share/doc/morvane/$doc" "$source_dir/$doc" || fail "$kind: $doc not installed"
  done
  check_form "$kind" "$prefix"
  if [[ $kind == shared ]]; then
    check_shared_library "$kind" "$libdir"
    [[ -e "$libdir/libmorvane.a" ]] && fail "$kind: a static library installed beside the shared one"
  else
    [[ -f "$libdir/libmorvane.a" ]] || fail "$kind: no libmorvane.a installed"
    [[ -n "$(find "$libdir" -name 'libmorvane.so*')" ]] && fail "$kind: a shared library installed"
  fi

  # One version everywhere.
  export PKG_CONFIG_PATH=$libdir/pkgconfig
  expect_output "$kind: version.h" \
    "$(sed -n 's/^#define MORVANE_VERSION_STRING "\(.*\)"$/\1/p' "$prefix/include/morvane/version.h")" "$version"
  expect_output "$kind: CMake package version" \
    "$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$(dirname "$config")/morvane-config-version.cmake")" \
    "$version"
  expect_output "$kind: pkg-config version" "$(pkg-config --modversion morvane)" "$version"
  check_threads "$kind" "$config" "$pc"

  # The address card, a separate project using find_package.
  "$cmake" -S "$source_dir/examples/address_card" -B "$work/card-$kind" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$host_flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$host_flags" >"$work/card-$kind.log" 2>&1 &&
    "$cmake" --build "$work/card-$kind" >>"$work/card-$kind.log" 2>&1 ||
    { cat "$work/card-$kind.log" >&2; fail "$kind: the card does not build with find_package"; return; }
  expect_output "$kind: find_package took the installed package" \
    "$(sed -n 's/^morvane_DIR:PATH=//p' "$work/card-$kind/CMakeCache.txt")" "$(dirname "$config")"
  check_card "$kind"

  # A one-file host built with pkg-config, held to strict warnings.
  # shellcheck disable=SC2046,SC2086  # the flags are lists of words
  "$cxx" -std=c++20 $strict $host_flags "$here/pkgconfig_host.cpp" \
    $(pkg-config --cflags --libs morvane) -o "$work/pkgconfig_host_$kind" ||
    fail "$kind: the one-file host does not build with pkg-config and strict warnings"
  if [[ -x "$work/pkgconfig_host_$kind" ]]; then
    expect_output "$kind: one-file host" "$(LD_LIBRARY_PATH=$libdir "$work/pkgconfig_host_$kind")" \
"result=0 bells=1 age=[42] name=[Ann] slot0=[slot 0] row5=[Ann     ]
version=$version string=$version"
  fi

  # The Unicode dependency, carried for hosts: the package names utf8proc for
  # both ways of building, and a host of the UTF-8 text mode builds and runs
  # with each.
  grep -q 'find_dependency(utf8proc)' "$config" || fail "$kind: morvane-config.cmake does not find utf8proc"
  [[ -f "$(dirname "$config")/Findutf8proc.cmake" ]] || fail "$kind: no Findutf8proc.cmake installed"
  grep -qE '^Requires(\.private)?: libutf8proc' "$pc" || fail "$kind: morvane.pc does not require libutf8proc"
  local utf8_want
  utf8_want="result=0 name=[José 東] cp437=[Jos$(printf '\x82') #] cursor=17"
  "$cmake" -S "$here/utf8_host" -B "$work/utf8-$kind" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$host_flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$host_flags" >"$work/utf8-$kind.log" 2>&1 &&
    "$cmake" --build "$work/utf8-$kind" >>"$work/utf8-$kind.log" 2>&1 ||
    { cat "$work/utf8-$kind.log" >&2; fail "$kind: the UTF-8 host does not build with find_package"; }
  if [[ -x "$work/utf8-$kind/utf8_host" ]]; then
    expect_output "$kind: UTF-8 host (find_package)" "$("$work/utf8-$kind/utf8_host")" "$utf8_want"
  fi
  for static in "" --static; do
    # shellcheck disable=SC2046,SC2086  # the flags are lists of words
    "$cxx" -std=c++20 $host_flags "$here/utf8_host/utf8_host.cpp" \
      $(pkg-config $static --cflags --libs morvane) -o "$work/utf8_host_pc" ||
      fail "$kind: the UTF-8 host does not build with pkg-config $static"
    if [[ -x "$work/utf8_host_pc" ]]; then
      expect_output "$kind: UTF-8 host (pkg-config $static)" \
        "$(LD_LIBRARY_PATH=$libdir "$work/utf8_host_pc")" "$utf8_want"
    fi
    rm -f "$work/utf8_host_pc"
  done
}

"$cmake" --install "$build_dir" --prefix "$work/$this_kind" >"$work/install.log" ||
  { cat "$work/install.log" >&2; exit 1; }
check_package "$this_kind" "$flags"
if finish "$other_kind build"; then
  check_package "$other_kind" ""
fi

# ---- As a subproject -------------------------------------------------------------

# The installed host ($1: subdirectory or git) runs, its export names the
# library's, MORVANE came along in its install, and its code saw MORVANE's
# headers as system headers.
check_host() {
  local way=$1 prefix=$work/host-$1-prefix libdir compiles
  libdir=$(dirname "$(find "$prefix" -name 'libsignup.so' -print -quit)")
  expect_output "$way host runs installed" "$("$prefix/bin/signup_host" 2>&1)" \
    "finished bells=1 [Ada] [42] morvane=$version"
  grep -q 'morvane::morvane' "$(find "$prefix" -name signup-targets.cmake)" ||
    fail "$way host: its export does not name morvane::morvane"
  [[ -n "$(find "$prefix" -name morvane-targets.cmake)" ]] || fail "$way host: morvane's export not installed"
  [[ -f "$prefix/share/doc/morvane/LICENSE" ]] || fail "$way host: morvane's licence not installed"
  [[ -f "$prefix/include/morvane/edit_fields.h" ]] || fail "$way host: morvane's headers not installed"
  compiles=$(grep -E -- '-c [^"]*/signup(_host)?\.cpp' "$work/host-$way/compile_commands.json" || true)
  [[ $(grep -c -- '-isystem [^ ]*/console/include' <<<"$compiles") == 2 ]] ||
    fail "$way host: MORVANE's headers are not system headers to the host"
  if [[ $way == git ]]; then
    [[ -f "$libdir/libmorvane.so.$version" && -L "$libdir/libmorvane.so.0" ]] ||
      fail "$way host: the shared libmorvane not installed with the host"
    readelf -d "$libdir/libsignup.so" | grep -qF '[libmorvane.so.0]' ||
      fail "$way host: the host's library does not link libmorvane.so.0"
  else
    [[ -n "$(find "$prefix" -name 'libmorvane.so*')" ]] && fail "$way host: a shared libmorvane installed"
    [[ -f "$libdir/libmorvane.a" ]] || fail "$way host: libmorvane.a not installed"
  fi
}

for way in subdirectory git; do
  if finish "$way host"; then
    check_host "$way"
  fi
done

if (( failures > 0 )); then
  echo "$failures packaging check(s) failed" >&2
  exit 1
fi
echo "packaging: static and shared packages through find_package and pkg-config," \
  "add_subdirectory and FetchContent hosts all work"
