#!/usr/bin/env python3
"""Writes the HUD's pictures into content/sprites: white shapes on transparency that the HUD tints
(hit marker, damage indicator, minimap blips and own-position mark, name-tag arrow, stance icons,
the hurt overlay's vignette, the level badges rank_1 to rank_20).

    python3 content/tools/hud_sprites.py

Run it again after changing a shape below and commit the script with what it wrote.
"""

import math
import os
import struct
import zlib

SPRITES = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "sprites")
SIZE = 64
VIGNETTE = 256  # the hurt overlay is stretched over the whole screen


def png(path, width, height, alpha):
    """An RGBA picture, white, with the coverage `alpha(x, y)` (0..1) of each pixel."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            a = max(0.0, min(1.0, alpha(x + 0.5, y + 0.5)))
            rows += bytes((255, 255, 255, round(a * 255)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def edge(distance):
    """Coverage of a pixel whose centre lies `distance` pixels inside a shape's edge."""
    return distance + 0.5


def segment(px, py, ax, ay, bx, by):
    """Distance from the point to the segment a-b."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def triangle(px, py, points):
    """Signed distance inside a triangle (positive inside)."""
    (x0, y0), (x1, y1), (x2, y2) = points
    turn = 1 if (x1 - x0) * (y2 - y0) - (y1 - y0) * (x2 - x0) < 0 else -1
    inside = float("inf")
    for i in range(3):
        ax, ay = points[i]
        bx, by = points[(i + 1) % 3]
        nx, ny = by - ay, ax - bx
        length = math.hypot(nx, ny)
        inside = min(inside, turn * ((px - ax) * nx + (py - ay) * ny) / length)
    return inside


def hitmarker(x, y):
    c, gap, end, width = SIZE / 2, 9, 28, 3.5
    best = 0.0
    for sx in (-1, 1):
        for sy in (-1, 1):
            a = (c + sx * gap, c + sy * gap)
            b = (c + sx * end, c + sy * end)
            best = max(best, edge(width - segment(x, y, *a, *b)))
    return best


def disc(x, y):
    return edge(SIZE / 2 - 2 - math.hypot(x - SIZE / 2, y - SIZE / 2))


def soft_disc(x, y):
    r = math.hypot(x - SIZE / 2, y - SIZE / 2) / (SIZE / 2 - 1)
    return max(0.0, 1 - r * r) if r < 1 else 0.0


def pointing_up(x, y):
    return edge(triangle(x, y, [(SIZE / 2, 4), (SIZE - 8, SIZE - 6), (8, SIZE - 6)]))


def pointing_down(x, y):
    return edge(triangle(x, y, [(8, 6), (SIZE - 8, 6), (SIZE / 2, SIZE - 4)]))


def figure(height):
    """A person seen from the side as a head over a rounded body, `height` of the picture tall."""
    top = SIZE - SIZE * height

    def shape(x, y):
        head_r = 7
        head = edge(head_r - math.hypot(x - SIZE / 2, y - (top + head_r + 1)))
        body = edge(8 - segment(x, y, SIZE / 2, top + 2 * head_r + 10, SIZE / 2, SIZE - 9))
        return max(head, body)

    return shape


def rank(level):
    """The badge of a level: one to four chevrons stacked upwards, and below them a bar for each
    four levels passed (levels 1-4 none, 17-20 four)."""
    chevrons, bars = (level - 1) % 4 + 1, (level - 1) // 4

    def shape(x, y):
        best = 0.0
        for i in range(chevrons):
            tip = 30 - i * 9
            for side in (-1, 1):
                best = max(best, edge(3 - segment(x, y, SIZE / 2, tip - 8, SIZE / 2 + side * 18,
                                                  tip + 4)))
        for i in range(bars):
            yb = 42 + i * 5
            best = max(best, edge(1.5 - segment(x, y, 14, yb, SIZE - 14, yb)))
        return best

    return shape


def hurt_vignette(x, y):
    """Clear in the middle, thickening towards the edges and corners of the screen it is
    stretched over: the hurt overlay tints it red, and the player still sees what lies ahead."""
    u, v = x / VIGNETTE * 2 - 1, y / VIGNETTE * 2 - 1
    t = max(0.0, min(1.0, (math.hypot(u, v) - 0.6) / 0.65))
    return t * t * (3 - 2 * t)


def main():
    os.makedirs(SPRITES, exist_ok=True)
    pictures = {
        "hitmarker": hitmarker,
        "damage_arrow": soft_disc,
        "minimap_blip": disc,
        "minimap_self": pointing_up,
        "marker_arrow": pointing_down,
        "stance_standing": figure(0.95),
        "stance_crouching": figure(0.62),
    }
    for level in range(1, 21):
        pictures["rank_%d" % level] = rank(level)
    for name, alpha in pictures.items():
        png(os.path.join(SPRITES, name + ".png"), SIZE, SIZE, alpha)
    png(os.path.join(SPRITES, "hurt_vignette.png"), VIGNETTE, VIGNETTE, hurt_vignette)


if __name__ == "__main__":
    main()
