#!/usr/bin/env python3
"""Writes the sample's placeholder pictures of the mixed size settings
dialog and the resource script that lists them
(samples/Lumeno4200/resources/MixedSizePictures.rc): each a small 16-colour
bitmap showing its id, with magenta where the pictures below show through.

- 55800-56569: the whole pictures of the first pattern (a big and a small
  sheet);
- 27200-27265: the whole pictures of the second pattern;
- 24034-24156 and 26112-26180: the layers of the QDV picture (sheets and
  page overlays; 23805-24033 are the finishing preview's).

Run from the repository root: python3 scripts/make_mixed_size_pictures.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_finishing_preview_pictures import BLUE, GREY, LIGHT, ORANGE, PALE, WHITE, Picture  # noqa: E402


def whole(number, accent):
    """A whole picture: a big and a small sheet side by side, and the id."""
    p = Picture(96, 72, WHITE)
    p.frame(0, 0, 96, 72, GREY)
    p.rect(10, 8, 36, 50, PALE)
    p.frame(10, 8, 36, 50, GREY)
    p.rect(54, 22, 30, 36, PALE)
    p.frame(54, 22, 30, 36, GREY)
    p.rect(54, 22, 30, 3, accent)
    p.number(number, 48 - len(str(number)) * 2, 62)
    return p


def layer(number, width, height, colour):
    """A layer: a sheet or page overlay with the id, magenta around it."""
    p = Picture(width, height)
    p.rect(0, 0, width, height, colour)
    p.frame(0, 0, width, height, GREY)
    p.number(number, max(1, width // 2 - len(str(number)) * 2), max(1, height // 2 - 2))
    return p


def sheet(number, width, height):
    """A sheet layer: its outline and id, the layers below showing through."""
    p = Picture(width, height)
    p.frame(0, 0, width, height, GREY)
    p.frame(1, 1, width - 2, height - 2, WHITE)
    p.rect(2, 2, len(str(number)) * 4 + 1, 7, WHITE)
    p.number(number, 3, 3)
    return p


def pictures():
    out = {}
    for i in range(55800, 56570):
        out[i] = whole(i, BLUE)
    for i in range(27200, 27266):
        out[i] = whole(i, ORANGE)
    for i in list(range(24034, 24040)) + list(range(24120, 24124)):
        out[i] = sheet(i, 56 if i % 2 == 0 else 72, 72 if i % 2 == 0 else 56)
    for i in list(range(24040, 24120)) + list(range(24124, 24156)):
        out[i] = layer(i, 26, 20, PALE)
    out[24156] = layer(24156, 26, 7, LIGHT)
    for i in range(26112, 26181):
        out[i] = layer(i, 26, 20, LIGHT)
    return out


def main():
    folder = os.path.join("samples", "Lumeno4200", "resources")
    os.makedirs(os.path.join(folder, "mixsize"), exist_ok=True)
    lines = ["// The pictures of the mixed size settings dialog, one per id, written by",
             "// scripts/make_mixed_size_pictures.py.", "",
             "LANGUAGE LANG_NEUTRAL, SUBLANG_NEUTRAL", ""]
    for number, picture in sorted(pictures().items()):
        name = "mixsize/mixsize_%d.bmp" % number
        with open(os.path.join(folder, name), "wb") as out:
            out.write(picture.bmp())
        lines.append('%d BITMAP "%s"' % (number, name))
    with open(os.path.join(folder, "MixedSizePictures.rc"), "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
