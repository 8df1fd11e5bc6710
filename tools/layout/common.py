"""Shapes every close-up layout is written with: parts, item pictures,
views with their frame pictures, and motion keys."""
import json
import os

# Items are named as the catalogue names them; the catalogue owns their ids
# (the game reads the same file).
_ITEMS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "data", "items.json")
with open(_ITEMS) as _f:
    ITEM_ID = {i["name"]: i["id"] for i in json.load(_f)["items"]}


def picture(item_name):
    """The picture of the catalogue's item of that name."""
    if item_name not in ITEM_ID:
        raise SystemExit("no item named %r in assets/data/items.json" % item_name)
    return "items/item_%d" % ITEM_ID[item_name]


def part(name, art, x, y, w, h, span=None, motion=None, hit=False, **extra):
    d = {"name": name, "x": x, "y": y, "w": w, "h": h}
    if art:
        d["art"] = art
    if span is not None:
        d["span"] = span
    if motion:
        d["motion"] = motion
    if hit or not art:
        d["hitArea"] = True
    d.update(extra)
    return d


def item(name, item_name, x, y, size, span):
    """A tappable picture of the item (a pick-up, or the tool used)."""
    return part(name, picture(item_name), x, y, size, size, span, hit=True)


def frames_of(n, *runs):
    """frameArt from runs of (art, count); the rest repeats the last."""
    out = []
    for art, count in runs:
        out += [art] * count
    while len(out) < n:
        out.append(out[-1])
    return out[:n]


def view(frames, labels, art_runs, children, w=960, h=640):
    return {"frames": frames, "labels": labels, "frameArt": frames_of(frames, *art_runs),
            "w": w, "h": h, "children": children}


def slide(f0, f1, **ends):
    """Motion keys between two frames: ends maps a property to (start, end)."""
    a = {"f": f0}
    b = {"f": f1}
    for k, (v0, v1) in ends.items():
        a[k], b[k] = v0, v1
    return [a, b]


def with_motion(d, motion):
    d["motion"] = motion
    d.pop("hitArea", None)
    return d
