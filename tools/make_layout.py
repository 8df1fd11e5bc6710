#!/usr/bin/env python3
"""Writes the generated layout files: the six area scenes with their
hotspots and pick-ups (assets/layout/world.json) and the inventory bar,
the enlarged item and the inspect panel (assets/layout/inventory.json).

Close-ups built in their own modules live in tools/layout/ (one per
close-up family, each with a CLOSEUPS table); tools/layout/common.py has
the shapes they are written with.

The game logic of each hotspot lives in world/world_map.cpp; this file only
says where things are and what they look like. Run it after changing a
position:  python3 tools/make_layout.py
"""
import importlib
import json
import os
import pkgutil
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import generated  # noqa: E402
from layout.common import frames_of, item, part, picture, slide, view, with_motion  # noqa: E402

# The game's facts (which hotspots each area has, their kinds and classes,
# their close-ups, what lies loose, which item is which) are owned by
# assets/data/world_map.json and items.json, which the game compiles in.
# This file adds only where things are and what they look like.
with open(os.path.join(ROOT, "assets", "data", "world_map.json")) as f:
    WORLD = json.load(f)["areas"]
with open(os.path.join(ROOT, "assets", "data", "items.json")) as f:
    ITEMS = json.load(f)["items"]
ITEM_OF_FLAG = {flag: i["id"] for i in ITEMS for flag in i["taken"]}

# Where each hotspot lies in its area's scene: (x, y, w, h).
BOXES = {
    "main": {"m1": (254, 318, 112, 160), "m2": (362, 290, 72, 66), "m3": (670, 145, 100, 120), "m4": (700, 470, 80, 64), "m5": (480, 430, 92, 96), "m6": (498, 362, 72, 68), "m7": (150, 528, 115, 58)},
    "f1": {"m1": (216, 360, 84, 120), "m2": (600, 330, 150, 110), "m3": (140, 520, 110, 70), "m4": (430, 410, 150, 100), "m5": (760, 440, 90, 80)},
    "f2": {"m1": (440, 130, 150, 100), "m2": (686, 274, 112, 100), "m3": (208, 332, 110, 156), "m4": (110, 540, 130, 70), "m5": (620, 420, 120, 90)},
    "f3": {"m1": (98, 260, 80, 120), "m2": (362, 196, 200, 200), "m3": (250, 470, 120, 80), "m4": (720, 400, 110, 110), "m5": (470, 470, 100, 90)},
    "f4": {"m1": (280, 250, 120, 120), "m2": (418, 418, 172, 98), "m3": (150, 380, 80, 90), "m4": (620, 260, 110, 100)},
    "f5": {"m1": (602, 300, 176, 110), "m2": (520, 240, 80, 120), "m3": (60, 470, 100, 80), "m4": (100, 230, 90, 110), "m5": (708, 528, 150, 88), "m6": (730, 444, 130, 78), "m7": (214, 204, 252, 252)},
}
# Where each loose pick-up lies.
LOOSE_BOXES = {
    "main": {"pt": (560, 566, 44, 44), "sk": (404, 500, 60, 60), "sk1": (300, 520, 56, 56)},
    "f1": {"sk": (320, 560, 60, 50), "pt": (90, 470, 44, 44)},
    "f2": {"pt": (460, 566, 44, 44), "sk": (560, 380, 50, 130)},
    "f3": {"pt": (200, 586, 44, 44), "sk": (60, 560, 100, 36)},
    "f4": {"sk": (70, 500, 40, 70), "sk1": (620, 470, 120, 40), "sk2": (350, 560, 50, 40)},
    "f5": {"sk": (420, 560, 120, 50)},
}
# Items lying on a changed far view at a place of their own, as
# (x, y, size) inside the hotspot; the others are centred.
PART_BOXES = {("main", "m1", "sk"): (62, 82, 32), ("f4", "m1", "sk"): (44, 76, 32),
              ("main", "m4", "sk"): (28, 26, 32), ("main", "m3", "sk"): (23, 80, 26),
              ("main", "m5", "sk"): (33, 34, 26), ("main", "m6", "sk"): (29, 28, 16),
              ("main", "m6", "pt"): (48, 28, 22), ("f1", "m1", "sk"): (8, 38, 34),
              ("f1", "m1", "pt"): (44, 40, 30), ("f1", "m5", "sk"): (25, 34, 24),
              ("f2", "m1", "sk"): (80, 30, 36), ("f3", "m4", "sk"): (55, 70, 15),
              ("f3", "m5", "sk"): (12, 34, 38), ("f3", "m5", "sk1"): (52, 38, 36),
              ("f5", "m3", "sk"): (49, 36, 20), ("f5", "m5", "pt"): (38, 56, 28),
              ("f5", "m5", "pt1"): (84, 58, 28)}
