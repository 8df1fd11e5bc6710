#!/usr/bin/env python3
"""Sets two 960 x 640 screenshots side by side at half size, in plain Python
(PNG in and out, no imaging library):

    side_by_side.py FAR.png NEAR.png OUT.png [X Y W H]
    side_by_side.py --check

With a box, the left half is that part of FAR enlarged instead of all of it:
the hotspot beside the close-up it opens. The picture depends on nothing but
the two screenshots and the box. --check writes nothing: it sets two of the
screenshots in docs/ side by side, both ways, and fails when a pixel of the
result is not where it should be."""
import argparse
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

HALF_H = 320


def read(path):
    with open(path, "rb") as f:
        return decode(f.read())


def decode(data):
    """(width, height, bytes per pixel, rows) of an 8-bit RGB or RGBA PNG."""
    i, idat = 8, b""
    while i < len(data):
        n, kind = struct.unpack(">I4s", data[i:i + 8])
        chunk = data[i + 8:i + 8 + n]
        i += 12 + n
        if kind == b"IHDR":
            w, h, _, colour = struct.unpack(">IIBB", chunk[:10])
        elif kind == b"IDAT":
            idat += chunk
    bpp = {2: 3, 6: 4}[colour]
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev, k = [], bytearray(stride), 0
    for _ in range(h):
        f = raw[k]
        line = bytearray(raw[k + 1:k + 1 + stride])
        k += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, bpp, rows


def half(img):
    """Every second pixel of every second row, as RGB rows."""
    w, h, bpp, rows = img
    out = []
    for y in range(0, h, 2):
        r, o = rows[y], bytearray()
        for x in range(0, w, 2):
            o += r[x * bpp:x * bpp + 3]
        out.append(o)
    return out


def crop(img, x, y, w, h, k):
    """The box (x, y, w, h), each pixel repeated k times, as RGB rows."""
    width, height, bpp, rows = img
    x = max(0, min(width - w, x))
    y = max(0, min(height - h, y))
    out = []
    for yy in range(y, y + h):
        r, o = rows[yy], bytearray()
        for xx in range(x, x + w):
            o += r[xx * bpp:xx * bpp + 3] * k
        out += [o] * k
    return out


def png(rows):
    """RGB rows as the bytes of a PNG."""
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    w = len(rows[0]) // 3
    raw = b"".join(b"\0" + bytes(r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, len(rows), 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


GAP = 4


def side_by_side(far, near, box=None):
    """The RGB rows of the pair: FAR (or its box, enlarged) left, NEAR right."""
    right = half(near)
    if box:
        x, y, w, h = box
        left = crop(far, x, y, w, h, max(1, HALF_H // h))
        left = (left + [bytearray(len(left[0]))] * HALF_H)[:HALF_H]
    else:
        left = half(far)
    gap = bytearray(b"\xff\xff\xff") * GAP
    return [a + gap + b for a, b in zip(left, right)]


def pixel(img, x, y):
    w, h, bpp, rows = img
    return bytes(rows[y][x * bpp:x * bpp + 3])


def check():
    """Both ways of setting a pair, on two committed screenshots (one RGBA,
    one RGB, each with filtered rows), read back from the PNG they make."""
    far = read(os.path.join(ROOT, "docs", "menu.png"))
    near = read(os.path.join(ROOT, "docs", "browser.png"))
    faults = []
    box = (100, 200, 80, 40)  # enlarged 8 times: 640 x 320
    for name, b in (("whole", None), ("box", box)):
        w, h, _, _ = out = decode(png(side_by_side(far, near, b)))
        left_w = 480 if b is None else box[2] * 8
        if (w, h) != (left_w + GAP + 480, HALF_H):
            faults.append("%s: %d x %d" % (name, w, h))
            continue
        wrong = set()
        for y in range(0, HALF_H, 3):
            for x in range(0, 480, 3):
                if pixel(out, left_w + GAP + x, y) != pixel(near, 2 * x, 2 * y):
                    wrong.add("right half is not the close-up halved")
            for x in range(0, left_w, 3):
                fx, fy = (2 * x, 2 * y) if b is None else (box[0] + x // 8, box[1] + y // 8)
                if pixel(out, x, y) != pixel(far, fx, fy):
                    wrong.add("left half is not the far view " + ("halved" if b is None else "enlarged"))
            if any(pixel(out, left_w + g, y) != b"\xff\xff\xff" for g in range(GAP)):
                wrong.add("the gap is not white")
        faults += ["%s: %s" % (name, w) for w in sorted(wrong)]
    for f in faults:
        print("side_by_side.py --check: " + f)
    return 1 if faults else 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true",
                        help="write nothing; fail when the pair of two committed screenshots comes out wrong")
    parser.add_argument("far", nargs="?", help="the far view (960 x 640 PNG)")
    parser.add_argument("near", nargs="?", help="the close-up (960 x 640 PNG)")
    parser.add_argument("out", nargs="?", help="where the pair goes")
    parser.add_argument("box", nargs="*", type=int, help="X Y W H: the part of FAR to enlarge")
    args = parser.parse_args(argv)
    if args.check:
        return check()
    if not args.out or len(args.box) not in (0, 4):
        parser.error("give FAR NEAR OUT and, if any, all four of X Y W H")
    rows = side_by_side(read(args.far), read(args.near), args.box or None)
    with open(args.out, "wb") as f:
        f.write(png(rows))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
