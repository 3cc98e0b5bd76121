#!/usr/bin/env python3
"""Keeps the arrows between a component's rooms one way.

Each component lists its rooms (folders) from the bottom up; rooms on one
line stand side by side and may include each other. A source file (tests
aside: they drive the whole component) may include headers of its own room
and of rooms below it; every include of a room above it is reported with
the file and line, and the check fails. A lower room that must reach up
(to open a dialog of a room above it) is handed what it needs at run time
by the component's root.

    python3 scripts/check-rooms.py               # every component
    python3 scripts/check-rooms.py uiplug        # one of them
    python3 scripts/check-rooms.py --root DIR    # a tree other than this one
"""

import argparse
import os
import re
import sys

COMPONENTS = {
    "uiplug": {
        "base": "driver/uiplug",
        "rooms": [
            ["ticket", "bidi", "fontsub", "devcaps", "specialpages", "watermark"],
            ["datamap"],
            ["docevent"],
            # The frame: the sheets make their tabs through the display
            # objects, and the controls open dialogs through them.
            ["entry", "display", "controls"],
            ["specialpages/controls", "specialpages/dialogs"],
            ["tabs"],
            ["dialogs"],
            ["favorites"],
            ["root"],
        ],
    },
    "pellacore": {
        "base": "setup/Pellacore",
        # The program's services still use each other.
        "rooms": [
            ["xml", "ini", "lang", "skin", "log", "client"],
            ["app"],
            ["pages"],
            ["root", "."],
        ],
    },
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def room_of(path, rooms):
    """The longest room whose folder holds the file; '.' for the top."""
    folder = os.path.dirname(path)
    best = None
    for room in rooms:
        if room == "." and folder == "":
            return room
        if folder == room or folder.startswith(room + "/"):
            if best is None or len(room) > len(best):
                best = room
    return best


def check(tree, name, spec):
    base = os.path.join(tree, spec["base"])
    rank = {room: level for level, line in enumerate(spec["rooms"]) for room in line}
    sources = []
    for folder, dirs, files in os.walk(base):
        dirs[:] = [d for d in dirs if d != "tests"]
        for f in files:
            if f.endswith((".cpp", ".h")):
                sources.append(os.path.relpath(os.path.join(folder, f), base))
    by_name = {}
    for s in sources:
        by_name.setdefault(os.path.basename(s), []).append(s)

    def resolve(source, included):
        """The component's headers the include can mean (none: another component's)."""
        for candidate in (os.path.normpath(os.path.join(os.path.dirname(source), included)),
                          os.path.normpath(included)):
            if candidate in sources:
                return [candidate]
        # The rooms' folders are include folders of their own: a bare name.
        found = by_name.get(os.path.basename(included), [])
        return sorted(f for f in found if f.endswith(included))

    faults = []
    for source in sorted(sources):
        here = room_of(source, rank)
        if here is None:
            faults.append(f"{spec['base']}/{source}: its folder is no room of {name}; place it in the order")
            continue
        with open(os.path.join(base, source), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                targets = resolve(source, match.group(1))
                if not targets:
                    continue
                if len(targets) > 1:
                    # Which one the compiler takes depends on the include
                    # folders' order: the check cannot tell its room.
                    faults.append(f"{spec['base']}/{source}:{number}: {match.group(1)} names "
                                  f"{', '.join(targets)}; include it by its path")
                    continue
                there = room_of(targets[0], rank)
                if there is None or rank[there] <= rank[here]:
                    continue
                faults.append(f"{spec['base']}/{source}:{number}: room {here} includes {match.group(1)} "
                              f"of room {there}, which stands above it")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("components", nargs="*", help="components to check (all when none)")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                        help="the top of the tree")
    args = parser.parse_args()
    names = args.components or sorted(COMPONENTS)
    unknown = [n for n in names if n not in COMPONENTS]
    if unknown:
        parser.error(f"unknown component {', '.join(unknown)}; known: {', '.join(sorted(COMPONENTS))}")
    faults = []
    for name in names:
        faults += check(args.root, name, COMPONENTS[name])
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"rooms of {', '.join(names)}: every include runs down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
