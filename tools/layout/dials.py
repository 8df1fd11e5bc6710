"""The dial close-ups: the code, direction and count locks, the colour
discs, the letter grid and the shape dials. Each opens behind a cover w2 on
frame 1, waits for the puzzle on frame 2 ("puzzle"), plays its opening from
frame 3 ("opening") and offers its pick-ups on "s1"; a front piece carrying
the dials moves away during the opening animation. closeups/dials.cpp names
these frames by their labels.

Also the letter clues that lie in the area scenes (AREA_PARTS)."""
from layout.common import item, part, slide, view

LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXY"


def labels(s1):
    """The frames the class acts on; s1, the last, holds the pick-ups."""
    return {"puzzle": 2, "opening": 3, "s1": s1}


def dial(name, arts, x, y, w, h, span, motion=None, children=None):
    d = {"name": name, "x": x, "y": y, "w": w, "h": h, "span": span, "frames": len(arts),
         "frameArt": arts, "hitArea": True}
    if motion:
        d["motion"] = motion
    if children:
        d["children"] = children
    return d


def code_lock():
    # Frame k of a dial shows the digit k - 1.
    digits = ["cu/dl_digit_%d" % n for n in range(10)]
    front = [part("door", "cu/dl_code_door", 250, 110, 460, 400, [1, 16], slide(4, 14, y=(110, 670)))]
    dials = [dial("d%d" % k, digits, 302 + 92 * (k - 1), 220, 80, 120, [2, 16],
                  slide(4, 14, y=(220, 780))) for k in range(1, 5)]
    return view(17, labels(17), [("cu/dl_code_bg", 17)], front + dials + [
        part("w2", "cu/dl_code_flap", 290, 200, 380, 160, 1, hit=True),
        item("sk", "tool", 330, 250, 130, 17),
        item("pt", "shield piece", 510, 270, 100, 17)])


def direction_lock():
    arrows = ["cu/dl_arrow_up", "cu/dl_arrow_right", "cu/dl_arrow_down", "cu/dl_arrow_left"]
    dials = [dial("d%d" % k, arrows, 208 + 92 * (k - 1), 256, 84, 84, [2, 14],
                  slide(4, 13, y=(256, 896))) for k in range(1, 7)]
    return view(15, labels(15), [("cu/dl_dir_bg", 15)], [
        part("door", "cu/dl_dir_door", 170, 70, 620, 470, [1, 14], slide(4, 13, y=(70, 710))),
        *dials,
        part("w2", "cu/dl_dir_shutter", 190, 236, 580, 124, 1, hit=True),
        item("pt", "shield piece", 250, 300, 100, 15),
        item("pt1", "wheel piece", 390, 230, 90, 15), item("pt2", "wheel piece", 500, 230, 90, 15),
        item("pt3", "wheel piece", 390, 340, 90, 15), item("pt4", "wheel piece", 500, 340, 90, 15)])


def count_lock():
    # Frame k of a dial shows k dots.
    counts = ["cu/dl_dots_%d" % n for n in range(1, 7)]
    dials = [dial("d%d" % k, counts, 290 + 100 * (k - 1), 230, 90, 90, [2, 12],
                  slide(4, 11, y=(230, 870))) for k in range(1, 5)]
    return view(13, labels(13), [("cu/dl_count_bg", 13)], [
        part("door", "cu/dl_count_door", 240, 120, 480, 380, [1, 12], slide(4, 11, y=(120, 760))),
        *dials,
        part("w2", "cu/dl_count_lid", 270, 210, 420, 130, 1, hit=True),
        item("sk", "cloth", 330, 250, 140, 13),
        item("pt", "shield piece", 520, 280, 100, 13)])


