#!/usr/bin/env python3
"""Turns a window capture from `xwd` (24-bit colour in 32-bit pixels, as
Xvfb gives) into a PNG, so a capture taken by scripts/compare-peer can be
looked at.

    xwd2png.py IN.xwd OUT.png
    xwd2png.py --check

--check writes nothing: it converts small captures made here, in both byte
orders, with padded rows, and fails when a pixel comes out wrong."""
import struct
import sys
import zlib


def convert(data, src="capture"):
    """The bytes of the PNG of an xwd capture."""
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
    if bits_per_pixel != 32:
        sys.exit(f"{src}: {bits_per_pixel} bits a pixel; only 32 are read")
    pixels = data[header_size + ncolors * 12:]
    rows = []
    for y in range(height):
        row = pixels[y * bytes_per_line:y * bytes_per_line + width * 4]
        out = bytearray(b"\0")  # no filter
        for x in range(0, width * 4, 4):
            px = row[x:x + 4]
            b, g, r = (px[0], px[1], px[2]) if byte_order == 0 else (px[3], px[2], px[1])
            out += bytes((r, g, b))
        rows.append(bytes(out))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 1)) + chunk(b"IEND", b""))


def capture(pixels, byte_order, pad=8, ncolors=2):
    """An xwd capture of rows of (r, g, b), as Xvfb writes one: a 100-byte
    header, a colour map, rows of 32-bit pixels padded to bytes_per_line."""
    height, width = len(pixels), len(pixels[0])
    bytes_per_line = width * 4 + pad
    fields = [100] + [0] * 24
    fields[4], fields[5], fields[7], fields[11], fields[12], fields[19] = (
        width, height, byte_order, 32, bytes_per_line, ncolors)
    body = b""
    for row in pixels:
        for r, g, b in row:
            body += bytes((b, g, r, 0)) if byte_order == 0 else bytes((0, r, g, b))
        body += b"\xee" * pad
    return struct.pack(">25I", *fields) + b"\x55" * (12 * ncolors) + body


def check():
    pixels = [[(255, 0, 0), (0, 255, 0), (0, 0, 255)], [(1, 2, 3), (250, 128, 7), (0, 0, 0)]]
    faults = []
    for order in (0, 1):
        png = convert(capture(pixels, order))
        w, h = struct.unpack(">II", png[16:24])
        raw = zlib.decompress(png[png.index(b"IDAT") + 4:png.index(b"IEND") - 8])
        got = [[tuple(raw[y * (1 + 3 * w) + 1 + 3 * x:y * (1 + 3 * w) + 4 + 3 * x]) for x in range(w)]
               for y in range(h)]
        if got != pixels:
            faults.append("byte order %d: %s, not %s" % (order, got, pixels))
    for f in faults:
        print("xwd2png.py --check: " + f)
    return 1 if faults else 0


if __name__ == "__main__":
    if sys.argv[1:] in (["-h"], ["--help"]):
        print(__doc__)
        sys.exit(0)
    if sys.argv[1:] == ["--check"]:
        sys.exit(check())
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as f:
        out = convert(f.read(), sys.argv[1])
    with open(sys.argv[2], "wb") as f:
        f.write(out)
