#!/usr/bin/env python3
"""Sets two 960 x 640 screenshots side by side at half size, in plain Python
(PNG in and out, no imaging library):

    side_by_side.py FAR.png NEAR.png OUT.png [X Y W H]

With a box, the left half is that part of FAR enlarged instead of all of it:
the hotspot beside the close-up it opens."""
import struct
import sys
import zlib

HALF_H = 320


def read(path):
    """(width, height, bytes per pixel, rows) of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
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


def write(path, rows):
    """RGB rows as a PNG."""
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    w = len(rows[0]) // 3
    raw = b"".join(b"\0" + bytes(r) for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, len(rows), 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def main(argv):
    far, near, out = argv[1:4]
    right = half(read(near))
    if len(argv) > 4:
        x, y, w, h = map(int, argv[4:8])
        left = crop(read(far), x, y, w, h, max(1, HALF_H // h))
        left = (left + [bytearray(len(left[0]))] * HALF_H)[:HALF_H]
    else:
        left = half(read(far))
    gap = bytearray(b"\xff\xff\xff") * 4
    write(out, [a + gap + b for a, b in zip(left, right)])


if __name__ == "__main__":
    main(sys.argv)
