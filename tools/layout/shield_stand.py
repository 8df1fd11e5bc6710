"""The shield stand behind the vines (Symbol81_573)."""
from layout.common import item, part, view

CENTRE = (430, 300)
RADIUS = 170
# Slot k's quarter, clockwise from the top right: its box's top-left corner.
SLOTS = [(0, -1), (0, 0), (-1, 0), (-1, -1)]


def shield_stand():
    cx, cy = CENTRE
    children = []
    for k, (qx, qy) in enumerate(SLOTS, start=1):
        children.append({"name": "b%d" % k, "frames": 2, "loop": False, "frameArt": ["", "cu/ds_piece_%d" % k],
                         "x": cx + qx * RADIUS, "y": cy + qy * RADIUS, "w": RADIUS, "h": RADIUS, "span": [1, 2]})
    children += [
        part("ww", None, cx - 190, cy - 190, 380, 380, 2),
        part("shield", "cu/ds_shield", cx, cy, 2 * RADIUS, 2 * RADIUS, [3, 11],
             [{"f": 3, "rotation": 0, "scale": 1, "alpha": 1}, {"f": 7, "rotation": 180, "scale": 0.9, "alpha": 1},
              {"f": 11, "rotation": 360, "scale": 0.4, "alpha": 0}], ax=RADIUS, ay=RADIUS),
        part("w1", "cu/ds_vines", 190, 30, 480, 520, 1, hit=True),
        item("sk", "wheel", cx - 90, cy - 90, 180, 12)]
    return view(12, {"puzzle": 2, "opening": 3, "s1": 12}, [("cu/ds_stand_bg", 11), ("cu/ds_stand_open", 1)], children)


CLOSEUPS = {"Symbol81_573": shield_stand}
