#!/usr/bin/python3
"""Draws the start-up forms' sprites under assets/UI/UISprites/:

  * Logos/logo_qf_min.png, logo_sx_min.png, logo_bz_min.png, logo_vl_min.png (512 x 256): the splash form's
    publisher logos, one per brand, each a rounded plate of its own colours with an emblem (a maple leaf, a
    stone in a stream, a sailing boat, a chevron) and a two-letter mark;
  * Icons/age_tips_8p.png, age_tips_12p.png, age_tips_16p.png (128 x 160): the health notice's age-rating
    badges, green, blue and amber, with "AGE" above the number and its plus sign.

Only the Python standard library is used: shapes are tested per sample point, 4 x 4 samples a pixel, and the
PNGs are written with zlib and struct (8-bit RGBA, no filter). The output is deterministic. Re-run it after
changing a drawing, then commit the written files:

    /usr/bin/python3 scripts/make-sprites.py
"""
import argparse
import math
import os
import struct
import zlib

SAMPLES = 4  # per axis

# 5 x 7 glyphs, rows from the top; '#' is ink.
GLYPHS = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "+": [".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "6": ["..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
}


def hex_color(text, alpha=255):
    text = text.lstrip("#")
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16), alpha)


# ---- shapes: each is a test inside(x, y) in pixel units, y down, with its bounding box ------------------------


class Shape:
    def __init__(self, inside, box):
        self.inside = inside
        self.box = box  # x0, y0, x1, y1

    def __call__(self, x, y):
        x0, y0, x1, y1 = self.box
        return x0 <= x <= x1 and y0 <= y <= y1 and self.inside(x, y)


def rounded_rect(x0, y0, x1, y1, radius):
    def inside(x, y):
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius

    return Shape(inside, (x0, y0, x1, y1))


def circle(cx, cy, r):
    return Shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, (cx - r, cy - r, cx + r, cy + r))


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit

    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return Shape(inside, (min(xs), min(ys), max(xs), max(ys)))


def wave(x0, x1, y_mid, amplitude, period, thickness):
    def inside(x, y):
        centre = y_mid + amplitude * math.sin(2 * math.pi * (x - x0) / period)
        return abs(y - centre) <= thickness / 2

    reach = amplitude + thickness / 2
    return Shape(inside, (x0, y_mid - reach, x1, y_mid + reach))


def star(cx, cy, r_outer, r_inner, points, turn=-math.pi / 2):
    corners = []
    for k in range(points * 2):
        r = r_outer if k % 2 == 0 else r_inner
        a = turn + k * math.pi / points
        corners.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(corners)


def text(chars, x, y, cell, gap=1):
    """Glyph cells of `cell` pixels, left edge x, top edge y; `gap` cells between letters."""
    cells = set()
    for n, ch in enumerate(chars):
        for row, line in enumerate(GLYPHS[ch]):
            for col, mark in enumerate(line):
                if mark == "#":
                    cells.add((n * (5 + gap) + col, row))

    def inside(px, py):
        return (math.floor((px - x) / cell), math.floor((py - y) / cell)) in cells

    return Shape(inside, (x, y, x + text_width(chars, cell, gap), y + 7 * cell))


def text_width(chars, cell, gap=1):
    return (len(chars) * (5 + gap) - gap) * cell


# ---- drawing ----------------------------------------------------------------------------------------------


