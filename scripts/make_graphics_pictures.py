#!/usr/bin/env python3
"""Writes the pictures of the sample's graphics and image settings: the
image-type and quality previews (one per id), the 8-bit sample whose colour
table follows the element ranges (photo 2-97, text 98-113, graphics
114-127), the contrast and saturation gradients, and the print-position
pictures: the page upright and turned, with its printed lines, on magenta
that the tab shows through."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples", "Lumeno4200", "resources", "pictures")


def write_bmp8(path, width, height, palette, pixel):
    """An 8-bit bitmap with `palette` (a list of (r, g, b)) and pixel(x, y) -> index."""
    colours = len(palette)
    row = (width + 3) & ~3
    bits = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray(pixel(x, y) for x in range(width))
        bits += line + b"\0" * (row - width)
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(bits), 2835, 2835, colours, colours)
    with open(path, "wb") as out:
        out.write(header + info + table + bits)


def write_bmp24(path, width, height, pixel):
    row = (width * 3 + 3) & ~3
    bits = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        bits += line + b"\0" * (row - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(bits), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + bits)


MONO = {59029, 59030, 59031}
# Tints of the image types: standard, photo, presentation, web, CAD, POP and
# the expert corrections, each in three qualities (lighter to sharper).
def preview(ident):
    grey = ident in MONO
    hue = [(70, 130, 200), (200, 120, 60), (90, 170, 90), (170, 80, 170), (60, 160, 170), (210, 170, 40)][ident % 6]
    quality = ident % 3
    palette = [(255, 255, 255), (0, 0, 0)]
    for i in range(14):
        r, g, b = (int(c * (0.45 + i * 0.04)) for c in hue)
        if grey:
            v = (r * 30 + g * 59 + b * 11) // 100
            r = g = b = v
        palette.append((min(r, 255), min(g, 255), min(b, 255)))
    width, height = 60, 45

    def pixel(x, y):
        if x == 0 or y == 0 or x == width - 1 or y == height - 1:
            return 1
        # A hill under a sky, and a sun whose edge gets sharper with quality.
        dx, dy = x - 42, y - 13
        if dx * dx + dy * dy < 49 - quality * 4:
            return 15
        if y > 30 - (x % 17) // 4:
            return 2 + (y - 25) // 3 % 6
        return 8 + y // 6 % 6
    write_bmp8(os.path.join(HERE, "imagetype_%d.bmp" % ident), width, height, palette, pixel)


def sample():
    """The image settings sample: a photo, a line of text and graphics."""
    palette = [(255, 255, 255), (0, 0, 0)]
    for i in range(96):  # the photo: sky to ground
        t = i / 95
        palette.append((int(90 + 140 * t), int(150 + 60 * (1 - t)), int(230 - 170 * t)))
    for i in range(16):  # the text: dark blue to black
        palette.append((20 + i * 2, 30 + i * 2, 110 - i * 5))
    for i in range(14):  # the graphics: red, green and yellow shapes
        palette.append([(220, 40, 40), (40, 170, 60), (240, 200, 30), (120, 120, 120)][i % 4])
    palette += [(255, 255, 255)] * (256 - len(palette))
    width, height = 120, 80

    def pixel(x, y):
        if x == 0 or y == 0 or x == width - 1 or y == height - 1:
            return 1
        if x < 64 and y < 56:  # photo
            return 2 + min(95, (y * 95) // 55)
        if y >= 62:  # text lines
            return 98 + (x // 3) % 16 if (x // 4) % 3 and (y - 62) % 6 < 3 else 0
        dx, dy = x - 92, y - 26
        if dx * dx + dy * dy < 280:
            return 114
        if 70 <= x <= 110 and 46 <= y <= 56:
            return 115
        return 0
    write_bmp8(os.path.join(HERE, "image_sample.bmp"), width, height, palette, pixel)


def print_position(path, landscape):
    width, height = 60, 45
    if landscape:
        left, top, right, bottom = 5, 6, 54, 38
    else:
        left, top, right, bottom = 16, 2, 43, 42

    def pixel(x, y):
        if not (left <= x <= right and top <= y <= bottom):
            return (255, 0, 255)
        if x in (left, right) or y in (top, bottom):
            return (64, 64, 64)
        # Lines of text inside the margins, the last one shorter.
        inside_x = left + 4 <= x <= right - 4
        row = y - (top + 4)
        if inside_x and row >= 0 and y <= bottom - 4 and row % 4 < 2:
            last = y + 4 > bottom - 4
            if not last or x <= (left + right) // 2:
                return (40, 40, 96)
        return (255, 255, 255)
    write_bmp24(path, width, height, pixel)


def main():
    for ident in range(59026, 59081):
        preview(ident)
    sample()
    write_bmp24(os.path.join(HERE, "contrast_gradient.bmp"), 64, 12,
                lambda x, y: (max(0, min(255, 128 + x * 2 * (1 if y < 6 else -1))),) * 3)
    write_bmp24(os.path.join(HERE, "saturation_gradient.bmp"), 64, 12,
                lambda x, y: (128 + x * 2, 128 - x * 2, 128 - x * 2))
    print_position(os.path.join(HERE, "print_position_portrait.bmp"), False)
    print_position(os.path.join(HERE, "print_position_landscape.bmp"), True)


if __name__ == "__main__":
    main()
