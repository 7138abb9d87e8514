#!/usr/bin/env python3
"""The cells a printed or previewed page shows, read from its pixels.

Usage: page_cells.py IMAGE...  (8-bit RGB or RGBA PNG, or binary PPM)
Prints one line per image: the cells found, as "COL,ROW" in order, or "none".
A cell is known by its fill colour as grid_print_test.sh paints it:
red 40 + 4 * COL, green 40 + 2 * ROW, blue 200; a colour counts where at
least 20 pixels have it exactly (text and lines over the fill blend).
"""
import collections
import sys

from png_pixels import read_png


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
    if data.startswith(b"\x89PNG"):
        _, _, size, pixels = read_png(data)
    else:
        pixels, size = read_ppm(data)
    counts = collections.Counter(zip(pixels[0::size], pixels[1::size], pixels[2::size]))
    found = []
    for (red, green, blue), count in counts.items():
        if blue == 200 and count >= 20 and red >= 40 and green >= 40 and (red - 40) % 4 == 0 and (green - 40) % 2 == 0:
            found.append(((red - 40) // 4, (green - 40) // 2))
    return sorted(found)


for image in sys.argv[1:]:
    print(" ".join("%d,%d" % cell for cell in cells(image)) or "none")
