#!/usr/bin/env python3
"""Writes the sample's placeholder finisher pictures: one small bitmap per
picture id of the Paper/Output tab's finisher summaries, each showing its
id in dark digits on white inside a grey frame, and the resource script
that lists them (samples/Lumeno4200/resources/MainTabsPictures.rc).

Run from the repository root: python3 scripts/make_main_tab_pictures.py
"""
import os
import struct

PICTURE_IDS = sorted(set(
    [10022, 10023]
    + list(range(55678, 55686))
    + list(range(56943, 56957))
    + [55120, 55121, 55122, 55123, 58014]
    + list(range(58047, 58052))
    + list(range(55151, 55155))
    + list(range(58004, 58008))
    + list(range(58041, 58045))
    + list(range(55239, 55253))
    + list(range(55189, 55197))
))

# A 3x5 font of the digits, one string of 15 cells per digit.
DIGITS = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111",
    "3": "111001111001111", "4": "101101111001001", "5": "111100111001111",
    "6": "111100111101111", "7": "111001001001001", "8": "111101111101111",
    "9": "111101111001111",
}

WIDTH, HEIGHT, SCALE = 48, 24, 2
WHITE, FRAME, INK = (255, 255, 255), (160, 160, 160), (40, 40, 96)


def picture(number):
    pixels = [[WHITE] * WIDTH for _ in range(HEIGHT)]
    for x in range(WIDTH):
        pixels[0][x] = pixels[HEIGHT - 1][x] = FRAME
    for y in range(HEIGHT):
        pixels[y][0] = pixels[y][WIDTH - 1] = FRAME
    text = str(number)
    width = len(text) * 4 * SCALE - SCALE
    left, top = (WIDTH - width) // 2, (HEIGHT - 5 * SCALE) // 2
    for i, digit in enumerate(text):
        cells = DIGITS[digit]
        for cy in range(5):
            for cx in range(3):
                if cells[cy * 3 + cx] == "1":
                    for dy in range(SCALE):
                        for dx in range(SCALE):
                            pixels[top + cy * SCALE + dy][left + (i * 4 + cx) * SCALE + dx] = INK
    return pixels


def bmp(pixels):
    row = (WIDTH * 3 + 3) & ~3
    data = b""
    for y in range(HEIGHT - 1, -1, -1):
        line = b"".join(bytes((b, g, r)) for r, g, b in pixels[y])
        data += line + b"\0" * (row - WIDTH * 3)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + data


def main():
    folder = os.path.join("samples", "Lumeno4200", "resources")
    os.makedirs(os.path.join(folder, "pictures"), exist_ok=True)
    lines = ["// The finisher summary pictures of the Paper/Output tab, one per id,",
             "// written by scripts/make_main_tab_pictures.py.", "",
             "LANGUAGE LANG_NEUTRAL, SUBLANG_NEUTRAL", ""]
    for number in PICTURE_IDS:
        name = "pictures/finisher_%d.bmp" % number
        with open(os.path.join(folder, name), "wb") as out:
            out.write(bmp(picture(number)))
        lines.append('%d BITMAP "%s"' % (number, name))
    with open(os.path.join(folder, "MainTabsPictures.rc"), "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