# Marks lying on a far view's look, shown once their flag is set, by
# (area, hotspot, part): (art, x, y, w, h) inside the hotspot.
FAR_MARKS = dict(
    # The bar across the plate in the river stone, lying over the plate.
    [(("f1", "m5", "bar"), ("spots/f1_m5_bar", 0, 0, 90, 80))] +
    # The black pieces laid in the bench's ring, one quarter each.
    [(("f4", "m2", "b%d" % k), ("spots/f4_m2_piece%d" % k, 0, 0, 172, 98)) for k in range(1, 5)] +
    # The shield pieces in the stand behind the vines, clockwise from the top right.
    [(("f5", "m4", "b%d" % k), ("cu/ds_piece_%d" % k, 48 + qx * 26, 56 + qy * 26, 26, 26))
     for k, (qx, qy) in enumerate([(0, -1), (0, 0), (-1, 0), (-1, -1)], start=1)])
# A clue hotspot's close-up is one picture.
CLUE_ART = {"Symbol1_116": "clues/colours", "Symbol370_482": "clues/numbers"}


def areas():
    """Per area: label, class, hotspots (name, box, kind, class, pictures on
    the changed far view as (part, item), close-up) and loose pick-ups
    (name, item, box)."""
    out = []
    for a in WORLD:
        label = a["label"]
        spots = []
        for h in a["hotspots"]:
            parts = [(part, ITEM_OF_FLAG[flag]) + tuple(
                [PART_BOXES[(label, h["name"], part)]] if (label, h["name"], part) in PART_BOXES else [])
                for part, flag in h.get("hides", [])]
            cls = h.get("class")
            closeup = CLUE_ART[cls] if h["kind"] == "clue" else h.get("closeUp")
            looks = [far_look(label, h["name"], look) for look in h.get("farViews", [])]
            spots.append((h["name"], BOXES[label][h["name"]], h["kind"], cls, parts, closeup, looks))
        loose = [(l["name"], l["item"], LOOSE_BOXES[label][l["name"]]) for l in a["loose"]]
        out.append((label, a["class"], spots, loose))
    return out


def far_look(area, name, look):
    """One look of a far view: its art and what lies on it, as
    (art, item pictures as (part, item[, box]), marks as (part, art, box))."""
    art = "spots/%s_%s" % (area, name) + ("_" + look["art"] if look.get("art") else "")
    items = [(part, ITEM_OF_FLAG[flag]) + tuple(
        [PART_BOXES[(area, name, part)]] if (area, name, part) in PART_BOXES else [])
        for part, flag in look.get("hides", [])]
    marks = [(part,) + FAR_MARKS[(area, name, part)] for part, _ in look.get("shows", [])]
    return art, items, marks


def far_class(area, name):
    """The far-view clip's class; world/world_map.cpp names it the same way."""
    return "FarView_%s_%s" % (area, name)


def far_view(looks, w, h):
    """The far-view clip: one frame per look, latest first."""
    children = []
    for k, (art, items, marks) in enumerate(looks, start=1):
        children += [dict(item_picture(p[0], p[1], i, w, h, *p[2:]), span=k) for i, p in enumerate(items)]
        children += [{"name": part, "art": a, "x": x, "y": y, "w": mw, "h": mh, "span": k}
                     for part, a, x, y, mw, mh in marks]
    return {"frames": len(looks), "frameArt": [look[0] for look in looks], "w": w, "h": h,
            "children": children}


AREAS = areas()

# Clue clips that are the whole close-up: the picture they show.
CLUE_CLIPS = {"Symbol57_492": "clues/plate_bottom", "Symbol75_568": "clues/stone"}


