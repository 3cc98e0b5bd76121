#!/usr/bin/env python3
"""Writes the sample's pictures of the Special Pages tab: the move buttons'
arrows (enabled and dimmed) and the pictures beside the add buttons (a
cover, an insert and an exception sheet), each on the transparent magenta
background, and the resource script that lists them
(samples/Lumeno4200/resources/MarginsFooterPictures.rc).

Run from the repository root: python3 scripts/make_page_list_pictures.py
"""
import os
import struct

MAGENTA, INK, DIM, PAPER, EDGE = (255, 0, 255), (40, 40, 96), (160, 160, 160), (255, 255, 255), (90, 90, 90)
ACCENT = {"covers": (51, 102, 204), "inserts": (255, 153, 51), "exceptions": (99, 137, 101)}


def arrow(width, height, up, colour):
    pixels = [[MAGENTA] * width for _ in range(height)]
    middle = width // 2
    for row in range(6):
        y = 3 + row if up else height - 4 - row
        for x in range(middle - row, middle + row + 1):
            pixels[y][x] = colour
    for y in range(8, height - 3) if up else range(3, height - 8):
        for x in range(middle - 1, middle + 2):
            pixels[y][x] = colour
    return pixels


def sheet(width, height, colour):
    pixels = [[MAGENTA] * width for _ in range(height)]
    for y in range(1, height - 1):
        for x in range(6, width - 6):
            edge = y in (1, height - 2) or x in (6, width - 7)
            pixels[y][x] = EDGE if edge else PAPER
    for y in range(3, 7):
        for x in range(8, width - 8):
            pixels[y][x] = colour
    return pixels


def bmp(pixels):
    height, width = len(pixels), len(pixels[0])
    row = (width * 3 + 3) & ~3
    data = b""
    for y in range(height - 1, -1, -1):
        line = b"".join(bytes((b, g, r)) for r, g, b in pixels[y])
        data += line + b"\0" * (row - width * 3)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + data


PICTURES = [
    (8590, "move_up", arrow(20, 20, True, INK)),
    (8591, "move_down", arrow(20, 20, False, INK)),
    (54448, "move_up_dimmed", arrow(20, 20, True, DIM)),
    (54449, "move_down_dimmed", arrow(20, 20, False, DIM)),
    (8592, "add_covers", sheet(32, 24, ACCENT["covers"])),
    (8593, "add_inserts", sheet(32, 24, ACCENT["inserts"])),
    (8594, "add_exceptions", sheet(32, 24, ACCENT["exceptions"])),
]


def main():
    folder = os.path.join("samples", "Lumeno4200", "resources")
    os.makedirs(os.path.join(folder, "pictures"), exist_ok=True)
    lines = ["// The Special Pages tab's move arrows and add pictures, written by",
             "// scripts/make_page_list_pictures.py.", "",
             "LANGUAGE LANG_NEUTRAL, SUBLANG_NEUTRAL", ""]
    for number, name, pixels in PICTURES:
        path = "pictures/page_list_%s.bmp" % name
        with open(os.path.join(folder, path), "wb") as out:
            out.write(bmp(pixels))
        lines.append('%d BITMAP "%s"' % (number, path))
    with open(os.path.join(folder, "MarginsFooterPictures.rc"), "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