def colour_discs():
    # Four colours a disc steps through, in this order: stone, blue, red, green.
    colours = ["cu/dl_disc_stone", "cu/dl_disc_blue", "cu/dl_disc_red", "cu/dl_disc_green"]
    discs = []
    for k in range(12):
        row, col = divmod(k, 6)
        x, y = 222 + 88 * col, 180 + 100 * row
        discs.append(dial("d%d" % (k + 1), colours, x, y, 76, 76, [2, 19], slide(4, 16, x=(x, x + 620))))
    return view(20, labels(20), [("cu/dl_colour_bg", 20)], [
        part("slab", "cu/dl_colour_slab", 180, 140, 600, 240, [1, 19], slide(4, 16, x=(180, 800))),
        *discs,
        part("w2", "cu/dl_colour_mat", 170, 130, 620, 260, 1, hit=True),
        part("s1", "cu/dl_button_next", 330, 410, 110, 110, [2, 19], slide(3, 8, alpha=(1, 0)), hit=True),
        part("s2", "cu/dl_button_paint", 520, 410, 110, 110, [2, 19], slide(3, 8, alpha=(1, 0)), hit=True),
        item("sk", "shovel", 380, 180, 200, 20)])


def letter_grid():
    tiles = []
    for k in range(25):
        row, col = divmod(k, 5)
        x, y = 298 + 74 * col, 96 + 74 * row
        tiles.append(dial("m%d" % (k + 1), ["cu/dl_tile", "cu/dl_tile_marked"], x, y, 68, 68, [2, 15],
                          slide(4, 13, y=(y, y - 640)), [
                              {"name": "ltr", "x": 0, "y": 14, "w": 68, "h": 40,
                               "text": {"value": LETTERS[k], "size": 34, "bold": True, "color": "#2B2B2B",
                                        "align": "centre"}}]))
    return view(16, labels(16), [("cu/dl_grid_bg", 16)], [
        part("panel", "cu/dl_grid_panel", 272, 70, 416, 416, [1, 15], slide(4, 13, y=(70, -570))),
        *tiles,
        part("w2", "cu/dl_grid_shutter", 280, 78, 400, 400, 1, hit=True),
        item("sk", "shell", 400, 200, 160, 16)])


def shape_dials():
    shapes = ["cu/dl_shape_circle", "cu/dl_shape_triangle", "cu/dl_shape_square", "cu/dl_shape_star"]
    children = [part("panel", "cu/dl_shape_panel", 250, 60, 460, 490, [1, 12], slide(4, 11, y=(60, -560)))]
    for k in range(1, 5):
        x = 280 + 104 * (k - 1)
        children.append(dial("d%d" % k, shapes, x, 150, 88, 88, [2, 12], slide(4, 11, y=(150, -470))))
        children.append(part("s%d" % k, "cu/dl_shape_button", x + 14, 270, 60, 60, [2, 12],
                             slide(4, 11, y=(270, -350)), hit=True))
    children += [part("w2", "cu/dl_shape_cover", 262, 120, 436, 240, 1, hit=True),
                 item("pt5", "wheel piece", 330, 250, 110, 13),
                 item("sk", "fan", 500, 230, 150, 13)]
    return view(13, labels(13), [("cu/dl_shape_bg", 13)], children)


CLOSEUPS = {
    "Symbol38_464": code_lock, "Symbol43_474": direction_lock, "Symbol31_444": count_lock,
    "Symbol23_422": colour_discs, "Symbol7_165": letter_grid, "Symbol77_588": shape_dials,
}


def letter_clue(name, letter, x, y):
    """A letter of the grid's answer, drawn where it lies in an area: the
    grid's own tile with the marked outline. Scenery: it takes no taps."""
    return {"name": name, "art": "cu/dl_tile_clue", "x": x, "y": y, "w": 40, "h": 40,
            "children": [{"name": "ltr", "x": 0, "y": 8, "w": 40, "h": 24,
                          "text": {"value": letter, "size": 20, "bold": True, "color": "#2B2B2B",
                                   "align": "centre"}}]}


AREA_PARTS = {
    "f1": [{"name": "ltr0", "art": "cu/dl_letter_stake", "x": 300, "y": 440, "w": 114, "h": 110},
           letter_clue("ltr1", "E", 310, 448), letter_clue("ltr2", "H", 364, 448)],
    "f2": [letter_clue("ltr1", "L", 246, 262)],
    "f4": [letter_clue("ltr1", "S", 760, 196)],
}
