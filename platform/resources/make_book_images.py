#!/usr/bin/env python3
"""Draws the program's book pictures as PNG files: book_1.png .. book_5.png, the
frames of the busy cursor (an open book whose right page turns over to the
left), and book.png, the window icon (a closed book). Each is 32 by 32 and is
drawn again at two and three times that (book@2x.png, book_1@3x.png, ...) for
high-density screens. The icon is also drawn for the desktop's icon theme at
16, 24, 32, 48, 64, 128 and 256 pixels (desktop/icons/NxN/velumi-book.png), there
smoothed: drawn four times larger and averaged down, its lines never thinner
than one pixel. Standard library only; run it from this directory to remake the
files."""

import struct
import zlib

SIZE = 32  # in logical pixels; a picture at scale s has SIZE * s pixels a side
SCALES = (1, 2, 3)
INK = (40, 30, 20, 255)
PAGE = (250, 246, 230, 255)
TURNING = (255, 255, 255, 255)
SHADE = (200, 190, 160, 255)
COVER = (150, 30, 30, 255)
GOLD = (220, 180, 60, 255)


class Picture:
    """Pixels of one picture at a scale; drawing takes logical coordinates."""

    def __init__(self, scale, pen=None):
        self.scale = scale
        self.pen = pen or scale  # a line's width in pixels
        self.side = SIZE * scale
        self.rows = [[(0, 0, 0, 0)] * self.side for _ in range(self.side)]


def blank(scale, pen=None):
    return Picture(scale, pen)


def fill_polygon(img, points, colour):
    """Fills the polygon (even-odd rule, pixel centres)."""
    s = img.scale
    points = [(x * s, y * s) for x, y in points]
    n = len(points)
    for y in range(img.side):
        cy = y + 0.5
        xs = []
        for i in range(n):
            (x1, y1), (x2, y2) = points[i], points[(i + 1) % n]
            if (y1 <= cy < y2) or (y2 <= cy < y1):
                xs.append(x1 + (cy - y1) * (x2 - x1) / (y2 - y1))
        xs.sort()
        for a, b in zip(xs[0::2], xs[1::2]):
            for x in range(img.side):
                if a <= x + 0.5 < b:
                    img.rows[y][x] = colour


def line(img, p, q, colour):
    """A line one logical pixel wide: at scale s, an s by s pen (or wider)."""
    s = img.scale
    w = img.pen
    (x0, y0), (x1, y1) = p, q
    steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2 * s) + 1
    for i in range(steps + 1):
        t = i / steps
        x = int(round((x0 + (x1 - x0) * t) * s))
        y = int(round((y0 + (y1 - y0) * t) * s))
        for dy in range(w):
            for dx in range(w):
                if 0 <= x + dx < img.side and 0 <= y + dy < img.side:
                    img.rows[y + dy][x + dx] = colour


def outline(img, points, colour):
    for i in range(len(points)):
        line(img, points[i], points[(i + 1) % len(points)], colour)


def open_book(img):
    left = [(2, 9), (16, 11), (16, 27), (2, 25)]
    right = [(16, 11), (30, 9), (30, 25), (16, 27)]
    for page in (left, right):
        fill_polygon(img, page, PAGE)
        outline(img, page, INK)
    for y in (14, 17, 20):  # lines of text
        line(img, (5, y), (13, y + 1), SHADE)
        line(img, (19, y + 1), (27, y), SHADE)


def turning_page(img, edge_x, lift):
    """The page that turns: fixed at the spine, its outer edge at edge_x."""
    page = [(16, 11), (edge_x, 9 - lift), (edge_x, 25 - lift), (16, 27)]
    fill_polygon(img, page, TURNING)
    outline(img, page, INK)


def wait_frame(k, scale):
    img = blank(scale)
    open_book(img)
    # k = 0: flat; 1..3: the page rises, stands and falls; 4: it lies left.
    edges = [None, 24, 17, 9, 3]
    lifts = [0, 4, 7, 4, 1]
    if edges[k] is not None:
        turning_page(img, edges[k], lifts[k])
    line(img, (16, 11), (16, 27), INK)  # the spine
    return img


def icon(scale, pen=None):
    img = blank(scale, pen)
    pages = [(7, 5), (27, 5), (27, 29), (7, 29)]
    fill_polygon(img, pages, PAGE)
    outline(img, pages, INK)
    cover = [(4, 3), (25, 3), (25, 27), (4, 27)]
    fill_polygon(img, cover, COVER)
    outline(img, cover, INK)
    line(img, (7, 3), (7, 27), INK)
    fill_polygon(img, [(14, 9), (17, 9), (17, 21), (14, 21)], GOLD)  # a cross
    fill_polygon(img, [(11, 12), (20, 12), (20, 15), (11, 15)], GOLD)
    return img


THEME_SIZES = (16, 24, 32, 48, 64, 128, 256)
SMOOTHING = 4


def theme_icon(side):
    """The icon at side pixels: drawn SMOOTHING times larger, then each block of
    SMOOTHING by SMOOTHING pixels averaged (colours weighted by their opacity)."""
    big = icon(side * SMOOTHING // SIZE, pen=max(side * SMOOTHING // SIZE, SMOOTHING))
    out = Picture(1)
    out.side = side
    out.rows = []
    n = SMOOTHING * SMOOTHING
    for y in range(side):
        row = []
        for x in range(side):
            block = [big.rows[y * SMOOTHING + dy][x * SMOOTHING + dx]
                     for dy in range(SMOOTHING) for dx in range(SMOOTHING)]
            alpha = sum(px[3] for px in block)
            if alpha == 0:
                row.append((0, 0, 0, 0))
                continue
            row.append(tuple(round(sum(px[c] * px[3] for px in block) / alpha)
                             for c in range(3)) + (round(alpha / n),))
        out.rows.append(row)
    return out


def write_png(path, img):
    raw = b"".join(b"\0" + b"".join(struct.pack("4B", *px) for px in row) for row in img.rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", img.side, img.side, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    for scale in SCALES:
        suffix = "" if scale == 1 else f"@{scale}x"
        for k in range(5):
            write_png(f"book_{k + 1}{suffix}.png", wait_frame(k, scale))
        write_png(f"book{suffix}.png", icon(scale))
    import os
    for side in THEME_SIZES:
        folder = f"../../desktop/icons/{side}x{side}"
        os.makedirs(folder, exist_ok=True)
        write_png(f"{folder}/velumi-book.png", theme_icon(side))