def full_view(cls, art, box, name="cu"):
    """A close-up that is one full-screen picture."""
    x, y, w, h = box
    return {"name": name, "class": cls, "art": art, "w": 960, "h": 640, "x": -x, "y": -y}


def item_picture(part, item, i, w, h, box=None):
    """An item lying on a changed far view: centred, or at box (x, y, size)."""
    if box:
        x, y, size = box
        return {"name": part, "art": "items/item_%d" % item, "w": size, "h": size, "x": x, "y": y, "span": 3}
    size = min(44, w * 0.45, h * 0.45)
    return {"name": part, "art": "items/item_%d" % item, "w": size, "h": size,
            "x": w / 2 - size / 2 + (i - 1) * size * 0.3, "y": h / 2 - size / 2, "span": 3}


def hotspot(area, name, box, kind, cls, parts, closeup, looks):
    x, y, w, h = box
    art = "spots/%s_%s" % (area, name)
    body = {"frames": 3 if kind == "state" or (area, name) == ("main", "m6") else 2,
            "w": w, "h": h, "hitArea": True, "children": []}
    if looks:
        # The far-view clip draws every look; the hotspot itself only hits.
        far = {"name": "far", "class": far_class(area, name), "x": 0, "y": 0}
        body["frameArt"] = ["", ""] + ([""] if body["frames"] == 3 else [])
        body["children"].append(dict(far, span=1))
        if kind == "state":
            body["children"].append(dict(far, span=3))
    elif kind == "state":
        body["frameArt"] = [art, "", art + "_b"]
    else:
        body["frameArt"] = [art, ""]
    if kind == "state":
        body["children"] += [item_picture(p[0], p[1], i, w, h, *p[2:]) for i, p in enumerate(parts)]
    if kind == "clue":
        cu = full_view(None, closeup, box)
        del cu["class"]
        cu["span"] = 2
        body["children"].append(cu)
    elif kind == "exit":
        return exit_hotspot(area, box)
    elif closeup in CLUE_CLIPS:
        body["children"].append(dict(full_view(closeup, CLUE_CLIPS[closeup], box), span=2))
    else:
        body["children"].append(dict(close_up_child(closeup, area, box), span=2))
    if (area, name) == ("main", "m6"):
        # The plate clue fills the view; the shield piece beside it lies on top.
        body["children"].append(dict(close_up_child("Symbol17_161", area, box), span=3))
        body["children"].append(dict(close_up_child("Symbol193_159", area, box, "cu2"), span=3))
    return body


# --- close-ups ------------------------------------------------------------

def dots_lock():
    sockets = [(360, 230), (480, 230), (600, 230), (360, 340), (480, 340), (600, 340)]
    # Each button shows its own number of dots; they sit shuffled on the panel.
    order = [4, 1, 6, 3, 5, 2]
    cells = []
    for (cx, cy), n in zip(sockets, order):
        cells.append({"name": "m%d" % n, "x": cx - 45, "y": cy - 45, "w": 90, "h": 90, "span": [2, 12],
                      "frames": 8, "loop": False, "hitArea": True,
                      "frameArt": ["cu/dot_%d" % n] + ["cu/dot_%d_lit" % n] * 7})
    return view(12, {"puzzle": 2, "opening": 3, "s1": 12}, [("cu/dots_closed", 1), ("cu/dots_panel", 11)], [
        part("w2", "cu/dots_flap", 330, 170, 300, 300, 1, hit=True),
        *cells,
        part("lid", "cu/dots_lid", 395, 410, 170, 110, [2, 11],
             slide(3, 11, y=(410, 330), alpha=(1, 0))),
        item("sk", "key", 420, 400, 120, 12)])


def cell_lock():
    drop = 550
    children = [part("front", "cu/cells_front", 170, 150, 620, 320, [1, 12],
                     slide(2, 12, y=(150, 150 + drop)))]
    for k in range(14):
        row, col = divmod(k, 7)
        x = 170 + 61 + 83 * col - 38
        y = 150 + (100 if row == 0 else 220) - 38
        children.append({"name": "m%d" % (k + 1), "x": x, "y": y, "w": 76, "h": 76, "span": [1, 12],
                         "frames": 6, "loop": False, "hitArea": True,
                         "frameArt": ["cu/cell"] + ["cu/cell_lit"] * 5,
                         "motion": slide(2, 12, y=(y, y + drop))})
    children.append(item("sk", "book", 420, 320, 120, 13))
    return view(13, {"puzzle": 1, "opening": 2, "s1": 13}, [("cu/cells_bg", 13)], children)


