#!/usr/bin/python3
# Independent readers of the laser drawings, for the tests:
#   readLaserFiles.py dxf FILE      -> JSON: audit errors, header, layers, polylines
#   readLaserFiles.py ink PNG PGM   -> a binary PGM, 255 where the PNG has ink
import json
import struct
import sys
import zlib


def read_dxf(path):
    import ezdxf
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    layers = {l.dxf.name: {"color": l.dxf.color, "linetype": l.dxf.linetype}
              for l in doc.layers}
    shapes = []
    for e in doc.modelspace():
        if e.dxftype() == "LWPOLYLINE":
            shapes.append({"type": "LWPOLYLINE", "layer": e.dxf.layer, "closed": e.closed,
                           "points": [[p[0], p[1]] for p in e.get_points("xy")]})
        else:
            shapes.append({"type": e.dxftype(), "layer": e.dxf.layer})
    return {
        "errors": [str(err.message) for err in auditor.errors],
        "fixes": [str(fix.message) for fix in auditor.fixes],
        "acadver": doc.header.get("$ACADVER"),
        "insunits": doc.header.get("$INSUNITS"),
        "layers": layers,
        "shapes": shapes,
    }


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def ink_pgm(png_path, pgm_path):
    data = open(png_path, "rb").read()
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    assert depth == 8 and colour in (2, 6), "8-bit RGB or RGBA only"
    bpp = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    prev = bytearray(stride)
    out = bytearray()
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                line[i] = (line[i] + paeth(a, b, c)) & 255
        for x in range(width):
            px = line[x * bpp:(x + 1) * bpp]
            alpha = px[3] if bpp == 4 else 255
            out.append(255 if alpha > 0 and px[0] > px[1] + 40 else 0)
        prev = line
    with open(pgm_path, "wb") as f:
        f.write(b"P5\n%d %d\n255\n" % (width, height) + bytes(out))


if __name__ == "__main__":
    if sys.argv[1] == "dxf":
        print(json.dumps(read_dxf(sys.argv[2])))
    else:
        ink_pgm(sys.argv[2], sys.argv[3])
