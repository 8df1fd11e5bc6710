#!/usr/bin/env python3
"""Draws the art of the dial close-ups (assets/art/cu/dl_*.svg) and their
far views (assets/art/spots/). Positions match tools/layout/dials.py.

    python3 tools/dials_art.py           rewrites the pictures
    python3 tools/dials_art.py --check   fails when a committed one differs

The output depends on nothing but this file."""
import math
import os
import sys

import generated

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ART = os.path.join(ROOT, "assets", "art")

INK = "#2B2B2B"
WOOD, DARK_WOOD, BARK = "#8B5E3C", "#5A3A22", "#3D2817"
SAND, STONE, PAPER = "#C9B37E", "#9A9486", "#E8DCC0"
WATER, SKY = "#4A90C2", "#9CC9E6"
ACCENT = "#F2B134"
RED, RED_SHADE = "#D9534F", "#B23E3B"
BLUE_SHADE = "#34729F"
GREEN, GREEN_SHADE = "#6E9A5B", "#3F6B4F"
NIGHT = "#1F3A33"
METAL, METAL_DARK, METAL_LIGHT = "#8E959A", "#5E666B", "#B9BFC2"


def svg(w, h, body, defs=""):
    d = "<defs>%s</defs>" % defs if defs else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s\n%s\n</svg>\n'
            % (w, h, w, h, d, "\n".join(body) if isinstance(body, list) else body))


# What the drawing functions make, by path under assets/art/, without the
# .svg; written or checked at the end.
OUTPUTS = {}


def write(rel, text):
    if rel in OUTPUTS:
        raise SystemExit("%s is drawn twice" % rel)
    OUTPUTS[rel] = text


def st(width=3, colour=INK):
    return 'stroke="%s" stroke-width="%g" stroke-linejoin="round" stroke-linecap="round"' % (colour, width)


def rect(x, y, w, h, fill, rx=0, sw=3, stroke=INK, extra=""):
    s = st(sw, stroke) if sw else ""
    return '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s" %s %s/>' % (x, y, w, h, rx, fill, s, extra)


def circle(cx, cy, r, fill, sw=3, stroke=INK, extra=""):
    s = st(sw, stroke) if sw else ""
    return '<circle cx="%g" cy="%g" r="%g" fill="%s" %s %s/>' % (cx, cy, r, fill, s, extra)


def path(d, fill="none", sw=3, stroke=INK, extra=""):
    s = st(sw, stroke) if sw else ""
    return '<path d="%s" fill="%s" %s %s/>' % (d, fill, s, extra)


