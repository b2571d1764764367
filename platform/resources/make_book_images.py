#!/usr/bin/env python3
"""Draws the program's book pictures as PNG files: book_1.png .. book_5.png, the
frames of the busy cursor (an open book whose right page turns over to the
left), and book.png, the window icon (a closed book). Standard library only;
run it from this directory to remake the files."""

import struct
import zlib

SIZE = 32
INK = (40, 30, 20, 255)
PAGE = (250, 246, 230, 255)
TURNING = (255, 255, 255, 255)
SHADE = (200, 190, 160, 255)
COVER = (150, 30, 30, 255)
GOLD = (220, 180, 60, 255)


def blank():
    return [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]


def fill_polygon(img, points, colour):
    """Fills the polygon (even-odd rule, pixel centres)."""
    n = len(points)
    for y in range(SIZE):
        cy = y + 0.5
        xs = []
        for i in range(n):
            (x1, y1), (x2, y2) = points[i], points[(i + 1) % n]
            if (y1 <= cy < y2) or (y2 <= cy < y1):
                xs.append(x1 + (cy - y1) * (x2 - x1) / (y2 - y1))
        xs.sort()
        for a, b in zip(xs[0::2], xs[1::2]):
            for x in range(SIZE):
                if a <= x + 0.5 < b:
                    img[y][x] = colour


def line(img, p, q, colour):
    (x0, y0), (x1, y1) = p, q
    steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
    for i in range(steps + 1):
        t = i / steps
        x, y = int(round(x0 + (x1 - x0) * t)), int(round(y0 + (y1 - y0) * t))
        if 0 <= x < SIZE and 0 <= y < SIZE:
            img[y][x] = colour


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


def wait_frame(k):
    img = blank()
    open_book(img)
    # k = 0: flat; 1..3: the page rises, stands and falls; 4: it lies left.
    edges = [None, 24, 17, 9, 3]
    lifts = [0, 4, 7, 4, 1]
    if edges[k] is not None:
        turning_page(img, edges[k], lifts[k])
    line(img, (16, 11), (16, 27), INK)  # the spine
    return img


def icon():
    img = blank()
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


def write_png(path, img):
    raw = b"".join(b"\0" + b"".join(struct.pack("4B", *px) for px in row) for row in img)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    for k in range(5):
        write_png(f"book_{k + 1}.png", wait_frame(k))
    write_png("book.png", icon())
