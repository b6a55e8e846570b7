#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

The layers, bottom up: platform, base, console, catalog, query, config, then the
programs, which include the library but never each other. Headers under
platform/internal/ belong to platform/ alone. Tests, benchmarks and the
sample generator stand outside the layers and may include anything.
Both include forms are read: "..." and <...>; a name that climbs out of
its folder ("../config/menus.h") is taken from where it leads.
Usage: check_layers.py [SOURCE_DIR]
"""
import os
import pathlib
import re
import sys

LAYERS = ["platform", "base", "console", "catalog", "query", "config"]
PROGRAMS = ["listmakr", "vlrimport", "vlrsplit", "vlrmerge", "vlrstubs", "vlrindex"]
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


def rank(folder):
    if folder in LAYERS:
        return LAYERS.index(folder)
    if folder in PROGRAMS:
        return len(LAYERS)
    return None


def resolved(root, path, written):
    """The included name from the source root: a relative name that climbs
    ("../x/y.h") is taken from the including file's folder."""
    if not written.startswith("../"):
        return written
    return os.path.relpath(os.path.normpath(path.parent / written), root).replace(os.sep, "/")


def faults(root):
    for folder in LAYERS + PROGRAMS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                written = match.group(1) or match.group(2)
                target = resolved(root, path, written)
                to = target.split("/")[0]
                shown = f'"{written}"' if match.group(1) else f"<{written}>"
                where = f"{path.relative_to(root)}:{number}: includes {shown}"
                if rank(to) is None:
                    continue
                if rank(to) > rank(folder):
                    yield f"{where}, a layer above {folder}/"
                elif folder in PROGRAMS and to in PROGRAMS and to != folder:
                    yield f"{where}, another program"
                elif target.startswith("platform/internal/") and folder != "platform":
                    yield f"{where}, which only platform/ may use"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    found = list(faults(root))
    for fault in found:
        print(fault)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