# The route board: where the twenty nodes stand (a dodecahedron drawn flat:
# outer ring 1-5, middle ring 6-15, inner ring 16-20).
ROUTE_CENTRE = (300, 290)


def route_nodes():
    import math
    cx, cy = ROUTE_CENTRE
    pos = {}
    base = -90  # node 1 at the top
    for k in range(5):
        a = math.radians(base + 72 * k)
        pos[k + 1] = (cx + 230 * math.cos(a), cy + 230 * math.sin(a))
    for m in range(6, 16):
        a = math.radians(base + 36 * (m - 8))
        pos[m] = (cx + 158 * math.cos(a), cy + 158 * math.sin(a))
    inner = {17: -36, 18: 36, 19: 108, 20: 180, 16: 252}
    for n, d in inner.items():
        a = math.radians(base + d)
        pos[n] = (cx + 78 * math.cos(a), cy + 78 * math.sin(a))
    return pos


# The board's grooves: the edges a token may walk. The puzzle's own
# neighbour table is tested against this file.
with open(os.path.join(ROOT, "assets", "data", "route_edges.json")) as f:
    ROUTE_EDGES = [tuple(e) for e in json.load(f)["edges"]]


def route_lines_svg():
    pos = route_nodes()
    lines = []
    for a, b in ROUTE_EDGES:
        (x1, y1), (x2, y2) = pos[a], pos[b]
        lines.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f"/>' % (x1, y1, x2, y2))
    groove = "".join(lines)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="600" height="580" viewBox="0 0 600 580">'
            '<g stroke="#1F3A33" stroke-width="12" stroke-linecap="round" fill="none">%s</g>'
            '<g stroke="#9A9486" stroke-width="5" stroke-linecap="round" fill="none">%s</g></svg>\n'
            % (groove, groove))


def route_puzzle():
    pos = route_nodes()
    children = [part("lines", "cu/route_lines", 0, 0, 600, 580, hit=False)]
    for n in range(1, 21):
        x, y = pos[n]
        children.append({"name": "m%d" % n, "x": round(x, 1), "y": round(y, 1), "w": 56, "h": 56,
                         "ax": 28, "ay": 28, "frames": 3, "hitArea": True,
                         "frameArt": ["cu/node_token", "cu/node_free", "cu/node_visited"],
                         "children": [{"name": "num", "x": -28, "y": 14, "w": 56, "h": 22,
                                       "text": {"value": str(n), "size": 15, "bold": True,
                                                "color": "#FFFFFF", "align": "centre"}}]})
    # The lamp lies where the last node travels when the route is done.
    children.insert(1, {"name": "m21", "x": 4.5 - 35, "y": 26 - 35, "w": 70, "h": 70, "frames": 2,
                        "frameArt": ["cu/lamp_off", "cu/lamp_on"]})
    children.append(part("ss", "cu/route_reset", 520, 0, 80, 80, hit=True))
    return {"frames": 2, "labels": {"reset": 2}, "children": children}


def stone_board():
    return view(18, {"slot": 2, "route": 3, "s1": 4, "s2": 18}, [("cu/slab_bg", 18)], [
        # A mat hung over the board: a cover lifted off with a tap.
        part("w1", "cu/slab_mat", 180, 90, 560, 480, 1, hit=True),
        # The figure's slot stands clear of the back button below it.
        part("w2", None, 390, 452, 140, 90, 2),
        # Once solved, the board keeps the grooves of the route walked.
        part("grooves", "cu/route_lines", 175, 20, 600, 580, [4, 18]),
        part("deer", "cu/slab_deer", 385, 447, 150, 100, [4, 18]),
        {"name": "route", "class": "Symbol1copy3_534", "x": 175, "y": 20, "span": 3},
        # The drawer at the board's foot slides out towards the player.
        part("drawer", "cu/slab_drawer", 350, 540, 220, 90, [4, 18], slide(5, 16, y=(540, 470))),
        item("sk", "knife", 410, 455, 100, 18)])


