#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the demonstration of an earlier release from this repository's own
# history, for the measuring program to run beside the current one
# (morvane-measure --previous OUTDIR/morvane-demo; the build target
# morvane-previous-demo runs this script into the build folder, where the
# measuring program looks by default). COMMIT defaults to the one named in
# bench/previous_release (also when given empty); OUTDIR to
# build/previous-release.
# The commit's tree is taken out with git archive into a temporary folder
# and built there by its own CMake; this tree's bench/busy_host.cpp is built
# on that release's library beside it (OUTDIR/morvane-busy-host, for the
# Ctrl-C step), and OUTDIR/release names the commit.
# Usage: scripts/build-previous-demo.sh [COMMIT [OUTDIR]]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
commit="${1:-$(tr -d '[:space:]' < "$root/bench/previous_release")}"
outdir="${2:-$root/build/previous-release}"

bash "$root/scripts/install-missing.sh" libutf8proc-dev pkg-config cmake g++ git

if ! full="$(git -C "$root" rev-parse --verify --quiet "$commit^{commit}")"; then
  echo "build-previous-demo: $commit is not a commit of this repository" >&2
  exit 2
fi
short="$(git -C "$root" rev-parse --short=7 "$full")"

work="$(mktemp -d "${TMPDIR:-/tmp}/morvane-previous.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir "$work/src"
git -C "$root" archive --format=tar "$full" | tar -x -C "$work/src"

echo "building the demonstration of $short ..." >&2
cmake -S "$work/src" -B "$work/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMORVANE_BUILD_DEMO=ON -DMORVANE_BUILD_FORM=OFF \
  -DCMAKE_PROJECT_morvane_INCLUDE="$root/bench/previous_host.cmake" >/dev/null
# A build of its own, also when a build of this tree runs the script (the
# target morvane-previous-demo): not a part of that one's job server.
env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL \
  cmake --build "$work/build" --target morvane-demo morvane-busy-host -j "$(nproc 2>/dev/null || echo 4)"

mkdir -p "$outdir"
cp "$work/build/bin/morvane-demo" "$work/build/bin/morvane-busy-host" "$outdir/"
echo "$short" > "$outdir/release"
echo "built $outdir/morvane-demo ($short)" >&2
