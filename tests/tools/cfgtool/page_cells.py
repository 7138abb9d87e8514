#!/usr/bin/env python3
"""The cells a printed or previewed page shows, read from its pixels.

Usage: page_cells.py IMAGE...  (8-bit RGB or RGBA PNG, or binary PPM)
Prints one line per image: the cells found, as "COL,ROW" in order, or "none".
A cell is known by its fill colour as grid_print_test.sh paints it:
red 40 + 4 * COL, green 40 + 2 * ROW, blue 200; a colour counts where at
least 20 pixels have it exactly (text and lines over the fill blend).
"""
import collections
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
    return unfilter(zlib.decompress(idat), width, height, size), size


def read_ppm(data):
    fields, at = [], 2
    while len(fields) < 3:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(int(data[at:end]))
        at = end
    return data[at + 1:], 3


def cells(path):
    data = open(path, "rb").read()
    pixels, size = read_png(data) if data.startswith(b"\x89PNG") else read_ppm(data)
    counts = collections.Counter(zip(pixels[0::size], pixels[1::size], pixels[2::size]))
    found = []
    for (red, green, blue), count in counts.items():
        if blue == 200 and count >= 20 and red >= 40 and green >= 40 and (red - 40) % 4 == 0 and (green - 40) % 2 == 0:
            found.append(((red - 40) // 4, (green - 40) // 2))
    return sorted(found)


for image in sys.argv[1:]:
    print(" ".join("%d,%d" % cell for cell in cells(image)) or "none")