def needle_tin():
    return view(2, {"open": 2}, [("cu/needle_tin", 1), ("cu/needle_tin_open", 1)], [
        part("w1", None, 160, 160, 80, 80, 1),
        item("sk", "second needle", 120, 120, 160, 2)], w=400, h=400)


def bottle_rope():
    return view(8, {"rope": 2, "s1": 8}, [("cu/bottle_big", 7), ("", 1)], [
        part("w1", None, 240, 130, 110, 110, 1),
        part("rope", "cu/rope_tied", 230, 140, 160, 120, [2, 7], slide(2, 6, alpha=(0, 1))),
        item("sk", "second bottle", 80, 80, 240, 8)], w=400, h=400)


def plate_clue():
    return view(7, {"plate": 2, "clue": 7}, [("cu/plate_recess", 6), ("cu/plate_clue", 1)], [
        part("w1", None, 380, 200, 200, 200, 1),
        part("plate", "cu/plate_part", 380, 620, 200, 200, [2, 6], slide(2, 6, y=(620, 200)))])


def shield_piece_spot():
    return {"children": [item("pt", "shield piece", 670, 385, 100, 1)]}


def water_jar():
    return view(22, {"bottle": 2, "full": 22}, [("cu/jar_bg", 22)], [
        part("w1", None, 300, 150, 360, 180, 1),
        part("rope", "cu/rope_line", 470, -300, 20, 300, [2, 21],
             [{"f": 2, "y": -300}, {"f": 10, "y": -20}, {"f": 13, "y": -20}, {"f": 21, "y": -300}]),
        item("b11", "second bottle", 400, -150, 160, [2, 11]),
        item("b12", "third bottle", 400, 120, 160, [12, 21]),
        item("sk", "third bottle", 400, 360, 160, 22)] + [])


def sand_mound():
    shovel = with_motion(item("tool", "shovel", 560, 160, 200, [2, 10]),
                         [{"f": 2, "y": 120, "rotation": -30}, {"f": 6, "y": 230, "rotation": 20},
                          {"f": 10, "y": 120, "rotation": -30}])
    return view(11, {"shovel": 2, "s1": 11}, [("cu/sand_bg", 11)], [
        part("w1", "cu/sand_mound", 280, 280, 400, 220, [1, 10], slide(3, 10, y=(280, 600), alpha=(1, 0)),
             hit=True),
        shovel, item("sk", "rod", 400, 310, 160, 11)])


def boulder_crust():
    hammer = with_motion(item("tool", "hammer", 600, 120, 220, [2, 6]),
                         [{"f": 2, "rotation": -40}, {"f": 4, "rotation": 20}, {"f": 6, "rotation": -40}])
    return view(12, {"hammer": 2, "clue": 12}, [("cu/boulder_bg", 11), ("cu/boulder_clue", 1)], [
        part("w1", "cu/boulder_crust", 270, 170, 420, 300, [1, 11],
             [{"f": 4, "y": 170, "rotation": 0, "alpha": 1}, {"f": 11, "y": 640, "rotation": 25, "alpha": 0}],
             hit=True),
        hammer])


def earth_lump():
    shovel = with_motion(item("tool", "shovel", 520, 120, 200, [2, 8]),
                         [{"f": 2, "rotation": -30}, {"f": 5, "rotation": 25}, {"f": 8, "rotation": -30}])
    return view(9, {"shovel": 2, "s1": 9}, [("cu/earth_bg", 8), ("cu/angle_clue", 1)], [
        part("w1", "cu/earth_lump", 290, 260, 380, 220, [1, 8], slide(3, 8, x=(290, 720), alpha=(1, 0)),
             hit=True),
        shovel])


