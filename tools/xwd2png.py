import struct, sys, zlib
d=open(sys.argv[1],'rb').read()
hs=struct.unpack('>25I', d[:100])
header_size, version, fmt, depth, w, h, xoff, byte_order, unit, bit_order, pad, bpp, bpl, vclass, rmask, gmask, bmask, bprgb, cmap_entries, ncolors = hs[:20]
off=header_size+ncolors*12
px=d[off:]
rows=[]
for y in range(h):
    row=px[y*bpl:y*bpl+w*4]
    out=bytearray()
    for x in range(w):
        b,g,r,a=row[x*4:x*4+4] if byte_order==0 else row[x*4+3:x*4-1 if x else None:-1]
        out+=bytes((r,g,b))
    rows.append(b'\0'+bytes(out))
raw=b''.join(rows)
def chunk(t,data): return struct.pack('>I',len(data))+t+data+struct.pack('>I',zlib.crc32(t+data)&0xffffffff)
png=b'\x89PNG\r\n\x1a\n'+chunk(b'IHDR',struct.pack('>IIBBBBB',w,h,8,2,0,0,0))+chunk(b'IDAT',zlib.compress(raw,1))+chunk(b'IEND',b'')
open(sys.argv[2],'wb').write(png)
