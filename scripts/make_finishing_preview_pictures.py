#!/usr/bin/env python3
"""Writes the sample's placeholder pictures of the finishing preview: one
small 16-colour bitmap per layer id (the sheets, page images, back sides,
staples, punch holes, booklet, poster and perfect-binding pictures and the
icon column) with magenta where the layers below show through, the tiled
background, and the resource script that lists them
(samples/Lumeno4200/resources/FinishingPreviewPictures.rc).

Run from the repository root: python3 scripts/make_finishing_preview_pictures.py
"""
import os
import struct

MAGENTA, WHITE, LIGHT, GREY, INK, BLACK, BLUE, RED, YELLOW, GREEN, TILE1, TILE2, PAGE, LINE, PALE, ORANGE = range(16)
PALETTE = [(255, 0, 255), (255, 255, 255), (200, 200, 200), (128, 128, 128), (40, 40, 96), (0, 0, 0),
           (60, 110, 200), (210, 60, 60), (230, 200, 40), (60, 160, 80), (236, 240, 246), (224, 230, 240),
           (232, 232, 232), (170, 170, 170), (200, 215, 240), (235, 140, 40)]

DIGITS = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111",
    "3": "111001111001111", "4": "101101111001001", "5": "111100111001111",
    "6": "111100111101111", "7": "111001001001001", "8": "111101111101111",
    "9": "111101111001111",
}


class Picture:
    def __init__(self, width, height, fill=MAGENTA):
        self.width, self.height = width, height
        self.pixels = [[fill] * width for _ in range(height)]

    def rect(self, x, y, w, h, colour):
        for yy in range(max(0, y), min(self.height, y + h)):
            for xx in range(max(0, x), min(self.width, x + w)):
                self.pixels[yy][xx] = colour

    def frame(self, x, y, w, h, colour):
        self.rect(x, y, w, 1, colour)
        self.rect(x, y + h - 1, w, 1, colour)
        self.rect(x, y, 1, h, colour)
        self.rect(x + w - 1, y, 1, h, colour)

    def number(self, value, x, y, colour=INK):
        for i, digit in enumerate(str(value)):
            cells = DIGITS[digit]
            for cy in range(5):
                for cx in range(3):
                    if cells[cy * 3 + cx] == "1":
                        self.rect(x + i * 4 + cx, y + cy, 1, 1, colour)

    def bmp(self):
        row = ((self.width * 4 + 31) // 32) * 4
        data = b""
        for y in range(self.height - 1, -1, -1):
            line = self.pixels[y] + [0] * (row * 2 - self.width)
            data += bytes((line[i] << 4) | line[i + 1] for i in range(0, row * 2, 2))
        palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
        offset = 54 + len(palette)
        header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 4, 0, len(data), 2835, 2835, 16, 0)
        return header + info + palette + data


def sheet(w, h):
    p = Picture(w, h, WHITE)
    p.frame(0, 0, w, h, GREY)
    p.rect(w, 0, 0, 0, GREY)
    return p


def pages(cells):
    """Page images: a grid of small pages with text lines."""
    cols = {1: 1, 2: 2, 4: 2, 8: 4, 9: 3, 16: 4}[cells]
    rows = cells // cols
    p = Picture(54, 62)
    cw, ch = 54 // cols, 62 // rows
    for r in range(rows):
        for c in range(cols):
            x, y = c * cw, r * ch
            p.rect(x + 1, y + 1, cw - 2, ch - 2, PAGE)
            p.frame(x + 1, y + 1, cw - 2, ch - 2, LINE)
            for line in range(y + 4, y + ch - 4, 4):
                p.rect(x + 4, line, max(1, cw - 8), 1, LINE)
    return p


def colour_patch():
    p = Picture(20, 14)
    p.rect(0, 0, 7, 14, BLUE)
    p.rect(7, 0, 7, 14, RED)
    p.rect(14, 0, 6, 14, YELLOW)
    return p


def back_side():
    p = Picture(24, 12)
    for i in range(12):
        p.rect(0, i, 24 - 2 * i, 1, LIGHT)
    p.frame(0, 0, 24, 1, GREY)
    return p


def arrow():
    p = Picture(12, 12)
    for i in range(6):
        p.rect(5 - i, i + 2, 2 * i + 2, 1, BLUE)
    p.rect(4, 8, 4, 4, BLUE)
    return p


def staple(free):
    p = Picture(10, 4)
    if free:
        for x in range(0, 10, 3):
            p.rect(x, 1, 2, 2, GREEN)
    else:
        p.rect(0, 1, 10, 2, INK)
    return p