def branch_leaf():
    return view(4, {"ladder": 2, "leaf": 3, "s1": 4}, [("cu/branch_bg", 4)], [
        part("w1", None, 60, 380, 220, 220, 1),
        part("leaf0", "cu/leaf", 460, 160, 360, 260, 1),
        part("ladder", "cu/ladder_part", 80, 200, 160, 420, [2, 4]),
        part("w1", "cu/leaf", 460, 160, 360, 260, 2, hit=True),
        part("w1", "cu/leaf", 580, 40, 360, 260, 3, hit=True, rotation=-20),
        item("sk", "knot", 520, 230, 120, 4)])


def leaf_pile():
    broom = with_motion(item("tool", "broom", 120, 220, 220, [2, 7]),
                        [{"f": 2, "x": 120, "rotation": -20}, {"f": 7, "x": 560, "rotation": 20}])
    return view(8, {"broom": 2, "s1": 8}, [("cu/flag_bg", 8)], [
        part("w1", "cu/leaf_pile", 270, 300, 420, 240, [1, 7], slide(3, 7, x=(270, 720), alpha=(1, 0)),
             hit=True),
        broom, item("sk", "can", 330, 360, 110, 8), item("sk1", "needle", 500, 350, 130, 8)])


def pillar_vines():
    knife = with_motion(item("tool", "knife", 620, 100, 200, [2, 10]),
                        [{"f": 2, "y": 100, "rotation": -30}, {"f": 6, "y": 300, "rotation": 30},
                         {"f": 10, "y": 100, "rotation": -30}])
    return view(21, {"knife": 2, "s1": 21}, [("cu/pillar_bg", 20), ("cu/pillar_clue", 1)], [
        part("w1", "cu/vines", 270, 110, 420, 420, [1, 20], slide(8, 20, y=(110, 640), alpha=(1, 0)),
             hit=True),
        knife])


def boat_chest():
    return view(58, {"plug": 2, "can": 3, "s1": 49, "s2": 50, "s3": 58}, [("cu/boat_1", 30), ("cu/boat_2", 27), ("cu/boat_3", 1)], [
        part("w1", None, 430, 260, 100, 80, 1),
        part("plug", "cu/boat_plug", 425, 255, 110, 90, [2, 30]),
        part("w2", None, 700, 360, 100, 80, 2),
        part("can", picture("can"), 660, 250, 120, 120, [3, 20],
             [{"f": 3, "rotation": 0, "alpha": 1}, {"f": 12, "rotation": 60, "alpha": 1},
              {"f": 20, "rotation": 60, "alpha": 0}]),
        part("w3", None, 420, 380, 120, 60, 49),
        part("needle", picture("second needle"), 380, 300, 140, 140, [50, 57], slide(50, 57, x=(380, 470), alpha=(1, 0))),
        item("sk", "second key", 430, 320, 110, 58)])


def coconut():
    spots = [(370, 320, 0), (430, 330, 30), (490, 340, 60), (550, 350, 90), (610, 350, 120), (670, 340, 150)]
    children = []
    for f, (x, y, r) in enumerate(spots, start=1):
        children.append({"name": "w1", "art": "cu/coconut_big", "x": x + 110, "y": y + 110, "w": 220, "h": 220,
                         "ax": 110, "ay": 110, "rotation": r, "span": f, "hitArea": True})
    children.append({"name": "nut", "art": "cu/coconut_big", "x": 840, "y": 450, "w": 220, "h": 220,
                     "ax": 110, "ay": 110, "rotation": 180, "span": 7})
    children.append(item("sk", "jute", 420, 370, 120, 7))
    return view(7, {"s1": 7}, [("cu/coconut_bg", 7)], children)


def exit_close_up():
    wheel = {"name": "wh", "art": "cu/exit_wheel", "x": 460, "y": 330, "w": 420, "h": 420, "ax": 210, "ay": 210,
             "span": [3, 17], "motion": [{"f": 3, "rotation": 0}, {"f": 4, "rotation": 800},
                                         {"f": 15, "rotation": 1160}],
             "children": [{"name": "ss", "art": "cu/exit_grip", "x": 125, "y": -35, "w": 70, "h": 70,
                           "hitArea": True}]}
    return view(17, {"shell": 2, "wheel": 3, "turning": 4, "s1": 17}, [("cu/exit_1", 17)], [
        part("w1", None, 410, 90, 100, 70, 1),
        part("shell", "cu/exit_shell", 405, 85, 110, 80, [2, 17]),
        part("kk", "cu/exit_core", 310, 180, 300, 300, [2, 17]),
        part("w2", None, 410, 280, 100, 100, 2),
        wheel])


