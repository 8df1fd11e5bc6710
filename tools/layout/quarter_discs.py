"""The quarter-turn discs behind their lid (Symbol53_495)."""
from layout.common import item, part, view

# Disc centres, reading order: d1 top left, d2 top right, d3 and d4 below.
DISCS = [(300, 190), (560, 190), (300, 410), (560, 410)]
# Each disc's button sits on the panel's outer edge beside it.
BUTTONS = [(165, 190), (695, 190), (165, 410), (695, 410)]
CENTRE = (430, 300)


def quarter_discs():
    cx, cy = CENTRE
    children = [
        # The stone plug over the niche turns and sinks once the discs stand right.
        part("boss", "cu/ds_boss", cx, cy, 130, 130, [1, 12],
             [{"f": 3, "rotation": 0, "alpha": 1}, {"f": 9, "rotation": 90, "alpha": 1},
              {"f": 12, "rotation": 90, "alpha": 0}], ax=65, ay=65)]
    for k, (x, y) in enumerate(DISCS, start=1):
        children.append(part("d%d" % k, "cu/ds_disc_%d" % k, x, y, 160, 160, [2, 13], ax=80, ay=80))
    for k, (x, y) in enumerate(BUTTONS, start=1):
        children.append(part("s%d" % k, "cu/ds_turn", x - 42, y - 42, 84, 84, [2, 13], hit=True))
    children += [part("w2", "cu/ds_discs_lid", 130, 70, 600, 470, 1, hit=True),
                 item("sk", "deer", cx - 60, cy - 60, 120, 13)]
    return view(13, {"puzzle": 2, "opening": 3, "s1": 13}, [("cu/ds_discs_bg", 13)], children)


CLOSEUPS = {"Symbol53_495": quarter_discs}
