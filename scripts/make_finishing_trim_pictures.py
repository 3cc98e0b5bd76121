#!/usr/bin/env python3
"""Writes the sample's placeholder pictures of perfect binding and the paper
navigation: the cut-method pictures by binding edge, the navigation's step
pictures, a step's and the current step's (plain frames: the step's label is
drawn over them; the current step's is filled light blue in a double blue
frame), and the frame of a step label, and one picture per medium of the navigation's first step
(the sheet, envelope, postcard, label sheet, thick stack, coated sheet, long sheet or a sheet with
a question mark, drawn on white), and the resource script that lists them
(samples/Lumeno4200/resources/FinishingTrimPictures.rc).

Run from the repository root: python3 scripts/make_finishing_trim_pictures.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_main_tab_pictures as pictures  # noqa: E402

# id -> (width, height) in pixels
SIZES = {}
SIZES.update({n: (48, 24) for n in [28469] + list(range(28480, 28488))})
SIZES.update({n: (140, 32) for n in (7950, 7951, 7952)})
SIZES.update({n: (140, 32) for n in (7953, 7954, 7955)})
SIZES[31116] = (126, 24)
SIZES.update({n: (48, 24) for n in range(7970, 7978)})
FRAMES = {7950, 7951, 7952, 31116}
CURRENT_STEPS = {7953, 7954, 7955}
CURRENT_FILL, CURRENT_FRAME = (204, 228, 247), (0, 120, 215)


def frame(width, height):
    pixels = [[pictures.WHITE] * width for _ in range(height)]
    for x in range(width):
        pixels[0][x] = pixels[height - 1][x] = pictures.FRAME
    for y in range(height):
        pixels[y][0] = pixels[y][width - 1] = pictures.FRAME
    return pixels


def current_step(width, height):
    pixels = [[CURRENT_FILL] * width for _ in range(height)]
    for ring in (0, 1):
        for x in range(ring, width - ring):
            pixels[ring][x] = pixels[height - 1 - ring][x] = CURRENT_FRAME
        for y in range(ring, height - ring):
            pixels[y][ring] = pixels[y][width - 1 - ring] = CURRENT_FRAME
    return pixels


SHEET, EDGE, ACCENT = (255, 255, 255), (64, 64, 64), (0, 120, 215)
MEDIA = {7970: "plain", 7971: "envelope", 7972: "postcard", 7973: "label", 7974: "thick",
         7975: "coated", 7976: "long", 7977: "other"}


def medium(kind, width, height):
    """A medium as the first step shows it: its outline in dark grey on white, with its mark."""
    pixels = [[SHEET] * width for _ in range(height)]

    def box(left, top, right, bottom, colour=EDGE):  # an outline, right and bottom inclusive
        for x in range(left, right + 1):
            pixels[top][x] = pixels[bottom][x] = colour
        for y in range(top, bottom + 1):
            pixels[y][left] = pixels[y][right] = colour

    def line(x0, y0, x1, y1, colour=EDGE):
        steps = max(abs(x1 - x0), abs(y1 - y0))
        for i in range(steps + 1):
            pixels[round(y0 + (y1 - y0) * i / steps)][round(x0 + (x1 - x0) * i / steps)] = colour

    cx = width // 2
    if kind == "envelope":
        box(cx - 15, 3, cx + 15, 20)
        line(cx - 15, 3, cx, 12)
        line(cx + 15, 3, cx, 12)
    elif kind == "postcard":
        box(cx - 13, 4, cx + 13, 19)
        box(cx + 6, 6, cx + 11, 11, ACCENT)
        for y in (13, 16):
            line(cx - 10, y, cx + 2, y)
    elif kind == "long":
        box(cx - 20, 8, cx + 20, 15)
    elif kind == "thick":
        for shift in (4, 2, 0):
            box(cx - 7 + shift, 2 + shift, cx + 7 + shift, 17 + shift)
            for y in range(3 + shift, 17 + shift):
                for x in range(cx - 6 + shift, cx + 7 + shift):
                    pixels[y][x] = SHEET
    else:
        box(cx - 8, 2, cx + 8, 21)
        if kind == "label":
            for top in (4, 10, 16):
                box(cx - 6, top, cx - 1, top + 3, ACCENT)
                box(cx + 1, top, cx + 6, top + 3, ACCENT)
        elif kind == "coated":
            for i in range(3):
                line(cx - 6, 10 + i, cx + 1 + i, 4 + i // 2, ACCENT)
        elif kind == "other":
            line(cx - 3, 7, cx - 1, 5)
            line(cx - 1, 5, cx + 2, 5)
            line(cx + 2, 5, cx + 3, 7)
            line(cx + 3, 7, cx, 11)
            line(cx, 11, cx, 14)
            pixels[17][cx] = EDGE
    return pixels


def main():
    folder = os.path.join("samples", "Lumeno4200", "resources")
    os.makedirs(os.path.join(folder, "pictures"), exist_ok=True)
    lines = ["// The pictures of perfect binding and the paper navigation, one per id,",
             "// written by scripts/make_finishing_trim_pictures.py.", "",
             "LANGUAGE LANG_NEUTRAL, SUBLANG_NEUTRAL", ""]
    for number, (width, height) in sorted(SIZES.items()):
        pictures.WIDTH, pictures.HEIGHT = width, height
        name = "pictures/binding_%d.bmp" % number
        with open(os.path.join(folder, name), "wb") as out:
            if number in FRAMES:
                pixels = frame(width, height)
            elif number in CURRENT_STEPS:
                pixels = current_step(width, height)
            elif number in MEDIA:
                pixels = medium(MEDIA[number], width, height)
            else:
                pixels = pictures.picture(number)
            out.write(pictures.bmp(pixels))
        lines.append('%d BITMAP "%s"' % (number, name))
    with open(os.path.join(folder, "FinishingTrimPictures.rc"), "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