CLOSEUPS = {
    "Symbol4_196": dots_lock, "Symbol14_133": cell_lock, "Symbol1copy3_534": route_puzzle,
    "Symbol61_530": stone_board, "Symbol116_291": needle_tin, "Symbol85_227": bottle_rope,
    "Symbol17_161": plate_clue, "Symbol193_159": shield_piece_spot, "ufguSymbol67_155": water_jar,
    "Symbol19_415": sand_mound, "Symbol21_419": boulder_crust, "Symbol36_462": earth_lump,
    "Symbol40_470": branch_leaf, "Symbol48_489": leaf_pile, "Symbol55_522": pillar_vines,
    "hgSymbol71_558": boat_chest, "Symbol9_119": coconut, "Symbol83_584": exit_close_up,
}


# Scenery a module adds to an area scene (clues drawn there), by area name.
AREA_PARTS = {}


def load_close_up_modules():
    """Each module of tools/layout/ besides common adds the close-ups it
    builds through its own CLOSEUPS table, and scenery through AREA_PARTS."""
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "layout")
    for info in sorted(pkgutil.iter_modules([folder]), key=lambda m: m.name):
        if info.name == "common":
            continue
        module = importlib.import_module("layout." + info.name)
        for cls, make in getattr(module, "CLOSEUPS", {}).items():
            if cls in CLOSEUPS:
                raise SystemExit("%s: class %s is built twice" % (info.name, cls))
            CLOSEUPS[cls] = make
        for area, parts in getattr(module, "AREA_PARTS", {}).items():
            AREA_PARTS.setdefault(area, []).extend(parts)


load_close_up_modules()


def close_up_child(cls, area, box, name="cu"):
    """The close-up on a hotspot's zoom frame, covering the whole view."""
    if cls not in CLOSEUPS:
        raise SystemExit("%s (in %s) has no close-up layout" % (cls, area))
    return {"name": name, "class": cls, "x": -box[0], "y": -box[1]}


def exit_hotspot(area, box):
    x, y, w, h = box
    art = "spots/%s_m7" % area
    doors = [
        part("gate", "cu/gate_bg", -x, -y, 960, 640, [3, 38]),
        part("door_l", "cu/gate_door_l", -x, -y, 480, 640, [3, 38], slide(6, 34, x=(-x, -x - 480))),
        part("door_r", "cu/gate_door_r", 480 - x, -y, 480, 640, [3, 38], slide(6, 34, x=(480 - x, 960 - x))),
    ]
    return {"frames": 38, "labels": {"zoom": 2, "c1": 3, "end": 38}, "frameArt": [art, ""], "w": w, "h": h, "hitArea": True,
            "children": [
                {"name": "wh", "art": art + "_wh", "w": 80, "h": 80, "x": 86, "y": 86, "span": 1},
                {"name": "sk", "art": art + "_sk", "w": 70, "h": 60, "x": 91, "y": -9, "span": 1},
                dict(close_up_child("Symbol83_584", area, box), span=2)] + doors}


def build_world():
    classes = {}
    for area, area_class, spots, loose in AREAS:
        children = []
        for name, box, kind, cls, parts, closeup, looks in spots:
            body = hotspot(area, name, box, kind, cls, parts, closeup, looks)
            if looks:
                classes[far_class(area, name)] = far_view(looks, box[2], box[3])
            decl = {"name": name, "x": box[0], "y": box[1]}
            if cls:
                classes[cls] = body
                decl["class"] = cls
            else:
                decl.update(body)
            children.append(decl)
        for name, item, (x, y, w, h) in loose:
            children.append({"name": name, "art": "items/item_%d" % item, "x": x, "y": y,
                             "w": w, "h": h, "hitArea": True})
        children += AREA_PARTS.get(area, [])
        if area == "f3":
            children.append({"name": "fruit", "class": "Symbol58_523", "x": 598, "y": 300})
        classes[area_class] = {"art": "area/" + area, "w": 960, "h": 640, "children": children}
    for cls, make in CLOSEUPS.items():
        classes[cls] = make()
    return classes


