#!/usr/bin/env python3
"""Draws the program's logo (a document with text lines and a check badge on a navy tile)
and writes data/assets/codex-tesmara-logo.png (256 x 256) and
data/assets/codex-tesmara-logo-64.png (64 x 64), the program's own files, and the desktop
icons packaging/icons/<size>/codex-tesmara.png in the hicolor sizes 16 to 256 and
packaging/icons/scalable/codex-tesmara.svg. Standard
library only: shapes are tested per sample point, 4 x 4 samples per pixel give the
anti-aliasing, and the PNG is written with zlib.

Usage: python3 tools/logo/make_logo.py [assets folder [icons folder]]
       (defaults: data/assets and packaging/icons of the repository)
"""
import math
import os
import struct
import sys
import zlib

NAVY = (0x00, 0x3C, 0x74)
PANEL = (0xEC, 0xE9, 0xD8)
WHITE = (0xFF, 0xFF, 0xFF)


SVG_SIZE = 256


def u(v):
    """A unit coordinate in the 256 x 256 view box of the SVG icon."""
    return f"{v * SVG_SIZE:.2f}".rstrip("0").rstrip(".")


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    inside.svg = ('<rect x="{}" y="{}" width="{}" height="{}" rx="{}" fill="{{}}"/>'
                  .format(*(u(v) for v in (x0, y0, x1 - x0, y1 - y0, r))))
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            if (ay > y) != (by > y):
                if x < ax + (y - ay) * (bx - ax) / (by - ay):
                    hit = not hit
        return hit
    inside.svg = '<polygon points="{}" fill="{{}}"/>'.format(" ".join(f"{u(x)},{u(y)}" for x, y in points))
    return inside


def circle(cx, cy, r):
    def inside(x, y):
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    inside.svg = '<circle cx="{}" cy="{}" r="{}" fill="{{}}"/>'.format(u(cx), u(cy), u(r))
    return inside


def stroke(points, half_width):
    """A polyline with round joins and caps."""
    def dist_to_segment(x, y, a, b):
        ax, ay = a
        bx, by = b
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - ax - t * dx, y - ay - t * dy)

    def inside(x, y):
        return any(dist_to_segment(x, y, points[i], points[i + 1]) <= half_width
                   for i in range(len(points) - 1))
    inside.svg = ('<polyline points="{}" fill="none" stroke="{{}}" stroke-width="{}" stroke-linecap="round" '
                  'stroke-linejoin="round"/>'.format(" ".join(f"{u(x)},{u(y)}" for x, y in points),
                                                    u(2 * half_width)))
    return inside


# Shapes in drawing order (later ones cover earlier ones), in unit coordinates.
FOLD = 0.13
SHAPES = [
    (rounded_rect(0.03, 0.03, 0.97, 0.97, 0.19), NAVY),
    (polygon([(0.24, 0.16), (0.72 - FOLD, 0.16), (0.72, 0.16 + FOLD), (0.72, 0.82), (0.24, 0.82)]), PANEL),
    (polygon([(0.72 - FOLD, 0.16), (0.72, 0.16 + FOLD), (0.72 - FOLD, 0.16 + FOLD)]), WHITE),
    (rounded_rect(0.31, 0.335, 0.55, 0.375, 0.02), NAVY),
    (rounded_rect(0.31, 0.435, 0.65, 0.475, 0.02), NAVY),
    (rounded_rect(0.31, 0.535, 0.60, 0.575, 0.02), NAVY),
    (rounded_rect(0.31, 0.635, 0.47, 0.675, 0.02), NAVY),
    (circle(0.715, 0.735, 0.175), NAVY),
    (circle(0.715, 0.735, 0.135), WHITE),
    (stroke([(0.645, 0.74), (0.700, 0.795), (0.790, 0.685)], 0.028), NAVY),
]


def render(size, samples=4):
    rows = []
    for py in range(size):
        row = bytearray([0])  # filter type None
        for px in range(size):
            r = g = b = a = 0
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / size
                    y = (py + (sy + 0.5) / samples) / size
                    color = None
                    for inside, c in SHAPES:
                        if inside(x, y):
                            color = c
                    if color is not None:
                        r += color[0]
                        g += color[1]
                        b += color[2]
                        a += 1
            n = samples * samples
            if a:
                # Colour averaged over the covered samples, coverage as alpha.
                row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / n)))
            else:
                row += bytes((0, 0, 0, 0))
        rows.append(bytes(row))
    return b"".join(rows)


def write_png(path, size, pixels):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
           + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def write_svg(path):
    """The same shapes as a scalable icon."""
    body = "\n".join("  " + inside.svg.format("#%02x%02x%02x" % color) for inside, color in SHAPES)
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{SVG_SIZE}" height="{SVG_SIZE}" '
                f'viewBox="0 0 {SVG_SIZE} {SVG_SIZE}">\n{body}\n</svg>\n')


def main():
    repo = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(repo, "data", "assets")
    icons = sys.argv[2] if len(sys.argv) > 2 else os.path.join(repo, "packaging", "icons")
    rendered = {}

    def pixels(size):
        if size not in rendered:
            rendered[size] = render(size)
        return rendered[size]

    os.makedirs(assets, exist_ok=True)
    for name, size in (("codex-tesmara-logo.png", 256), ("codex-tesmara-logo-64.png", 64)):
        write_png(os.path.join(assets, name), size, pixels(size))
    for size in ICON_SIZES:
        folder = os.path.join(icons, str(size))
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, "codex-tesmara.png"), size, pixels(size))
    os.makedirs(os.path.join(icons, "scalable"), exist_ok=True)
    write_svg(os.path.join(icons, "scalable", "codex-tesmara.svg"))


if __name__ == "__main__":
    main()
