"""The top of the palm: rope, stone and bucket, then the fruits dragged
into the bucket. Its class (closeups/palm_fruits.cpp) names the labelled
frames."""
from layout.common import item, part, picture, view

# The bucket hangs from the right end of the rope; its mouth is the drop zone.
BUCKET = (280, 400, 150, 140)
MOUTH = (12, 8, 126, 40)  # in the bucket's units
BUNCH = (655, 262, 140, 140)  # centre and size of the fruits on the palm


def palm_fruits():
    bx, by, bw, bh = BUCKET
    cx, cy, fw, fh = BUNCH
    bob = [{"f": 3, "y": 660}, {"f": 12, "y": 380}, {"f": 16, "y": 396}, {"f": 20, "y": 384},
           {"f": 25, "y": 390}]
    fruits_art = picture("fruits")  # the fruits look as their icon will
    return view(28, {"rope": 2, "stone": 3, "s1": 26, "s2": 27, "s3": 28}, [("cu/fr_palm_bg", 28)], [
        part("w1", None, 100, 80, 640, 180, 1),
        part("rope", "cu/fr_rope", 200, 140, 200, 300, [2, 28]),
        part("w2", None, 160, 130, 260, 360, 2),
        part("weight", "cu/fr_weight", 190, 390, 120, 110, [3, 28], bob),
        part("w3", None, 280, 300, 160, 220, 26),
        part("bunch", fruits_art, cx - fw / 2, cy - fh / 2, fw, fh, [1, 26]),
        {"name": "ff", "x": bx, "y": by, "span": 27, "frames": 2, "w": bw, "h": bh,
         "frameArt": ["cu/fr_bucket", "cu/fr_bucket_full"],
         "children": [part("cc", "cu/fr_bucket_mouth", MOUTH[0], MOUTH[1], MOUTH[2], MOUTH[3], 1)]},
        part("full", "cu/fr_bucket", bx, by, bw, bh, 28),
        item("sk", "fruits", bx + 15, by - 60, 120, 28),
        part("b1", fruits_art, cx, cy, fw, fh, 27, hit=True, ax=fw / 2, ay=fh / 2),
        {"name": "dup", "x": cx, "y": cy, "span": 27, "visible": False, "frames": 1,
         "frameArt": [fruits_art], "w": fw, "h": fh, "ax": fw / 2, "ay": fh / 2},
    ])


CLOSEUPS = {"Symbol12_123": palm_fruits}
