#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds what the Windows cross build links, from Debian's sources with the
# mingw-w64 toolchain (cmake/toolchains/mingw-w64-x86_64.cmake), into a
# prefix of its own: utf8proc (the library's one dependency), libvterm (the
# terminal emulator some tests draw screens on) and GoogleTest (from
# libgtest-dev's sources), and nlohmann's JSON library for morvane-form
# (header-only: nlohmann-json3-dev's headers and CMake package, copied).
# Debian has no mingw build of any of them. The sources come through `apt-get source`, with a
# deb-src entry in a private apt configuration beside the prefix, so the
# system's own apt settings are never changed.
# Usage: scripts/windows-deps.sh PREFIX     (done once; a second run returns at once)
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
prefix=$(realpath -m "$1")
# nlohmann's JSON library: header-only, so Debian's copy serves as it is.
# Done before the check below, so that a prefix built before it was needed
# gets it too.
mkdir -p "$prefix/include" "$prefix/share/cmake"
if [[ ! -d "$prefix/share/cmake/nlohmann_json" ]]; then
  cp -r /usr/include/nlohmann "$prefix/include/"
  cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
fi
[[ -f "$prefix/lib/libutf8proc.a" && -f "$prefix/lib/libvterm.a" && -f "$prefix/lib/libgtest.a" ]] && exit 0

work="$prefix/src"
mkdir -p "$work/apt/lists/partial" "$prefix/lib/pkgconfig" "$prefix/include"
# The suite the system's own packages come from.
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
echo "deb-src http://deb.debian.org/debian $suite main" >"$work/apt/sources.list"
apt_src=(apt-get -q -o "Dir::Etc::SourceList=$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
         -o "Dir::State::Lists=$work/apt/lists" -o Debug::NoDropPrivs=1)
"${apt_src[@]}" update >/dev/null
(cd "$work" && "${apt_src[@]}" source --download-only utf8proc libvterm >/dev/null 2>&1)

# utf8proc: its own CMake project, static.
tar -xzf "$work"/utf8proc_*.orig.tar.gz -C "$work"
utf8proc_src=$(ls -d "$work"/utf8proc-[0-9]*/ | head -n 1)
cmake -S "$utf8proc_src" -B "$work/utf8proc-build" --toolchain "$top/cmake/toolchains/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build "$work/utf8proc-build" -j >/dev/null
cmake --install "$work/utf8proc-build" >/dev/null

# libvterm: plain C sources and their generated tables, as one archive.
tar -xzf "$work"/libvterm_*.orig.tar.gz -C "$work"
vterm_src=$(ls -d "$work"/libvterm-[0-9]*/ | head -n 1)
vterm_version=$(basename "$vterm_src" | sed 's/^libvterm-//')
mkdir -p "$work/vterm-build"
for c in "$vterm_src"/src/*.c; do
  x86_64-w64-mingw32-gcc-posix -O2 -w -std=c99 -I"$vterm_src/include" -c "$c" -o "$work/vterm-build/$(basename "$c" .c).o"
done
x86_64-w64-mingw32-ar rcs "$prefix/lib/libvterm.a" "$work"/vterm-build/*.o
cp "$vterm_src"/include/*.h "$prefix/include/"
cat >"$prefix/lib/pkgconfig/vterm.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: vterm
Description: Abstract VT220/Xterm/ECMA-48 emulation library
Version: $vterm_version
Libs: -L\${libdir} -lvterm
Cflags: -I\${includedir}
PC
# GoogleTest, from the sources libgtest-dev installs.
cmake -S /usr/src/googletest -B "$work/gtest-build" --toolchain "$top/cmake/toolchains/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build "$work/gtest-build" -j >/dev/null
cmake --install "$work/gtest-build" >/dev/null
echo "Windows libraries built in $prefix"
