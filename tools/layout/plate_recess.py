"""The plate recess in the stone housing (Symbol34_454). Its class
(closeups/plate_recess.cpp) names the labelled frames."""
from layout.common import item, part, picture, slide, view, with_motion


def plate_recess():
    clamp = ("cu/ds_clamp", 300, 285, 360, 70)
    stone = ("cu/ds_cover_stone", 290, 155, 380, 320)
    grille = ("cu/ds_grille", 262, 140, 436, 350)
    rod = with_motion(item("tool", "rod", 600, 150, 200, [2, 5]),
                      [{"f": 2, "rotation": -25}, {"f": 5, "rotation": 25}])
    wrench = with_motion(item("tool", "tool", 560, 230, 150, [16, 27]),
                         [{"f": 16, "rotation": 0}, {"f": 20, "rotation": 60}, {"f": 23, "rotation": 0},
                          {"f": 26, "rotation": 60}])
    return view(28, {"rod": 2, "s1": 6, "s2": 7, "s3": 15, "s4": 16, "s5": 28}, [("cu/ds_recess_bg", 28)], [
        part("plate", picture("plate"), 370, 205, 220, 220, [1, 27]),
        part("clamp", *clamp, [1, 14]),
        part("w3", *clamp, 15, hit=True),
        part("clamp", *clamp, [16, 27], slide(24, 27, y=(285, 520), alpha=(1, 0))),
        wrench,
        part("stone", *stone, [1, 5]),
        part("w2", *stone, 6, hit=True),
        part("stone", *stone, [7, 14], slide(7, 14, x=(290, 720), alpha=(1, 0))),
        part("w1", *grille, 1, hit=True),
        part("grille", *grille, [2, 5],
             [{"f": 2, "y": 140, "rotation": 0, "alpha": 1}, {"f": 5, "y": 330, "rotation": 8, "alpha": 0}]),
        rod,
        item("sk", "plate", 370, 205, 220, 28)])


CLOSEUPS = {"Symbol34_454": plate_recess}
