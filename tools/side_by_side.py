#!/usr/bin/env python3
"""Sets two 960 x 640 screenshots side by side at half size, in plain Python
(PNG in and out, no imaging library):
    side_by_side.py FAR.png NEAR.png OUT.png [X Y W H]
With a box, the left half is that part of FAR enlarged instead of all of it:
the hotspot beside the close-up it opens."""
import sys, zlib, struct, os
def read(p):
    d = open(p,'rb').read(); i = 8; idat = b''
    while i < len(d):
        n, t = struct.unpack('>I4s', d[i:i+8]); c = d[i+8:i+8+n]; i += 12+n
        if t == b'IHDR': w, h, bd, ct = struct.unpack('>IIBB', c[:10])
        elif t == b'IDAT': idat += c
    bpp = {2:3, 6:4}[ct]; raw = zlib.decompress(idat); s = w*bpp; rows = []; prev = bytearray(s); k = 0
    for y in range(h):
        f = raw[k]; line = bytearray(raw[k+1:k+1+s]); k += 1+s
        if f == 1:
            for x in range(bpp, s): line[x] = (line[x]+line[x-bpp]) & 255
        elif f == 2:
            for x in range(s): line[x] = (line[x]+prev[x]) & 255
        elif f == 3:
            for x in range(s): line[x] = (line[x]+((line[x-bpp] if x>=bpp else 0)+prev[x])//2) & 255
        elif f == 4:
            for x in range(s):
                a = line[x-bpp] if x>=bpp else 0; b = prev[x]; c = prev[x-bpp] if x>=bpp else 0
                p = a+b-c; pa, pb, pc = abs(p-a), abs(p-b), abs(p-c)
                line[x] = (line[x] + (a if pa<=pb and pa<=pc else b if pb<=pc else c)) & 255
        rows.append(line); prev = line
    return w, h, bpp, rows
def half(img):
    w, h, bpp, rows = img; out = []
    for y in range(0, h, 2):
        r = rows[y]; o = bytearray()
        for x in range(0, w, 2): o += r[x*bpp:x*bpp+3]
        out.append(o)
    return out
def write(p, rows):
    w = len(rows[0])//3; raw = b''.join(b'\0'+bytes(r) for r in rows)
    def ch(t, c): return struct.pack('>I', len(c))+t+c+struct.pack('>I', zlib.crc32(t+c) & 0xffffffff)
    open(p,'wb').write(b'\x89PNG\r\n\x1a\n'+ch(b'IHDR', struct.pack('>IIBBBBB', w, len(rows), 8, 2, 0, 0, 0))+ch(b'IDAT', zlib.compress(raw))+ch(b'IEND', b''))
def crop(img, x, y, w, h, k):
    W, H, bpp, rows = img; out = []
    x = max(0, min(W - w, x)); y = max(0, min(H - h, y))
    for yy in range(y, y + h):
        r = rows[yy]; o = bytearray()
        for xx in range(x, x + w): o += r[xx*bpp:xx*bpp+3] * k
        for _ in range(k): out.append(o)
    return out

if __name__ != '__main__':
    raise SystemExit
a, b, o = sys.argv[1:4]
if len(sys.argv) > 4:
    x, y, w, h = map(int, sys.argv[4:8]); k = max(1, 320 // h)
    A = crop(read(a), x, y, w, h, k); B = half(read(b))
    if len(A) < 320: A += [bytearray(len(A[0]))] * (320 - len(A))
    A = A[:320]
else:
    A, B = half(read(a)), half(read(b))
write(o, [x + bytearray(b'\xff\xff\xff')*4 + y for x, y in zip(A, B)])