def punch(holes):
    p = Picture(6, 6 * holes + 2)
    for i in range(holes):
        p.rect(1, 1 + 6 * i, 4, 4, BLACK)
    return p


def booklet_sheet():
    p = sheet(64, 88)
    p.rect(31, 1, 2, 86, LINE)
    return p


def poster():
    p = sheet(70, 100)
    for x in range(0, 70, 4):
        p.rect(x, 50, 2, 1, GREY)
    for y in range(0, 100, 4):
        p.rect(35, y, 1, 2, GREY)
    return p


def strip():
    p = Picture(70, 30, PALE)
    p.frame(0, 0, 70, 30, GREY)
    for x in (23, 46):
        p.rect(x, 0, 1, 30, GREY)
    return p


def crop_marks():
    p = Picture(70, 100)
    for x, y in ((0, 0), (62, 0), (0, 92), (62, 92)):
        p.rect(x, y + (0 if y == 0 else 7), 8, 1, BLACK)
        p.rect(x + (0 if x == 0 else 7), y, 1, 8, BLACK)
    return p


def icon(number, colour):
    p = Picture(32, 32, WHITE)
    p.frame(0, 0, 32, 32, GREY)
    p.rect(6, 5, 20, 14, colour)
    p.number(number, 16 - len(str(number)) * 2, 23)
    return p


def perfect_binding():
    p = sheet(72, 100)
    p.rect(0, 0, 8, 100, ORANGE)
    return p


def background():
    p = Picture(8, 8, TILE1)
    p.rect(0, 0, 4, 4, TILE2)
    p.rect(4, 4, 4, 4, TILE2)
    return p


def pictures():
    out = {23301: sheet(72, 104), 23302: sheet(104, 80), 24257: background()}
    counts = [(23303, 23306, 1), (23307, 23322, 2), (23323, 23354, 4), (23355, 23386, 8), (23387, 23418, 16),
              (26181, 26212, 9), (23419, 23426, 16), (23471, 23502, 16)]
    for first, last, cells in counts:
        for i in range(first, last + 1):
            out[i] = pages(cells)
    for first, last in ((23427, 23470), (26213, 26220), (23679, 23795), (26253, 26276), (23958, 23989)):
        for i in range(first, last + 1):
            out[i] = colour_patch()
    for first, last in ((23503, 23678), (26221, 26252)):
        for i in range(first, last + 1):
            out.setdefault(i, back_side())
    for i in range(23796, 23804):
        out[i] = arrow()
    for i in range(23804, 23822):
        out[i] = staple(False)
    for i in range(24500, 24512):
        out[i] = staple(True)
    for i in range(23822, 23834):
        out[i] = punch(2 if (i - 23822) % 6 < 2 else 4 if (i - 23822) % 6 < 4 else 3)
    for i in list(range(23834, 23838)) + list(range(23842, 23850)):
        out[i] = booklet_sheet()
    for i in range(23838, 23842):
        out[i] = staple(False)
    for i in range(23850, 23958):
        out[i] = pages(2 if i >= 23878 else 1)
    for i in range(23990, 24022):
        out[i] = poster()
    for i in range(24022, 24026):
        out[i] = strip()
    for i in range(24026, 24034):
        out[i] = crop_marks()
    for first, last, colour in ((24157, 24164, BLUE), (24165, 24166, GREEN), (24174, 24244, ORANGE),
                                (24167, 24173, RED), (24245, 24246, YELLOW), (24247, 24256, PALE),
                                (56957, 56967, PALE)):
        for i in range(first, last + 1):
            out[i] = icon(i, colour)
    for i in (28415, 28416, 28417, 28700, 28701, 28702):
        out[i] = perfect_binding()
    return out


def main():
    folder = os.path.join("samples", "Lumeno4200", "resources")
    os.makedirs(os.path.join(folder, "preview"), exist_ok=True)
    lines = ["// The finishing preview's layer pictures and its tiled background, one per",
             "// id, written by scripts/make_finishing_preview_pictures.py.", "",
             "LANGUAGE LANG_NEUTRAL, SUBLANG_NEUTRAL", ""]
    for number, picture in sorted(pictures().items()):
        name = "preview/preview_%d.bmp" % number
        with open(os.path.join(folder, name), "wb") as out:
            out.write(picture.bmp())
        lines.append('%d BITMAP "%s"' % (number, name))
    with open(os.path.join(folder, "FinishingPreviewPictures.rc"), "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