def render(width, height, layers):
    """layers: (shape, rgba) from the bottom up; a layer's colour covers what is under it."""
    rows = []
    offsets = [(i + 0.5) / SAMPLES for i in range(SAMPLES)]
    count = SAMPLES * SAMPLES
    top_first = list(reversed(layers))
    for py in range(height):
        row = bytearray()
        for px in range(width):
            r = g = b = a = 0.0
            for oy in offsets:
                for ox in offsets:
                    x, y = px + ox, py + oy
                    for shape, colour in top_first:
                        if shape(x, y):
                            alpha = colour[3] / 255.0
                            r += colour[0] * alpha
                            g += colour[1] * alpha
                            b += colour[2] * alpha
                            a += alpha
                            break
            if a > 0:
                row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / count)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def write_png(path, width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


# ---- the sprites ------------------------------------------------------------------------------------------

LOGO_W, LOGO_H = 512, 256


def logo(plate, edge, emblem, mark, ink):
    """A rounded plate with a border, the emblem on the left and the mark on the right."""
    cell = 16
    mark_x = 368 - text_width(mark, cell) / 2
    mark_y = (LOGO_H - 7 * cell) / 2
    layers = [
        (rounded_rect(4, 4, LOGO_W - 4, LOGO_H - 4, 48), hex_color(edge)),
        (rounded_rect(14, 14, LOGO_W - 14, LOGO_H - 14, 40), hex_color(plate)),
    ]
    layers += emblem
    layers.append((text(mark, mark_x, mark_y, cell), hex_color(ink)))
    return layers


def maple():
    leaf = star(128, 120, 88, 40, 7)
    stem = polygon([(122, 150), (134, 150), (140, 222), (128, 222)])
    return [(stem, hex_color("B83A1E")), (leaf, hex_color("E8542F")), (circle(128, 120, 12), hex_color("F7C948"))]


def stone_stream():
    return [
        (circle(128, 112, 64), hex_color("9AA5B1")),
        (circle(110, 94, 18), hex_color("C3CCD5")),
        (wave(44, 212, 186, 8, 56, 10), hex_color("4FB3E8")),
        (wave(56, 200, 210, 7, 48, 8), hex_color("8FD3F4")),
    ]


def sailing_boat():
    return [
        (polygon([(136, 40), (136, 150), (206, 150)]), hex_color("FFFFFF")),
        (polygon([(120, 60), (120, 150), (70, 150)]), hex_color("F3E3C3")),
        (polygon([(122, 36), (134, 36), (134, 160), (122, 160)]), hex_color("7A4A21")),
        (polygon([(48, 162), (212, 162), (184, 204), (74, 204)]), hex_color("C9812F")),
    ]


def chevron():
    return [
        (polygon([(48, 48), (100, 48), (128, 150), (156, 48), (208, 48), (150, 212), (106, 212)]), hex_color("FF6FB5")),
        (polygon([(76, 56), (96, 56), (128, 172), (160, 56), (180, 56), (136, 196), (120, 196)]), hex_color("FFB3D9")),
    ]


LOGOS = {
    "logo_qf_min": dict(plate="17594A", edge="0E3B31", emblem=maple(), mark="QF", ink="F4F1E8"),
    "logo_sx_min": dict(plate="2E3C4F", edge="1B2533", emblem=stone_stream(), mark="SX", ink="E6EEF5"),
    "logo_bz_min": dict(plate="1F2F5C", edge="121C38", emblem=sailing_boat(), mark="BZ", ink="F7D9A0"),
    "logo_vl_min": dict(plate="4B1D6B", edge="2D0F42", emblem=chevron(), mark="VL", ink="FFFFFF"),
}

BADGE_W, BADGE_H = 128, 160

BADGES = {8: "3BA55C", 12: "2F80ED", 16: "E5A50A"}


def badge(age, colour):
    number = f"{age}+"
    cell = 7 if len(number) <= 2 else 6
    number_x = (BADGE_W - text_width(number, cell)) / 2
    age_cell = 3
    age_x = (BADGE_W - text_width("AGE", age_cell)) / 2
    return [
        (rounded_rect(2, 2, BADGE_W - 2, BADGE_H - 2, 18), hex_color(colour)),
        (rounded_rect(9, 9, BADGE_W - 9, BADGE_H - 9, 12), hex_color("FFFFFF")),
        (rounded_rect(13, 13, BADGE_W - 13, BADGE_H - 13, 9), hex_color(colour)),
        (text("AGE", age_x, 28, age_cell), hex_color("FFFFFF")),
        (text(number, number_x, 62, cell), hex_color("FFFFFF")),
        (rounded_rect(28, 126, BADGE_W - 28, 134, 4), hex_color("FFFFFF", 200)),
    ]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--out", default=os.path.join(root, "assets", "UI", "UISprites"),
                        help="the sprite folder (default: assets/UI/UISprites)")
    args = parser.parse_args()

    for name, spec in LOGOS.items():
        path = os.path.join(args.out, "Logos", name + ".png")
        write_png(path, LOGO_W, LOGO_H, render(LOGO_W, LOGO_H, logo(**spec)))
        print(path)
    for age, colour in BADGES.items():
        path = os.path.join(args.out, "Icons", f"age_tips_{age}p.png")
        write_png(path, BADGE_W, BADGE_H, render(BADGE_W, BADGE_H, badge(age, colour)))
        print(path)


if __name__ == "__main__":
    main()
