"""The flowers: the bush the knife cuts them from (Symbol73_565) and the
third bottle's inspect view they go into (Symbol86_230)."""
from layout.common import item, part, picture, slide, view, with_motion


def flower_cutting():
    knife = with_motion(item("tool", "knife", 640, 130, 180, [2, 12]),
                        [{"f": 2, "x": 640, "y": 130, "rotation": -30}, {"f": 7, "x": 280, "y": 200, "rotation": 10},
                         {"f": 12, "x": 700, "y": 120, "rotation": -30}])
    return view(23, {"cutting": 2, "s1": 23}, [("cu/ds_bush_bg", 23)], [
        part("w1", "cu/ds_flowers", 250, 110, 440, 300, 1, hit=True),
        part("stems", "cu/ds_flowers", 250, 110, 440, 300, [2, 9]),
        part("cut1", picture("flower"), 290, 130, 130, 130, [9, 22], slide(12, 22, x=(290, 300), y=(130, 400))),
        part("cut2", picture("flower"), 520, 120, 130, 130, [9, 22], slide(13, 22, x=(520, 520), y=(120, 410))),
        knife,
        item("pt", "flower", 300, 400, 130, 23),
        item("pt1", "flower", 520, 410, 130, 23)])


def flower_bottle():
    # The stick's lower end dips into the bottle's mouth and stirs there.
    stick = with_motion(item("tool", "stick", 180, -120, 170, [22, 30]),
                        [{"f": 22, "x": 170, "rotation": -6}, {"f": 26, "x": 195, "rotation": 6},
                         {"f": 30, "x": 170, "rotation": -6}])
    mouth = (110, 20, 180, 360)  # the whole bottle takes what goes in
    return view(31, {"first": 2, "s1": 11, "s2": 12, "s3": 21, "s4": 22, "s5": 31}, [("cu/ds_bottle", 30), ("", 1)], [
        part("green", "cu/ds_bottle_green", 0, 0, 400, 400, [22, 30], slide(23, 30, alpha=(0, 1))),
        part("fall", picture("flower"), 150, -100, 100, 100, [2, 10], slide(2, 10, y=(-100, 20), alpha=(1, 0.2))),
        part("in1", picture("flower"), 120, -30, 110, 110, [11, 21], rotation=-15),
        part("fall", picture("flower"), 150, -100, 100, 100, [12, 20], slide(12, 20, y=(-100, 20), alpha=(1, 0.2))),
        part("in2", picture("flower"), 185, -40, 110, 110, [21, 21], rotation=15),
        stick,
        part("w1", None, *mouth, 1),
        part("w2", None, *mouth, 11),
        part("w3", None, *mouth, 21),
        item("sk", "liquid", 80, 80, 240, 31)], w=400, h=400)


CLOSEUPS = {"Symbol73_565": flower_cutting, "Symbol86_230": flower_bottle}
