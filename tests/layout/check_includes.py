#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that includes run one way, down the library's levels.

Every project file's includes of other project files are read. A file may
include files of its own level or of a lower one, never one above it;
the console's parts (the levels below its facade) never include the
public console.h or edit_fields.h, only the shared types; one back end
never includes another. docs/architecture.md draws the same levels.

Usage: check_includes.py SOURCE_DIR
"""
import pathlib
import re
import sys

# Lowest first. A path belongs to the first level whose prefix it has.
LEVELS = [
    ("shared types", ["console/include/morvane/console_types.h", "console/include/morvane/export.h"]),
    ("text", ["console/text/"]),
    ("screen", ["console/screen/"]),
    ("keys", ["console/keys/"]),
    ("vt", ["console/vt/"]),
    ("back-end interface", ["console/backend/"]),
    ("back ends", ["console/posix/", "console/windows/"]),
    ("console facade", ["console/include/morvane/console.h", "console/"]),
    ("editor", ["editor/"]),
    ("programs", ["form/", "demo/"]),
]
BACK_ENDS = ["console/posix/", "console/windows/"]
PUBLIC_ABOVE_PARTS = {"console/include/morvane/console.h", "editor/include/morvane/edit_fields.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def level_of(path):
    for index, (_, prefixes) in enumerate(LEVELS):
        if any(path == p or (p.endswith("/") and path.startswith(p)) for p in prefixes):
            return index
    return None


def resolve(top, including, kind, name):
    """The project path an include names, or None for a system header."""
    if kind == "<":
        for public in ("console/include/", "editor/include/"):
            if (top / public / name).is_file():
                return public + name
        return None
    for base in (top, top / pathlib.Path(including).parent):
        candidate = (base / name).resolve()
        if candidate.is_file():
            try:
                return candidate.relative_to(top.resolve()).as_posix()
            except ValueError:
                return None
    return None


def back_end_of(path):
    return next((b for b in BACK_ENDS if path.startswith(b)), None)


def main():
    top = pathlib.Path(sys.argv[1])
    faults = []
    for file in sorted(top.glob("*/**/*")):
        if file.suffix not in (".h", ".cpp"):
            continue
        path = file.relative_to(top).as_posix()
        own = level_of(path)
        if own is None:
            continue  # tests, benchmarks, fuzzing and examples may reach anywhere
        for kind, name in INCLUDE.findall(file.read_text(encoding="utf-8")):
            target = resolve(top, path, kind, name)
            if target is None:
                continue
            theirs = level_of(target)
            if theirs is not None and theirs > own:
                faults.append(f"{path}: includes {target}, a level above it ({LEVELS[theirs][0]} over {LEVELS[own][0]})")
            if own < level_of("console/posix/") + 1 and path.startswith("console/") and target in PUBLIC_ABOVE_PARTS:
                faults.append(f"{path}: a part of the console includes {target}; the shared types are in console_types.h")
            if back_end_of(path) and back_end_of(target) and back_end_of(path) != back_end_of(target):
                faults.append(f"{path}: one back end includes another's {target}")
    for fault in faults:
        print(fault)
    print(f"{len(faults)} include faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