def lin(id_, c0, c1, vertical=True):
    x2, y2 = ("0%", "100%") if vertical else ("100%", "0%")
    return ('<linearGradient id="%s" x1="0%%" y1="0%%" x2="%s" y2="%s"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (id_, x2, y2, c0, c1))


def rad(id_, c0, c1):
    return ('<radialGradient id="%s" cx="40%%" cy="35%%" r="70%%"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></radialGradient>' % (id_, c0, c1))


def screws(x, y, w, h, inset=14, r=5):
    return [circle(px, py, r, METAL_LIGHT, 2) for px, py in
            ((x + inset, y + inset), (x + w - inset, y + inset), (x + inset, y + h - inset),
             (x + w - inset, y + h - inset))]


# --- backgrounds ------------------------------------------------------------

def planks(w, h, light, dark, pitch=120, horizontal=False):
    out = []
    n = (h if horizontal else w) // pitch + 1
    for i in range(n):
        fill = light if i % 2 == 0 else dark
        if horizontal:
            out.append(rect(-10, i * pitch, w + 20, pitch - 4, fill, sw=3))
            out.append(path("M10,%d Q%d,%d %d,%d" % (i * pitch + pitch // 2, w // 2, i * pitch + pitch // 2 + 6,
                                                    w - 10, i * pitch + pitch // 2), sw=1.5, stroke=BARK,
                            extra='opacity="0.4"'))
        else:
            x = i * pitch
            out.append(rect(x, -10, pitch - 4, h + 20, fill, sw=3))
            for j in (0.3, 0.65):
                gx = x + pitch * j
                out.append(path("M%g,0 Q%g,%g %g,%g" % (gx, gx + 6, h / 2, gx - 3, h), sw=1.5, stroke=BARK,
                                extra='opacity="0.4"'))
            out.append('<ellipse cx="%g" cy="%g" rx="8" ry="14" fill="%s" opacity="0.7"/>'
                       % (x + pitch * 0.5, (i * 197) % (h - 80) + 40, BARK))
    return out


def vignette():
    return ('<radialGradient id="vig" cx="50%" cy="50%" r="75%"><stop offset="0" stop-color="#000000" '
            'stop-opacity="0"/><stop offset="0.7" stop-color="#000000" stop-opacity="0"/>'
            '<stop offset="1" stop-color="#1F1A14" stop-opacity="0.45"/></radialGradient>')


def wall_bg(name, hollow):
    """Plank wall with a dark hollow where the front sits."""
    x, y, w, h = hollow
    defs = lin("hol", "#120C07", BARK) + vignette()
    body = [rect(0, 0, 960, 640, BARK, sw=0)] + planks(960, 640, WOOD, "#7A5234")
    body += [rect(x - 16, y - 16, w + 32, h + 32, DARK_WOOD, rx=10, sw=3),
             rect(x, y, w, h, "url(#hol)", rx=6, sw=3),
             path("M%g,%g L%g,%g" % (x + 8, y + h - 30, x + w - 8, y + h - 30), sw=2, stroke="#5A3A22"),
             rect(0, 0, 960, 640, "url(#vig)", sw=0)]
    write("cu/" + name, svg(960, 640, body, defs))


def bark_bg():
    defs = lin("hol", "#120C07", BARK) + vignette()
    body = [rect(0, 0, 960, 640, BARK, sw=0)]
    for i in range(14):
        x = i * 72 - 20
        body.append(path("M%d,-10 Q%d,160 %d,320 Q%d,480 %d,650" % (x, x + 18, x - 6, x + 14, x + 2),
                         sw=10, stroke=DARK_WOOD))
        body.append(path("M%d,-10 Q%d,160 %d,320 Q%d,480 %d,650" % (x + 30, x + 44, x + 26, x + 40, x + 32),
                         sw=4, stroke="#6F4B30"))
    body += ['<ellipse cx="480" cy="305" rx="300" ry="225" fill="%s" %s/>' % (DARK_WOOD, st(3)),
             '<ellipse cx="480" cy="305" rx="270" ry="200" fill="url(#hol)" %s/>' % st(3),
             rect(0, 0, 960, 640, "url(#vig)", sw=0)]
    write("cu/dl_dir_bg", svg(960, 640, body, defs))


def stone_wall_bg():
    defs = lin("hol", "#141414", "#3A3A36") + vignette()
    body = [rect(0, 0, 960, 640, "#7E786C", sw=0)]
    for row in range(8):
        off = 60 if row % 2 else 0
        for col in range(-1, 8):
            body.append(rect(col * 140 + off, row * 84, 136, 80, STONE if (row + col) % 3 else "#8A8478",
                             rx=6, sw=2.5))
    body += [rect(234, 44, 492, 522, "#5E5A52", rx=10, sw=3), rect(250, 60, 460, 490, "url(#hol)", rx=6, sw=3),
             rect(0, 0, 960, 640, "url(#vig)", sw=0)]
    write("cu/dl_shape_bg", svg(960, 640, body, defs))


def river_bg():
    defs = lin("wat", "#5A9CCB", "#34729F") + lin("hol", "#2B2820", "#5E5A52") + vignette()
    body = [rect(0, 0, 960, 640, "url(#wat)", sw=0)]
    for i in range(12):
        y = 40 + i * 52
        body.append(path("M%d,%d q30,-8 60,0 t60,0" % ((i * 173) % 800 + 20, y), sw=3, stroke=SKY,
                         extra='opacity="0.6"'))
    body += ['<ellipse cx="480" cy="290" rx="400" ry="230" fill="%s" %s/>' % (STONE, st(3)),
             '<ellipse cx="470" cy="270" rx="360" ry="190" fill="#A8A294" opacity="0.8"/>',
             rect(190, 150, 580, 220, "url(#hol)", rx=40, sw=3),
             path("M120,420 q40,30 100,20", sw=2.5, stroke="#6E685C"),
             path("M760,160 q40,10 70,50", sw=2.5, stroke="#6E685C"),
             rect(0, 0, 960, 640, "url(#vig)", sw=0)]
    write("cu/dl_colour_bg", svg(960, 640, body, defs))


# --- fronts, covers ---------------------------------------------------------

def metal_front(name, w, h, window, extra=None):
    """A metal front with a dark window strip where its dials sit."""
    defs = lin("mf", METAL_LIGHT, METAL_DARK)
    body = [rect(2, 2, w - 4, h - 4, "url(#mf)", rx=14, sw=3)] + screws(2, 2, w - 4, h - 4)
    if window:
        x, y, ww, wh = window
        body.append(rect(x, y, ww, wh, NIGHT, rx=8, sw=3))
    body += extra or []
    write("cu/" + name, svg(w, h, body, defs))


def pull_handle(w, h, grip=METAL_LIGHT):
    """What says a cover opens with a tap: a metal pull handle standing off
    its middle and a finger gap cut into its lower edge."""
    cx, cy, half = w / 2, h / 2, min(58, w / 4.5)
    x1, x2 = cx - half, cx + half
    bar = "M%g,%g L%g,%g Q%g,%g %g,%g L%g,%g Q%g,%g %g,%g L%g,%g" % (
        x1, cy + 4, x1, cy - 10, x1, cy - 18, x1 + 8, cy - 18, x2 - 8, cy - 18, x2, cy - 18, x2, cy - 10, x2, cy + 4)
    out = [path("M%g,%g a22,13 0 0 1 44,0 Z" % (cx - 22, h - 2), NIGHT, 2.5),
           path(bar, sw=12, stroke="#000000", extra='opacity="0.25" transform="translate(3 6)"')]
    for x in (x1, x2):
        out.append(rect(x - 11, cy - 4, 22, 16, METAL_DARK, rx=4, sw=2.5))
    out += [path(bar, sw=16, stroke=INK), path(bar, sw=10, stroke=grip),
            path("M%g,%g L%g,%g" % (x1 + 8, cy - 20, x2 - 8, cy - 20), sw=2, stroke="#FFFFFF",
                 extra='opacity="0.7"')]
    return out


def wood_lid(name, w, h, handle=True, slats=3):
    defs = lin("wl", "#A0704A", DARK_WOOD)
    body = [rect(2, 2, w - 4, h - 4, "url(#wl)", rx=12, sw=3)]
    for i in range(1, slats):
        y = h * i / slats
        body.append(path("M12,%g L%g,%g" % (y, w - 12, y), sw=2.5, stroke=BARK))
    body.append(rect(16, h / 2 - 10, 22, 20, METAL_DARK, rx=3, sw=2))
    body.append(rect(w - 38, h / 2 - 10, 22, 20, METAL_DARK, rx=3, sw=2))
    if handle:
        body += pull_handle(w, h)
    write("cu/" + name, svg(w, h, body, defs))


def metal_lid(name, w, h):
    defs = lin("ml", METAL_LIGHT, METAL_DARK)
    body = [rect(2, 2, w - 4, h - 4, "url(#ml)", rx=10, sw=3)] + screws(2, 2, w - 4, h - 4, 12, 4)
    # A wooden grip, to stand out from the metal.
    body += pull_handle(w, h, "#8B5E3C")
    write("cu/" + name, svg(w, h, body, defs))


def oval_door():
    w, h = 620, 470
    defs = lin("od", "#9A6A44", DARK_WOOD)
    body = ['<ellipse cx="310" cy="235" rx="306" ry="231" fill="url(#od)" %s/>' % st(3)]
    for i in range(1, 6):
        x = 310 + (i - 3) * 100
        half = 231 * math.sqrt(max(0, 1 - ((x - 310) / 306) ** 2))
        body.append(path("M%g,%g L%g,%g" % (x, 235 - half + 6, x, 235 + half - 6), sw=3, stroke=BARK))
    body += [rect(20, 170, 580, 130, NIGHT, rx=14, sw=3),
             rect(40, 70, 540, 18, METAL_DARK, rx=6, sw=2), rect(40, 384, 540, 18, METAL_DARK, rx=6, sw=2)]
    write("cu/dl_dir_door", svg(w, h, body, defs))


def grid_panel():
    defs = lin("gp", "#7A5234", BARK)
    body = [rect(2, 2, 412, 412, "url(#gp)", rx=14, sw=3), rect(22, 22, 372, 372, NIGHT, rx=6, sw=3)]
    write("cu/dl_grid_panel", svg(416, 416, body, defs))


def shape_panel():
    """The column's panel: a tally over each dial tells its number."""
    w, h = 460, 490
    defs = lin("sp", METAL_LIGHT, METAL_DARK)
    body = [rect(2, 2, w - 4, h - 4, "url(#sp)", rx=14, sw=3)] + screws(2, 2, w - 4, h - 4)
    for k in range(1, 5):
        cx = 30 + 104 * (k - 1) + 44
        body.append(rect(cx - 48, 84, 96, 96, NIGHT, rx=10, sw=3))
        for i in range(k):
            x = cx + (i - (k - 1) / 2) * 12
            body.append(path("M%g,40 L%g,72" % (x, x), sw=8, stroke=INK))
            body.append(path("M%g,40 L%g,72" % (x, x), sw=4.5, stroke="#FFFFFF"))
        body.append(path("M%g,192 L%g,206" % (cx, cx), sw=3))
    body.append(rect(60, 330, 340, 120, "#4E565B", rx=10, sw=3))
    body.append(path("M200,390 L260,390", sw=6, stroke=METAL_DARK))
    write("cu/dl_shape_panel", svg(w, h, body, defs))


def colour_slab():
    defs = lin("cs", "#B3AD9F", "#7E786C")
    body = [rect(2, 2, 596, 236, "url(#cs)", rx=30, sw=3)]
    for k in range(12):
        row, col = divmod(k, 6)
        cx, cy = 42 + 88 * col + 38, 40 + 100 * row + 38
        body.append(circle(cx, cy, 42, "#6E685C", 2.5))
    write("cu/dl_colour_slab", svg(600, 240, body, defs))


# --- dials ------------------------------------------------------------------

DIGITS = {
    0: "M40,22 Q62,22 62,60 Q62,98 40,98 Q18,98 18,60 Q18,22 40,22 Z",
    1: "M28,36 L44,22 L44,98 M28,98 L60,98",
    2: "M20,40 Q22,22 40,22 Q60,22 60,42 Q60,58 20,98 L62,98",
    3: "M20,30 Q28,22 40,22 Q60,22 60,40 Q60,58 38,58 Q62,58 62,78 Q62,98 40,98 Q26,98 18,88",
    4: "M52,98 L52,22 L18,76 L64,76",
    5: "M60,22 L26,22 L22,56 Q32,50 42,50 Q62,50 62,74 Q62,98 40,98 Q26,98 18,90",
    6: "M58,28 Q50,22 42,22 Q18,22 18,62 Q18,98 40,98 Q62,98 62,76 Q62,56 40,56 Q24,56 18,70",
    7: "M18,22 L62,22 L34,98",
    8: "M40,22 Q60,22 60,40 Q60,58 40,58 Q20,58 20,40 Q20,22 40,22 Z M40,58 Q62,58 62,78 Q62,98 40,98 "
       "Q18,98 18,78 Q18,58 40,58 Z",
    9: "M62,50 Q56,64 40,64 Q18,64 18,43 Q18,22 40,22 Q62,22 62,58 Q62,98 38,98 Q28,98 22,92",
}


def digit_dials():
    defs = lin("dw", "#FFFFFF", "#C9BFA6")
    for n, d in DIGITS.items():
        body = [rect(2, 2, 76, 116, "url(#dw)", rx=10, sw=3),
                path("M8,14 L72,14", sw=2, stroke="#B5AA90"), path("M8,106 L72,106", sw=2, stroke="#B5AA90"),
                path(d, sw=9, stroke=INK)]
        write("cu/dl_digit_%d" % n, svg(80, 120, body, defs))


def round_dial(w, inner):
    defs = rad("rd", "#6F4B30", BARK)
    c = w / 2
    return svg(w, w, [circle(c, c, c - 3, METAL_DARK, 3), circle(c, c, c - 10, "url(#rd)", 2.5)] + inner, defs)


def arrow_dials():
    # Frame 1 up, then clockwise: right, down, left.
    for deg, name in ((0, "up"), (90, "right"), (180, "down"), (270, "left")):
        a = ('<g transform="rotate(%d 42 42)">' % deg
             + path("M42,64 L42,26 M28,38 L42,22 L56,38", sw=12, stroke=INK)
             + path("M42,64 L42,26 M28,38 L42,22 L56,38", sw=7, stroke="#FFFFFF") + "</g>")
        write("cu/dl_arrow_" + name, round_dial(84, [a]))


DOT_PLACES = {
    1: [(0, 0)], 2: [(-1, -1), (1, 1)], 3: [(-1, -1), (0, 0), (1, 1)],
    4: [(-1, -1), (1, -1), (-1, 1), (1, 1)], 5: [(-1, -1), (1, -1), (0, 0), (-1, 1), (1, 1)],
    6: [(-1, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (1, 1)],
}


def dot_dials():
    for n, places in DOT_PLACES.items():
        dots = [circle(45 + 17 * dx, 45 + 17 * dy, 8, "#FFFFFF", 3) for dx, dy in places]
        write("cu/dl_dots_%d" % n, round_dial(90, dots))


# Each colour a clue relies on carries a shape of its own, so that it reads
# without colour vision: red a heart, blue a wave, green a leaf, yellow a
# sun. Drawn in a 100-unit box, white with an ink edge.
COLOUR_MARKS = {
    "red": ['<path d="M50 88 C22 68 8 52 8 34 C8 19 19 9 32 9 C40 9 46 14 50 21 C54 14 60 9 68 9 C81 9 92 19 92 34 '
            'C92 52 78 68 50 88 Z" fill="#FFFFFF" stroke="#2B2B2B" stroke-width="7" stroke-linejoin="round"/>'],
    "blue": ['<path d="M8 38 Q22 20 36 38 T64 38 T92 38 M8 68 Q22 50 36 68 T64 68 T92 68" fill="none" '
             'stroke="#2B2B2B" stroke-width="20" stroke-linecap="round" stroke-linejoin="round"/>',
             '<path d="M8 38 Q22 20 36 38 T64 38 T92 38 M8 68 Q22 50 36 68 T64 68 T92 68" fill="none" '
             'stroke="#FFFFFF" stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>'],
    "green": ['<path d="M12 88 C10 40 40 10 90 10 C90 58 60 88 12 88 Z" fill="#FFFFFF" stroke="#2B2B2B" '
              'stroke-width="7" stroke-linejoin="round"/>',
              '<path d="M14 86 L66 34" fill="none" stroke="#2B2B2B" stroke-width="6" stroke-linecap="round"/>'],
    "yellow": ['<path d="M50 4 L50 16 M50 84 L50 96 M4 50 L16 50 M84 50 L96 50 M17 17 L26 26 M74 74 L83 83 '
               'M17 83 L26 74 M74 26 L83 17" fill="none" stroke="#2B2B2B" stroke-width="8" stroke-linecap="round"/>',
               '<circle cx="50" cy="50" r="24" fill="#FFFFFF" stroke="#2B2B2B" stroke-width="7"/>'],
}


def colour_mark(colour, cx, cy, size):
    """The colour's own shape, centred on (cx, cy), size units across."""
    return ['<g transform="translate(%g %g) scale(%g)">' % (cx - size / 2, cy - size / 2, size / 100.0)] + \
        COLOUR_MARKS[colour] + ['</g>']


def colour_discs():
    for name, top, shade in (("stone", "#C9C3B6", STONE), ("blue", WATER, BLUE_SHADE), ("red", RED, RED_SHADE),
                             ("green", GREEN, GREEN_SHADE)):
        defs = rad("dc", top, shade)
        body = [circle(38, 38, 34, "url(#dc)", 3), circle(38, 38, 22, "none", 2, shade),
                path("M24,26 Q30,18 40,17", sw=3, stroke="#FFFFFF", extra='opacity="0.6"')]
        if name in COLOUR_MARKS:
            body += colour_mark(name, 38, 39, 34)
        write("cu/dl_disc_" + name, svg(76, 76, body, defs))


def round_button(name, w, symbol):
    defs = rad("rb", "#FFD27A", "#C98A1C")
    c = w / 2
    body = [circle(c, c, c - 3, METAL_DARK, 3), circle(c, c, c - 11, "url(#rb)", 3)] + symbol
    write("cu/" + name, svg(w, w, body, defs))


def colour_buttons():
    # Next disc: an arrow to the right. Paint: a drop of colour turning.
    arrow = [path("M30,55 L76,55 M60,38 L78,55 L60,72", sw=12, stroke=INK),
             path("M30,55 L76,55 M60,38 L78,55 L60,72", sw=6, stroke="#FFFFFF")]
    round_button("dl_button_next", 110, arrow)
    # Change colour: a turning arrow round a disc.
    drop = [path("M55,22 A33,33 0 1 1 24,44", sw=11, stroke=INK), path("M55,22 A33,33 0 1 1 24,44", sw=6,
                                                                        stroke="#FFFFFF"),
            path("M14,34 L24,48 L38,38", sw=11, stroke=INK), path("M14,34 L24,48 L38,38", sw=6, stroke="#FFFFFF"),
            path("M55,55 L55,42 A13,13 0 0 1 68,55 Z", WATER, 2), path("M55,55 L68,55 A13,13 0 0 1 55,68 Z", RED, 2),
            path("M55,55 L55,68 A13,13 0 0 1 42,55 Z", GREEN, 2),
            path("M55,55 L42,55 A13,13 0 0 1 55,42 Z", "#C9C3B6", 2)]
    round_button("dl_button_paint", 110, drop)


SHAPES = {
    "circle": lambda c, r: circle(c, c, r, PAPER, 4),
    "triangle": lambda c, r: path("M%g,%g L%g,%g L%g,%g Z" % (c, c - r, c + r, c + r * 0.8, c - r, c + r * 0.8),
                                  PAPER, 4),
    "square": lambda c, r: rect(c - r * 0.85, c - r * 0.85, r * 1.7, r * 1.7, PAPER, rx=4, sw=4),
    "star": lambda c, r: path("M" + " L".join(
        "%g,%g" % (c + (r if i % 2 == 0 else r * 0.45) * math.sin(math.pi * i / 5),
                   c - (r if i % 2 == 0 else r * 0.45) * math.cos(math.pi * i / 5) + r * 0.08)
        for i in range(10)) + " Z", PAPER, 4),
}


def shape_dials():
    for name, draw in SHAPES.items():
        write("cu/dl_shape_" + name, round_dial(88, [draw(44, 26)]))
    round_button("dl_shape_button", 60, [])


def tiles():
    defs = lin("tl", "#F4EBD6", "#D8CBAA")
    write("cu/dl_tile", svg(68, 68, [rect(3, 3, 62, 62, "url(#tl)", rx=8, sw=3)], defs))
    write("cu/dl_tile_marked", svg(68, 68, [rect(3, 3, 62, 62, "url(#tl)", rx=8, sw=3),
                                            rect(8, 8, 52, 52, "none", rx=6, sw=6, stroke=ACCENT)], defs))
    write("cu/dl_tile_clue", svg(40, 40, [rect(2, 2, 36, 36, "url(#tl)", rx=5, sw=2.5),
                                          rect(5, 5, 30, 30, "none", rx=4, sw=3.5, stroke=ACCENT)], defs))


# --- far views --------------------------------------------------------------

def letter_stake():
    """The board on a stake that carries two letter tiles in area f1."""
    defs = lin("ls", "#9A6A44", DARK_WOOD)
    body = [rect(50, 48, 14, 60, DARK_WOOD, rx=3, sw=2.5), rect(2, 2, 110, 56, "url(#ls)", rx=6, sw=2.5)]
    write("cu/dl_letter_stake", svg(114, 110, body, defs))


def far_grid():
    # main m2: the hut window with the 25 tiles (5 x 5), then opened.
    w, h = 72, 66
    defs = lin("fg", "#7A5234", BARK)
    body = [rect(2, 2, 68, 62, "url(#fg)", rx=5, sw=2.5), rect(7, 6, 58, 54, NIGHT, rx=3, sw=1.5)]
    for r in range(5):
        for c in range(5):
            body.append(rect(9 + 11 * c, 8 + 10.2 * r, 9.5, 8.6, PAPER, rx=1.5, sw=1))
    write("spots/main_m2", svg(w, h, body, defs))
    body = [rect(2, 2, 68, 62, "url(#fg)", rx=5, sw=2.5), rect(7, 6, 58, 54, "#120C07", rx=3, sw=1.5)]
    write("spots/main_m2_b", svg(w, h, body, defs))


def far_code():
    # f2 m2: the box on the hut wall, four digit wheels; then open.
    w, h = 112, 100
    defs = lin("fc", METAL_LIGHT, METAL_DARK)
    box = [rect(10, 14, 92, 78, DARK_WOOD, rx=6, sw=2.5)]
    body = box + [rect(16, 20, 80, 66, "url(#fc)", rx=6, sw=2.5), rect(24, 42, 64, 24, NIGHT, rx=3, sw=1.5)]
    for k in range(4):
        body.append(rect(27 + 15.5 * k, 45, 12, 18, PAPER, rx=2, sw=1))
        body.append('<ellipse cx="%g" cy="54" rx="3" ry="5" fill="none" %s/>' % (33 + 15.5 * k, st(1.6)))
    write("spots/f2_m2", svg(w, h, body, defs))
    write("spots/f2_m2_b", svg(w, h, box + [rect(16, 20, 80, 66, "#120C07", rx=6, sw=2.5)], defs))


def far_direction():
    # f2 m3: the oval door in the trunk with its six arrow dials in a row.
    w, h = 110, 156
    defs = lin("fd", "#9A6A44", DARK_WOOD)
    door = '<ellipse cx="55" cy="78" rx="52" ry="74" fill="url(#fd)" %s/>' % st(2.5)
    body = [door, rect(5, 66, 100, 24, NIGHT, rx=4, sw=1.5)]
    for k, deg in enumerate((0, 0, 0, 0, 0, 0)):
        cx = 13.5 + 16.6 * k
        body.append(circle(cx, 78, 7, "#6F4B30", 1))
        body.append(path("M%g,82 L%g,74 M%g,77 L%g,74 L%g,77" % (cx, cx, cx - 3, cx, cx + 3), sw=1.6,
                         stroke="#FFFFFF"))
    write("spots/f2_m3", svg(w, h, body, defs))
    write("spots/f2_m3_b", svg(w, h, ['<ellipse cx="55" cy="78" rx="52" ry="74" fill="%s" %s/>'
                                      % (DARK_WOOD, st(2.5)),
                                      '<ellipse cx="55" cy="78" rx="44" ry="64" fill="#120C07" %s/>' % st(1.5)],
                                defs))


def far_count():
    # f1 m1: the post with its box of four dot dials.
    w, h = 84, 120
    defs = lin("fp", "#9A6A44", DARK_WOOD)
    body = [rect(30, 10, 24, 108, "url(#fp)", rx=4, sw=2.5), '<ellipse cx="42" cy="10" rx="12" ry="5" fill="%s" %s/>'
            % (WOOD, st(2)), rect(4, 36, 76, 40, DARK_WOOD, rx=4, sw=2.5), rect(9, 46, 66, 20, NIGHT, rx=3, sw=1.5)]
    for k in range(4):
        cx = 17 + 16.7 * k
        body.append(circle(cx, 56, 7, "#6F4B30", 1))
    for k, n in enumerate((1, 1, 1, 1)):
        body.append(circle(17 + 16.7 * k, 56, 2, "#FFFFFF", 0))
    write("spots/f1_m1", svg(w, h, body, defs))
    # Once it opens: the box stands open, dark inside (what lies there is
    # drawn by the layout as item pictures).
    body = body[:3] + [rect(4, 36, 76, 40, NIGHT, rx=4, sw=2.5), rect(4, 28, 76, 10, WOOD, rx=3, sw=2)]
    write("spots/f1_m1_open", svg(w, h, body, defs))


def far_colour():
    # f1 m4: the flat stone in the river with twelve discs in two rows.
    w, h = 150, 100
    defs = lin("fs", "#B3AD9F", "#7E786C")
    stone = ['<ellipse cx="75" cy="56" rx="72" ry="38" fill="url(#fs)" %s/>' % st(2.5)]
    body = stone + [rect(22, 34, 106, 40, "#6E685C", rx=8, sw=2)]
    for k in range(12):
        row, col = divmod(k, 6)
        body.append(circle(32 + 17.2 * col, 45 + 18 * row, 7, "#C9C3B6", 1.5))
    write("spots/f1_m4", svg(w, h, body, defs))
    write("spots/f1_m4_b", svg(w, h, stone + [rect(22, 34, 106, 40, "#2B2820", rx=8, sw=2)], defs))




def far_shape():
    # f5 m2: the metal panel with four shape dials and their buttons.
    w, h = 80, 120
    defs = lin("fm", METAL_LIGHT, METAL_DARK)
    panel = [rect(3, 3, 74, 114, "url(#fm)", rx=6, sw=2.5)]
    body = panel[:]
    for k in range(4):
        x = 8 + 16.5 * k
        for i in range(k + 1):
            px = x + 7 + (i - k / 2) * 2.6
            body.append(path("M%g,12 L%g,19" % (px, px), sw=1.3, stroke="#FFFFFF"))
        body.append(rect(x, 23, 14, 14, NIGHT, rx=3, sw=1.2))
        body.append(circle(x + 7, 30, 4.2, PAPER, 1))
        body.append(circle(x + 7, 48, 4.5, ACCENT, 1.2))
    body.append(rect(14, 70, 52, 34, "#4E565B", rx=3, sw=1.5))
    write("spots/f5_m2", svg(w, h, body, defs))
    write("spots/f5_m2_b", svg(w, h, panel + [rect(14, 70, 52, 34, "#120C07", rx=3, sw=1.5)], defs))


def draw_all():
    wall_bg("dl_code_bg", (250, 110, 460, 400))
    metal_front("dl_code_door", 460, 400, (40, 100, 380, 140))
    metal_lid("dl_code_flap", 380, 160)
    digit_dials()
    bark_bg()
    oval_door()
    wood_lid("dl_dir_shutter", 580, 124)
    arrow_dials()
    wall_bg("dl_count_bg", (240, 120, 480, 380))
    metal_front("dl_count_door", 480, 380, (40, 100, 400, 110))
    wood_lid("dl_count_lid", 420, 130)
    dot_dials()
    river_bg()
    colour_slab()
    wood_lid("dl_colour_mat", 620, 260, slats=4)
    colour_discs()
    colour_buttons()
    wall_bg("dl_grid_bg", (272, 70, 416, 416))
    grid_panel()
    wood_lid("dl_grid_shutter", 400, 400, slats=5)
    tiles()
    letter_stake()
    stone_wall_bg()
    shape_panel()
    metal_lid("dl_shape_cover", 436, 240)
    shape_dials()
    far_grid()
    far_code()
    far_direction()
    far_count()
    far_colour()
    far_shape()
    # main m7, the colour clue's far view, is drawn by hand
    # (assets/art/spots/main_m7.svg): the twelve bowls, their paint hidden
    # by their rims, which only the close-up looks into.


def outputs():
    """Every picture, by path under the project root, with its text."""
    OUTPUTS.clear()
    draw_all()
    return {os.path.join("assets", "art", rel + ".svg"): text for rel, text in OUTPUTS.items()}


if __name__ == "__main__":
    sys.exit(generated.run(sys.argv[1:], __doc__.split("\n\n")[0], outputs, "dials_art.py"))
