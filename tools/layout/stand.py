"""The black-piece stand in the cave ("f4" m2), the compartment box on it
and the compartment of its inner zoom. Their classes (closeups/stand.cpp)
name the labelled frames."""
from layout.common import item, part, picture, slide, view

# The ring socket in the bench top: its centre and the box of one piece.
RING = (480, 270)
PIECE = 250
# The waiting frame of each black piece and the animation that follows it.
PIECE_STEPS = [(3, 4, 13), (14, 15, 23), (24, 25, 34), (35, 36, 47)]
# Where the compartment sits in the bench's front.
BOX = (385, 432, 190, 100)
# The way back out of the inner zoom stands where the back button was.
BACK = (430, 560, 100, 70)


def ring_piece(name, k, span, motion=None):
    """Quarter k of the ring (1 top right, then clockwise), turned about the
    ring's centre."""
    d = {"name": name, "art": "cu/stand_piece", "x": RING[0], "y": RING[1], "w": PIECE, "h": PIECE,
         "ax": PIECE / 2, "ay": PIECE / 2, "rotation": 90 * (k - 1), "span": span}
    if name.startswith("b"):
        # A slot: empty on frame 1, the piece in place on frame 2.
        del d["art"]
        d.update({"frames": 2, "frameArt": ["", "cu/stand_piece"]})
    if motion:
        d["motion"] = motion
    return d


def stand():
    cx, cy = RING
    socket = (cx - 130, cy - 130, 260, 260)
    children = [
        part("water", "cu/stand_water", cx - 130, cy - 130, 260, 260, 1),
        part("w1", None, *socket, 1),
        part("bamboo", "cu/stand_bamboo", 90, 170, 300, 120, [2, 55]),
        part("w2", None, *socket, 2),
        part("bed", "cu/stand_bed", cx - 130, cy - 130, 260, 260, [3, 55]),
    ]
    for k in range(1, 5):
        children.append(ring_piece("b%d" % k, k, [3, 55],
                                   [{"f": 49, "rotation": 90 * (k - 1)}, {"f": 54, "rotation": 90 * k}]))
    for k, (wait, a, b) in enumerate(PIECE_STEPS, start=1):
        children.append(part("ww", None, *socket, wait))
        # The piece comes down from above and settles in its slot.
        children.append(ring_piece("p%d" % k, k, [a, b],
                                   [{"f": a, "y": cy - 420, "alpha": 0.2},
                                    {"f": b - 2, "y": cy, "alpha": 1}]))
    children += [
        part("ws", None, cx - 55, cy - 55, 110, 110, 48),
        {"name": "rod", "art": "cu/stand_rod", "x": cx, "y": cy, "w": 200, "h": 200, "ax": 100, "ay": 100,
         "span": [49, 55], "motion": [{"f": 49, "rotation": -40, "alpha": 0.3}, {"f": 51, "rotation": -40, "alpha": 1},
                                      {"f": 54, "rotation": 50, "alpha": 1}]},
        # The rod unlatches the door in the bench's front; the box stands behind it.
        {"name": "box", "class": "Symbol302_549", "x": BOX[0], "y": BOX[1], "span": [50, 55]},
        part("door", "cu/stand_door", BOX[0] - 6, BOX[1] - 4, BOX[2] + 12, BOX[3] + 8, [1, 54],
             slide(50, 54, y=(BOX[1] - 4, BOX[1] + 60), alpha=(1, 0))),
        part("kk", None, *BOX, 55),
        {"name": "comp", "class": "Symbol69_552", "x": 0, "y": 0, "span": 56},
        part("dd", "hud/btn_back", *BACK, 56, hit=True),
    ]
    return view(56, {"bag": 2, "piece1": 3, "s1": 4, "s2": 14, "s3": 15, "s4": 24, "s5": 25, "s6": 35, "s7": 36, "s8": 48,
                     "s9": 49, "s10": 55, "s11": 56},
                [("cu/stand_bg", 55), ("cu/stand_inner", 1)], children)


def compartment_box():
    x, y, w, h = BOX
    return view(2, {"open": 2}, [("cu/stand_box_closed", 1), ("cu/stand_box_open", 1)], [
        part("sk", picture("hammer"), 22, 14, 80, 80, 2),
        part("pt6", picture("wheel piece"), 104, 20, 70, 70, 2)], w=w, h=h)


def hammer_compartment():
    return view(5, {"key": 2, "s1": 5}, [("cu/stand_comp_closed", 1), ("cu/stand_comp_open", 4)], [
        part("lid", "cu/stand_comp_lid", 180, 110, 600, 200, [1, 4],
             slide(2, 4, y=(110, -60), alpha=(1, 0.2))),
        part("w1", None, 430, 300, 100, 110, 1),
        {"name": "key", "art": picture("second key"), "x": 480, "y": 355, "w": 120, "h": 120, "ax": 60, "ay": 60,
         "span": [2, 4], "motion": [{"f": 2, "rotation": 0, "alpha": 1}, {"f": 4, "rotation": 90, "alpha": 0}]},
        item("sk", "hammer", 270, 250, 190, 5),
        item("pt6", "wheel piece", 530, 270, 160, 5)])


CLOSEUPS = {"Symbol67_546": stand, "Symbol302_549": compartment_box, "Symbol69_552": hammer_compartment}
