"""The book's inspect view with its pairs game, and the machine's inspect
view with the count clue. Both sit on the inspect panel at (260, 130)."""
from layout.common import frames_of, item, part, picture

# The book spreads over the panel's paper: its box, from the view's origin.
BOOK_BOX = (-110, -35, 620, 480)
CARD_W, CARD_H = 78, 92
CARD_COLS = [-74, 16, 106, 226, 316, 406]  # three columns on each page
CARD_ROWS = [0, 102, 204, 306]
# The value on each card, cards 1 to 24, and the picture each value shows.
VALUES = [1, 2, 3, 1, 5, 6, 7, 6, 8, 5, 2, 8, 9, 10, 7, 11, 10, 12, 3, 13, 12, 9, 13, 11]
PICTURES = {1: "sun", 2: "fish", 3: "leaf", 5: "moon", 6: "star", 7: "drop", 8: "mushroom",
            9: "flower", 10: "shell", 11: "cloud", 12: "apple", 13: "mountain"}


def boxed(d, box):
    x, y, w, h = box
    d.update({"w": w, "h": h, "ax": -x, "ay": -y})
    return d


def card_book():
    children = [part("w1", None, 40, 10, 340, 420, 1)]
    for k, value in enumerate(VALUES, start=1):
        row, col = divmod(k - 1, 6)
        face = "cu/book_%s" % PICTURES[value]
        children.append({"name": "m%d" % k, "x": CARD_COLS[col], "y": CARD_ROWS[row], "w": CARD_W, "h": CARD_H,
                         "span": 2, "frames": 4, "loop": False, "hitArea": True,
                         "frameArt": ["cu/book_back", "cu/book_flip", face, face]})
    children += [
        part("dd", "cu/book_ribbon", -80, 405, 58, 80, 2, hit=True),
        # The pages part on a hollow; the machine comes up out of it.
        {"name": "machine", "art": picture("machine"), "x": 200, "y": 200, "w": 200, "h": 200, "ax": 100,
         "ay": 100, "span": [3, 16], "motion": [{"f": 3, "scaleX": 0.3, "scaleY": 0.3, "alpha": 0},
                                               {"f": 14, "scaleX": 1, "scaleY": 1, "alpha": 1}]},
        item("sk", "machine", 100, 100, 200, 17)]
    return boxed({"frames": 17, "labels": {"pairs": 2, "s1": 3, "s2": 17},
                  "frameArt": frames_of(17, ("cu/book_closed", 1), ("cu/book_open", 1), ("cu/book_hollow", 15)),
                  "children": children}, BOOK_BOX)


# The machine: four windows in a row light up with 5, 4, 3 and 2 dots.
MACHINE_BOX = (-80, -20, 560, 440)
WINDOWS = [(12, 186), (112, 186), (212, 186), (312, 186)]  # top-left of each 76 x 76 window
COUNTS = [5, 4, 3, 2]
LIGHT_UP = [11, 23, 35, 47]  # the frame each window starts to light


def machine_view():
    children = [
        {"name": "gear1", "art": "cu/mach_gear", "x": 130, "y": 70, "w": 110, "h": 110, "ax": 55, "ay": 55,
         "motion": [{"f": 2, "rotation": 0}, {"f": 60, "rotation": 360}]},
        {"name": "gear2", "art": "cu/mach_gear", "x": 215, "y": 92, "w": 80, "h": 80, "ax": 40, "ay": 40,
         "motion": [{"f": 2, "rotation": 0}, {"f": 60, "rotation": -500}]},
        {"name": "crank", "art": "cu/mach_crank", "x": 440, "y": 230, "w": 140, "h": 140, "ax": 70, "ay": 70,
         "motion": [{"f": 2, "rotation": 0}, {"f": 60, "rotation": 720}]},
    ]
    for k, ((x, y), n, f) in enumerate(zip(WINDOWS, COUNTS, LIGHT_UP), start=1):
        children.append(part("n%d" % k, "cu/mach_dots_%d" % n, x, y, 76, 76, [f, 84],
                             [{"f": f, "alpha": 0}, {"f": f + 5, "alpha": 1}]))
    # A pointer walks under the windows as each one lights.
    pointer = [{"f": 2, "x": WINDOWS[0][0] + 23, "alpha": 0}]
    for (x, _), f in zip(WINDOWS, LIGHT_UP):
        pointer += [{"f": f, "x": x + 23, "alpha": 1}, {"f": f + 9, "x": x + 23, "alpha": 1}]
    pointer.append({"f": 62, "x": WINDOWS[3][0] + 23, "alpha": 0})
    children.append(part("pointer", "cu/mach_pointer", WINDOWS[0][0] + 23, 270, 30, 24, [2, 62], pointer))
    # The count counts as seen once the pointer has passed the last window;
    # closeups/book.cpp names these frames.
    return boxed({"frames": 84, "labels": {"turning": 2, "counted": 63, "still": 84}, "frameArt": ["cu/mach_body"] * 84, "children": children},
                 MACHINE_BOX)


CLOSEUPS = {"Symbol87_235": card_book, "Symbol115_286": machine_view}
