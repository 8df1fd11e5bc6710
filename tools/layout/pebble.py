from layout.common import part, view

def pebble_box():
    # 2 frames, frame 2 labelled "open" (the class names it), one
    # background on both, then the children.
    return view(2, {"open": 2}, [("cu/pebble_bg", 2)], [
        part("w1", "cu/pebble_lid", 380, 220, 200, 200, 1, hit=True),  # frame 1 only
        part("mark", "cu/pebble_mark", 430, 270, 100, 100, 2)])        # frame 2 only

CLOSEUPS = {"Symbol900_1": pebble_box}