SLOTS = 20          # as many as can be held at once
SLOT_PITCH = 97.5   # four slots per 390-unit scroll step


def build_inventory():
    content = []
    for k in range(SLOTS):
        content.append({"name": "nn%d" % k, "frames": 2, "frameArt": ["hud/slot_empty", "hud/slot_marker"],
                        "w": 80, "h": 80, "ax": 40, "ay": 40, "x": 48, "y": 50 + SLOT_PITCH * k + 48.75})
    for i in range(1, 39):
        icon = {"name": "md%d" % i, "frames": 2, "frameArt": ["items/item_%d" % i, "items/item_%d" % i],
                "frameGlow": [None, {"color": "#F2B134", "blur": 6, "strength": 2.5}],
                "w": 80, "h": 80, "ax": 40, "ay": 40, "x": 1500, "y": 1000, "hitArea": True}
        if ITEMS[i - 1].get("counter"):
            icon["children"] = [
                {"name": "badge", "art": "hud/badge", "w": 30, "h": 30, "x": 8, "y": 8},
                {"name": "gtxt", "x": 8, "y": 8, "w": 30, "h": 30,
                 "text": {"value": "", "size": 18, "bold": True, "color": "#2B2B2B", "align": "centre"}}]
        content.append(icon)
    bar = {"art": "hud/bar_column", "w": 96, "h": 500, "children": [
        # The content scrolls from y = 0 (first slots) to -1560 under a still window.
        {"name": "content", "x": 0, "y": 0, "mask": [8, 50, 80, 390], "children": content},
        {"name": "Down_Arr", "art": "hud/bar_up", "x": 8, "y": 4, "w": 80, "h": 40, "hitArea": True},
        {"name": "Up_Arr", "art": "hud/bar_down", "x": 8, "y": 456, "w": 80, "h": 40, "hitArea": True},
        # The selected item's name, beside its slot for a moment; it takes no taps.
        {"name": "itemname", "art": "hud/name_plaque", "x": -204, "y": 0, "w": 200, "h": 40,
         "visible": False,
         "text": {"value": "", "size": 18, "color": "#2B2B2B", "align": "centre"}},
    ]}
    called = {"frames": 38, "frameArt": ["items/item_%d" % i for i in range(1, 39)], "w": 600, "h": 600}
    # Inspect panel frame -> (its close-up, the item inspected there).
    views = {i["panelFrame"]: (i["panelCloseUp"], i["id"]) for i in ITEMS if "panelFrame" in i}
    panel_children = [
        {"name": "bg", "art": "popup/inspect_bg", "w": 960, "h": 640, "span": [2, 6]},
    ]
    for frame, (cls, item_id) in sorted(views.items()):
        if cls not in CLOSEUPS:
            raise SystemExit("inspect view %s of item %d has no layout" % (cls, item_id))
        panel_children.append({"name": "cu", "class": cls, "span": frame, "x": 260, "y": 130})
    # Shown while no other item is selected: the view takes items.
    panel_children.append({"name": "usehint", "x": 260, "y": 526, "w": 440, "h": 40, "span": [2, 6],
                           "text": {"value": "Use another item on it", "size": 20,
                                    "color": "#2B2B2B", "align": "centre"}})
    panel_children.append({"name": "btn", "frames": 2, "frameArt": ["popup/close", "popup/close_down"],
                           "x": 740, "y": 76, "w": 64, "h": 64, "span": [2, 6]})
    return {"Symbol407copy_381": bar, "EnlargedItem": called,
            "InspectPanel": {"frames": 6, "children": panel_children}}


def outputs():
    """Every generated file, by path under the project root, with its text."""
    out = {os.path.join("assets", "art", "cu", "route_lines.svg"): route_lines_svg()}
    for name, data in (("world.json", build_world()), ("inventory.json", build_inventory())):
        out[os.path.join("assets", "layout", name)] = json.dumps(data, indent=1) + "\n"
    return out


if __name__ == "__main__":
    sys.exit(generated.run(sys.argv[1:], "Writes the generated layout files from assets/data/ and "
                           "the modules of tools/layout/.", outputs, "make_layout.py"))
