"""The pixels of a PNG file, read with the standard library only.

read_png(data) -> (width, height, bytes per pixel, the pixels row by row):
8-bit RGB or RGBA, not interlaced (what Qt and pdftoppm write).
"""
import struct
import sys
import zlib


def unfilter(raw, width, height, size):
    stride = width * size
    rows, previous = [], bytes(stride)
    full = (1 << 8 * stride) - 1
    low_bytes = int.from_bytes((b"\x00\xff" * (stride // 2 + 1))[-stride:], "big")
    for y in range(height):
        at = y * (stride + 1)
        kind, line = raw[at], raw[at + 1:at + 1 + stride]
        if kind == 2:
            # Up: each byte plus the one above, modulo 256, on whole rows
            # at once by halves of every other byte.
            a, b = int.from_bytes(line, "big"), int.from_bytes(previous, "big")
            high_bytes = full ^ low_bytes
            low = ((a & low_bytes) + (b & low_bytes)) & low_bytes
            high = ((a & high_bytes) + (b & high_bytes)) & high_bytes
            line = (low | high).to_bytes(stride, "big")
        elif kind in (1, 3, 4):
            out = bytearray(line)
            for i in range(stride):
                left = out[i - size] if i >= size else 0
                up = previous[i]
                if kind == 1:
                    add = left
                elif kind == 3:
                    add = (left + up) // 2
                else:
                    corner = previous[i - size] if i >= size else 0
                    p = left + up - corner
                    pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                    add = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                out[i] = (out[i] + add) & 255
            line = bytes(out)
        rows.append(line)
        previous = line
    return b"".join(rows)


def read_png(data):
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        sys.exit("unsupported PNG: depth %d, colour type %d, interlace %d" % (depth, colour, interlace))
    size = 3 if colour == 2 else 4
    return width, height, size, unfilter(zlib.decompress(idat), width, height, size)
