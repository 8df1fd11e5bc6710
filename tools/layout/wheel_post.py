"""The winch post: the wheel built from its rim and six pieces, turned to
lift the shutter over the last letter and the handle."""
from layout.common import item, part, view

HUB = (480, 250)
PIECE = (150, 190)  # a sixth of the wheel with its teeth, pointing up from the hub


def slot(k):
    w, h = PIECE
    return {"name": "b%d" % k, "x": HUB[0], "y": HUB[1], "w": w, "h": h, "ax": w / 2, "ay": h,
            "rotation": 60 * (k - 1), "span": 2, "frames": 2,
            "frameArt": ["cu/fr_slot_empty", "cu/fr_slot_piece"]}


def wheel_post():
    turn = [{"f": 4, "rotation": 0}, {"f": 40, "rotation": 720}]
    lift = [{"f": 10, "y": 398}, {"f": 40, "y": 250}]
    return view(50, {"puzzle": 2, "s1": 3, "s2": 4, "s3": 50}, [("cu/fr_post_open", 50)], [
        # The last letter of the grid, on the grid's own tile with the marked outline.
        {"name": "ltr", "art": "cu/fr_tile_clue", "x": 398, "y": 446, "w": 62, "h": 62,
         "children": [{"name": "ltr", "x": 0, "y": 13, "w": 62, "h": 36,
                       "text": {"value": "U", "size": 31, "bold": True, "color": "#2B2B2B",
                                "align": "centre"}}]},
        part("shutter", "cu/fr_shutter", 380, 398, 200, 150, [1, 50], lift),
        part("w1", "cu/fr_hatch", 280, 60, 400, 380, 1, hit=True),
        part("hatch", "cu/fr_hatch_open", 110, 60, 190, 380, [2, 50]),
        *[slot(k) for k in range(1, 7)],
        {"name": "bb", "x": HUB[0] - 190, "y": HUB[1] - 190, "w": 380, "h": 380, "span": 2,
         "frames": 2, "frameArt": ["cu/fr_rim_empty", "cu/fr_rim"]},
        part("ww", None, 300, 70, 360, 360, 2),
        part("wh", "cu/fr_wheel", HUB[0], HUB[1], 380, 380, [3, 50], turn, ax=190, ay=190),
        part("ws", None, 300, 70, 360, 360, 3),
        item("sk", "handle", 478, 438, 90, 50),
    ])


CLOSEUPS = {"Symbol51_502": wheel_post}
