#!/usr/bin/env python3
"""Writes the generated layout files: the six area scenes with their
hotspots and pick-ups (assets/layout/world.json) and the inventory bar,
the enlarged item and the inspect panel (assets/layout/inventory.json).

The game logic of each hotspot lives in world/world_map.cpp; this file only
says where things are and what they look like. Run it after changing a
position:  python3 tools/make_layout.py
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Hotspots per area: name, box (x, y, w, h), kind, class, pictures on the
# changed far view (part, item).  Kinds: plain, state, clue, exit.
AREAS = [
    ("main", "Symbol84_115", [
        ("m1", (254, 318, 112, 160), "state", "Symbol3_195", [], "Symbol4_196"),
        ("m2", (362, 290, 72, 66), "state", "Symbol6_163", [("sk", 25)], "Symbol7_165"),
        ("m3", (670, 145, 100, 90), "plain", None, [], "Symbol12_123"),
        ("m4", (700, 470, 80, 64), "plain", None, [], "Symbol9_119"),
        ("m5", (480, 430, 92, 96), "plain", None, [], "Symbol14_133"),
        ("m6", (498, 362, 72, 68), "plain", None, [], "ufguSymbol67_155"),
        ("m7", (150, 528, 115, 58), "clue", "Symbol1_116", [], "clues/colours"),
    ], [("pt", 10, (560, 566, 44, 44)), ("sk", 1, (404, 500, 60, 60)),
        ("sk1", 2, (300, 520, 56, 56))]),
    ("f1", "Symbol86_413", [
        ("m1", (216, 360, 84, 120), "plain", None, [], "Symbol31_444"),
        ("m2", (600, 330, 150, 110), "plain", None, [], "Symbol21_419"),
        ("m3", (140, 520, 110, 70), "state", "Symbol18_414", [("sk", 16)], "Symbol19_415"),
        ("m4", (430, 410, 150, 100), "state", "Symbol22_421", [("sk", 15)], "Symbol23_422"),
        ("m5", (760, 440, 90, 80), "state", "Symbol33_453", [], "Symbol34_454"),
    ], [("sk", 3, (320, 560, 60, 50)), ("pt", 10, (90, 470, 44, 44))]),
    ("f2", "Symbol89_460", [
        ("m1", (440, 130, 150, 100), "state", "Symbol39_469", [], "Symbol40_470"),
        ("m2", (686, 274, 112, 100), "state", "Symbol37_463", [("sk", 18), ("pt", 19)], "Symbol38_464"),
        ("m3", (218, 332, 90, 156), "state", "Symbol42_473",
         [("pt", 19), ("pt1", 24), ("pt2", 24), ("pt3", 24), ("pt4", 24)], "Symbol43_474"),
        ("m4", (110, 540, 130, 70), "state", "Symbol35_461", [], "Symbol36_462"),
        ("m5", (620, 420, 120, 90), "clue", "Symbol370_482", [], "clues/numbers"),
    ], [("pt", 10, (460, 566, 44, 44)), ("sk", 4, (560, 380, 50, 130))]),
    ("f3", "Symbol91_487", [
        ("m1", (98, 260, 80, 120), "state", "Symbol54_521", [], "Symbol55_522"),
        ("m2", (362, 196, 200, 200), "state", "Symbol52_494", [("sk", 27)], "Symbol53_495"),
        ("m3", (250, 470, 120, 80), "plain", None, [], "Symbol57_492"),
        ("m4", (720, 400, 110, 110), "state", "Symbol49_501", [], "Symbol51_502"),
        ("m5", (470, 470, 100, 90), "plain", None, [], "Symbol48_489"),
    ], [("pt", 10, (200, 586, 44, 44)), ("sk", 5, (60, 560, 100, 36))]),
    ("f4", "Symbol93_528", [
        ("m1", (280, 250, 120, 120), "state", "Symbol60_529", [("sk", 13)], "Symbol61_530"),
        ("m2", (418, 418, 172, 98), "plain", None, [], "Symbol67_546"),
        ("m3", (150, 380, 80, 90), "plain", None, [], "Symbol65_544"),
        ("m4", (620, 260, 110, 100), "state", "Symbol62_541", [], "Symbol63_542"),
    ], [("sk", 6, (70, 500, 40, 70)), ("sk1", 7, (620, 470, 120, 40)),
        ("sk2", 8, (350, 560, 50, 40))]),
    ("f5", "Symbol95_556", [
        ("m1", (602, 300, 176, 110), "plain", None, [], "Symbol79_570"),
        ("m2", (520, 240, 80, 120), "state", "Symbol76_587", [("pt5", 24), ("sk", 35)], "Symbol77_588"),
        ("m3", (60, 470, 100, 80), "state", "Symbol70_557", [], "hgSymbol71_558"),
        ("m4", (100, 230, 90, 110), "state", "Symbol80_572", [], "Symbol81_573"),
        ("m5", (708, 528, 150, 88), "plain", None, [], "Symbol73_565"),
        ("m6", (730, 444, 130, 78), "plain", None, [], "Symbol75_568"),
        ("m7", (214, 204, 252, 252), "exit", "Symbol82_579", [], "Symbol83_584"),
    ], [("sk", 9, (420, 560, 120, 50))]),
]

# Clue clips that are the whole close-up: the picture they show.
CLUE_CLIPS = {"Symbol57_492": "clues/plate_bottom", "Symbol75_568": "clues/stone"}


def placeholder(cls, area, box, name="cu"):
    """The close-up while its own pictures are still to come: the area's
    scene enlarged around the spot, filling the whole view."""
    x, y, w, h = box
    cx, cy = x + w / 2, y + h / 2
    sx = min(0, max(-960, 480 - 2 * cx))
    sy = min(0, max(-640, 320 - 2 * cy))
    return {"name": name, "class": cls, "art": "area/" + area, "w": 960, "h": 640,
            "x": sx - x, "y": sy - y, "scale": 2}


def full_view(cls, art, box, name="cu"):
    """A close-up that is one full-screen picture."""
    x, y, w, h = box
    return {"name": name, "class": cls, "art": art, "w": 960, "h": 640, "x": -x, "y": -y}


def item_picture(part, item, i, w, h):
    size = min(44, w * 0.45, h * 0.45)
    return {"name": part, "art": "items/item_%d" % item, "w": size, "h": size,
            "x": w / 2 - size / 2 + (i - 1) * size * 0.3, "y": h / 2 - size / 2, "span": 3}


def hotspot(area, name, box, kind, cls, parts, closeup):
    x, y, w, h = box
    art = "spots/%s_%s" % (area, name)
    body = {"frames": 3 if kind == "state" or (area, name) == ("main", "m6") else 2,
            "w": w, "h": h, "hitArea": True, "children": []}
    if kind == "state":
        body["frameArt"] = [art, "", art + "_b"]
        body["children"] += [item_picture(p, item, i, w, h) for i, (p, item) in enumerate(parts)]
    else:
        body["frameArt"] = [art, ""]
    if kind == "clue":
        cu = full_view(None, closeup, box)
        del cu["class"]
        cu["span"] = 2
        body["children"].append(cu)
    elif kind == "exit":
        body["children"] += [
            {"name": "wh", "art": art + "_wh", "w": 80, "h": 80, "x": 86, "y": 86, "span": 1},
            {"name": "sk", "art": art + "_sk", "w": 70, "h": 60, "x": 91, "y": 2, "span": 1},
            dict(placeholder(closeup, area, box), span=2)]
    elif closeup in CLUE_CLIPS:
        body["children"].append(dict(full_view(closeup, CLUE_CLIPS[closeup], box), span=2))
    else:
        body["children"].append(dict(placeholder(closeup, area, box), span=2))
    if (area, name) == ("main", "m6"):
        body["children"].append(dict(placeholder("Symbol193_159", area, box), span=3))
        body["children"].append({"name": "cu2", "class": "Symbol17_161", "frames": 1, "span": 3})
    return body


def build_world():
    classes = {}
    for area, area_class, spots, loose in AREAS:
        children = []
        for name, box, kind, cls, parts, closeup in spots:
            body = hotspot(area, name, box, kind, cls, parts, closeup)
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
        if area == "f3":
            children.append({"name": "fruit", "frames": 2, "frameArt": ["spots/f3_fruit", "spots/f3_fruit_b"],
                             "x": 598, "y": 300, "w": 90, "h": 40, "hitArea": True})
        classes[area_class] = {"art": "area/" + area, "w": 960, "h": 640, "children": children}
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
        if i in (10, 14, 19, 24):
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
    ]}
    called = {"frames": 38, "frameArt": ["items/item_%d" % i for i in range(1, 39)], "w": 600, "h": 600}
    views = {2: ("Symbol85_227", 6), 3: ("Symbol86_230", 12), 4: ("Symbol87_235", 37),
             5: ("Symbol115_286", 38), 6: ("Symbol116_291", 31)}
    panel_children = [
        {"name": "bg", "art": "popup/inspect_bg", "w": 960, "h": 640, "span": [2, 6]},
    ]
    for frame, (cls, item) in sorted(views.items()):
        panel_children.append({"name": "cu", "class": cls, "span": frame, "x": 260, "y": 130,
                               "art": "items/item_%d" % item, "w": 400, "h": 400})
    panel_children.append({"name": "btn", "frames": 2, "frameArt": ["popup/close", "popup/close_down"],
                           "x": 740, "y": 76, "w": 64, "h": 64, "span": [2, 6]})
    return {"Symbol407copy_381": bar, "EnlargedItem": called,
            "InspectPanel": {"frames": 6, "children": panel_children}}


def write(name, data):
    path = os.path.join(ROOT, "assets", "layout", name)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    write("world.json", build_world())
    write("inventory.json", build_inventory())
