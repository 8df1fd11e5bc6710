#!/usr/bin/env python3
"""Fails when a game folder includes a folder above it.

The include graph of the core runs one way, from the root object down to
the runtime. Folders of one rank must not include each other either.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Lowest first. The root object (shell) sits above the close-ups and the
# world, which reach it only through their host interfaces; the inventory
# and the ads are the root's own operations, written in their folders.
RANKS = {
    "runtime": 0,
    "effects": 1, "state": 1, "standins": 1,
    "world": 2,
    "closeups": 3,
    "shell": 4,
    "ads": 5, "inventory": 5,
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')


def main():
    faults = []
    for folder, rank in RANKS.items():
        path = os.path.join(ROOT, folder)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith((".h", ".cpp")):
                continue
            with open(os.path.join(path, name)) as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or m.group(1) == folder or m.group(1) not in RANKS:
                        continue
                    if RANKS[m.group(1)] >= rank:
                        faults.append("%s/%s:%d includes %s, which is not below %s"
                                      % (folder, name, number, m.group(1), folder))
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
