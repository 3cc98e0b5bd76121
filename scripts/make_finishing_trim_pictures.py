#!/usr/bin/env python3
"""Writes the sample's placeholder pictures of perfect binding and the paper
navigation: the cut-method pictures by binding edge, the navigation's step
pictures, a step's and the current step's (plain frames: the step's label is
drawn over them; the current step's is filled light blue in a double blue
frame), and the frame of a step label, and one picture per medium, each showing its id like the
finisher pictures, and the resource script that lists them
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
            else:
                pixels = pictures.picture(number)
            out.write(pictures.bmp(pixels))
        lines.append('%d BITMAP "%s"' % (number, name))
    with open(os.path.join(folder, "FinishingTrimPictures.rc"), "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
