#!/usr/bin/env python3
"""Fails when a folder includes what its layer may not.

The core (runtime/ up to game/) runs one way, from the game process down to
the runtime: a folder includes only folders ranked below it, never one of
its own rank. Outside the core each folder has a list of what it may
include, and only backends/sdl and app may include SDL itself. Every folder
of C++ in the tree must be named here, so a new one cannot slip past.

    check_layers.py [ROOT]    (the project root by default; tests give a fixture)
"""
import os
import re
import sys

# The core, lowest first. The root object (shell) sits above the close-ups,
# the world, the inventory and the ads, which reach it only through their
# host interfaces (the inventory and the adverts are components the root
# holds, so they never see the root's header); game/ makes a game process
# of all of them.
RANKS = {
    "runtime": 0, "synth": 0,
    "effects": 1, "state": 1, "standins": 1,
    "world": 2,
    "closeups": 3, "inventory": 3, "ads": 3,
    "shell": 4,
    "game": 5,
}
CORE = [f for f in RANKS if f != "synth"]

# Outside the core: what each folder may include.
MAY_INCLUDE = {
    "backends/sdl": ["runtime", "synth"],
    "driver": CORE,
    "backends/web": CORE + ["driver", "synth"],
    "app": CORE + ["driver", "synth", "backends/sdl"],
}
# Only these may include SDL's own headers.
SDL_ALLOWED = {"backends/sdl", "app"}
# Folders that are not layers of the game: its tests and tools may include
# anything; build folders (build/, build-asan/, ...) and hidden ones are not
# sources.
NOT_LAYERS = ("tests", "tools", "assets", "docs", "scripts", "cmake")

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+/[^"]+)"')
SDL = re.compile(r'^\s*#\s*include\s+[<"](SDL[^>"]*)[>"]')


def folder_of(rel):
    """The layer a source file is in: "backends/web", "closeups", ..."""
    parts = rel.split("/")
    if parts[0] == "backends" and len(parts) > 2:
        return "backends/" + parts[1]
    return parts[0]


def included_layer(path):
    """The layer an include names: "backends/sdl/x.h" -> "backends/sdl"."""
    parts = path.split("/")
    return "backends/" + parts[1] if parts[0] == "backends" and len(parts) > 1 else parts[0]


def allowed(frm, to):
    if frm == to:
        return True
    if frm in RANKS:
        return to in RANKS and RANKS[to] < RANKS[frm]
    return to in MAY_INCLUDE.get(frm, [])


def sources(root):
    for top, dirs, files in os.walk(root):
        rel_top = os.path.relpath(top, root)
        first = rel_top.split(os.sep)[0]
        if rel_top != "." and (first in NOT_LAYERS or first.startswith(("build", "."))):
            dirs[:] = []
            continue
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                yield os.path.join(rel_top, name).replace(os.sep, "/").lstrip("./")


def check(root):
    faults = []
    for rel in sources(root):
        frm = folder_of(rel)
        if frm not in RANKS and frm not in MAY_INCLUDE:
            faults.append("%s: folder %s has no layer in tools/check_layers.py" % (rel, frm))
            continue
        with open(os.path.join(root, rel), errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = SDL.match(line)
                if m and frm not in SDL_ALLOWED:
                    faults.append("%s:%d includes %s; only backends/sdl and app may include SDL"
                                  % (rel, number, m.group(1)))
                    continue
                m = INCLUDE.match(line)
                if not m:
                    continue
                to = included_layer(os.path.dirname(m.group(1)))
                if not allowed(frm, to):
                    faults.append("%s:%d includes %s, which %s may not include"
                                  % (rel, number, m.group(1), frm))
    return faults


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    faults = check(root)
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
