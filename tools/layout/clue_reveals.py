"""The clue reveals (fan niche, slimy ledge, signboard) and the offering
bowl in the "f3" scene."""
from layout.common import part, picture, slide, view


def fan_niche():
    # The fan hangs on the bracket left of the niche and pivots on its handle.
    wave = [{"f": 3, "rotation": 0}]
    for i, f in enumerate(range(5, 29, 3)):
        wave.append({"f": f, "rotation": -28 if i % 2 == 0 else 14})
    wave.append({"f": 30, "rotation": 0})
    return view(31, {"hung": 2, "turning": 3, "s1": 31}, [("cu/fr_niche_bg", 31)], [
        part("code", "cu/fr_niche_code", 300, 190, 360, 130, [3, 31], slide(14, 28, alpha=(0, 1))),
        part("smoke", "cu/fr_smoke", 250, 110, 460, 380, [1, 30],
             slide(8, 28, x=(250, 620), alpha=(1, 0))),
        part("w1", None, 90, 100, 600, 400, 1),
        part("w2", "cu/fr_fan", 120, 150, 180, 260, 2, hit=True),
        part("fan", "cu/fr_fan", 210, 390, 180, 260, [3, 31], wave, ax=90, ay=240),
    ])


def cloth_ledge():
    wipe = [{"f": 2, "x": 200, "y": 250, "rotation": -10}]
    for i, f in enumerate(range(4, 17, 2)):
        wipe.append({"f": f, "x": 560 if i % 2 == 0 else 200, "y": 250 + 10 * i, "rotation": 10 if i % 2 == 0 else -10})
    wipe.append({"f": 17, "x": 640, "y": 500, "rotation": 0})
    return view(18, {"cloth": 2, "clue": 18}, [("cu/fr_ledge_bg", 18)], [
        part("arrows", "cu/fr_ledge_arrows", 150, 250, 660, 150, [2, 18]),
        part("w1", "cu/fr_moss", 130, 220, 700, 210, 1, hit=True),
        part("moss", "cu/fr_moss", 130, 220, 700, 210, [2, 17], slide(4, 16, alpha=(1, 0))),
        part("cloth", picture("cloth"), 200, 250, 170, 170, [2, 17], wipe),
    ])


def liquid_board():
    # The bottle tips over the board's right end and pours along it.
    pour = [{"f": 2, "x": 700, "y": 110, "rotation": 0}, {"f": 6, "x": 690, "y": 130, "rotation": -110},
            {"f": 16, "x": 230, "y": 130, "rotation": -120}, {"f": 22, "x": 160, "y": -120, "rotation": -60}]
    return view(24, {"liquid": 2, "clue": 24}, [("cu/fr_sign_bg", 24)], [
        part("wet", "cu/fr_sign_wet", 110, 200, 700, 240, [2, 24], slide(6, 18, alpha=(0, 1))),
        part("marks", "cu/fr_sign_marks", 130, 240, 640, 160, [2, 24], slide(10, 22, alpha=(0, 1))),
        part("stream", "cu/fr_stream", 617, 152, 24, 170, [6, 16], slide(6, 16, x=(617, 162), y=(152, 162))),
        part("w1", None, 100, 170, 740, 290, 1),
        part("bottle", picture("liquid"), 700, 110, 150, 150, [2, 23], pour, ax=75, ay=75),
    ])


def fruit_spot():
    return {"frames": 2, "labels": {"open": 2}, "frameArt": ["spots/f3_fruit", "spots/f3_fruit_b"], "w": 90, "h": 40,
            "children": [part("w1", None, -10, -20, 110, 64, 1)]}


CLOSEUPS = {"Symbol63_542": fan_niche, "Symbol65_544": cloth_ledge, "Symbol79_570": liquid_board,
            "Symbol58_523": fruit_spot}
