"""The program icon (a net hanging from a red rim) and the pointing-hand cursor."""

import numpy as np
from PIL import Image, ImageDraw

# The standard 16-colour palette.
PALETTE_16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255)
]
DARK_RED, SILVER, GREY, RED, WHITE = 1, 7, 8, 9, 15


# The 32-pixel icon, in pixels.
RIM_Y = 6.5  # centre of the ring
RIM_RADII = (14.0, 4.6)
OPENING_RADII = (11.6, 2.6)
KNOT_ROWS = (10, 15, 20, 25, 29)  # rows of the net's knots, from the rim down
NET_HALF_WIDTHS = (12.5, 6.5)  # at the first and last row of knots
KNOTS_ACROSS = 5


def _large_icon():
    """A red ring seen from a little above and a net of knotted strands below it."""
    size = 32
    rim_y, (rim_rx, rim_ry), (in_rx, in_ry) = RIM_Y, RIM_RADII, OPENING_RADII
    knot_rows, (top_half, bottom_half), across = KNOT_ROWS, NET_HALF_WIDTHS, KNOTS_ACROSS
    cx = size / 2
    canvas = Image.new("P", (size, size), 0)
    draw = ImageDraw.Draw(canvas)
    first, last = knot_rows[0], knot_rows[-1]

    def point(row, t):
        y = knot_rows[row]
        half = top_half + (bottom_half - top_half) * (y - first) / (last - first)
        return cx - 0.5 + half * (2 * t - 1), y

    def strand(row, t0, t1):
        (x0, y0), (x1, y1) = point(row, t0), point(row + 1, t1)
        colour = WHITE if t0 + t1 < 1.2 else SILVER
        draw.line([round(x0), y0, round(x1), y1], fill=colour)

    half_step = 0.5 / across
    for row in range(len(knot_rows) - 1):
        shift = half_step * (row % 2)
        for k in range(across + 1):
            t = k / across + shift
            for t1 in (t - half_step, t + half_step):
                if 0 <= t <= 1 and 0 <= t1 <= 1:
                    strand(row, t, t1)
        # The outermost strands run down the sides of the net.
        strand(row, 0, 0)
        strand(row, 1, 1)
    indices = np.asarray(canvas, np.uint8).copy()
    # Strand ends that hang below the last row of knots are in shadow.
    indices[(indices != 0) & (np.arange(size)[:, None] >= last - 1)] = GREY
    ys, xs = np.mgrid[0:size, 0:size]
    px, py = xs + 0.5, ys + 0.5
    outer = ((px - cx) / rim_rx) ** 2 + ((py - rim_y) / rim_ry) ** 2 <= 1
    inner = ((px - cx) / in_rx) ** 2 + ((py - rim_y + 0.4) / in_ry) ** 2 <= 1
    ring = outer & ~inner
    # Through the ring nothing shows: the opening is transparent.
    indices[inner] = 0
    indices[ring] = RED
    underside = ring & (py > rim_y + 0.55 * rim_ry)
    indices[underside] = DARK_RED
    highlight = ring & (py < rim_y - 0.55 * rim_ry) & (np.abs(px - cx) < rim_rx * 0.55)
    indices[highlight] = RED
    opaque = indices != 0
    return indices, ~opaque


# At 16 pixels a drawn lattice blurs; this one is placed by hand.
ICON_16 = [
    "................",
    "....RRRRRRRR....",
    "..RRDDDDDDDDRR..",
    ".RR..........RR.",
    ".DRR........RRD.",
    "..DDRRRRRRRRDD..",
    "..W...W...S..S..",
    "...W.W.W.S.S.S..",
    "...WW...W...SS..",
    "...W.W.W.S.S.S..",
    "...W..W...S.S...",
    "....WW.W.S.SS...",
    "....W...W..S....",
    "....WW.W.S.S....",
    "....G.G...G.G...",
    "................",
]
ICON_COLOURS = {".": 0, "R": RED, "D": DARK_RED, "W": WHITE, "S": SILVER, "G": GREY}


def _small_icon():
    indices = np.array([[ICON_COLOURS[c] for c in row] for row in ICON_16], np.uint8)
    assert indices.shape == (16, 16)
    return indices, indices == 0


def icon_images():
    return [(*_large_icon(), PALETTE_16), (*_small_icon(), PALETTE_16)]


# A white hand with a black outline, the index finger up; its tip is the hot spot.
HAND = [
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    ".........BBB....................",
    "........BWWWB...................",
    "........BWWWB...................",
    "........BWWWB...................",
    "........BWWWB...................",
    "........BWWWB...................",
    "........BWWWBBBB................",
    "........BWWWBWWWBBBB............",
    "........BWWWBWWWBWWWBBB.........",
    "........BWWWBWWWBWWWBWWB........",
    "...BBB..BWWWBWWWBWWWBWWB........",
    "..BWWWB.BWWWWWWWWWWWWWWB........",
    "..BWWWWBBWWWWWWWWWWWWWWB........",
    "..BWWWWWBWWWWWWWWWWWWWWB........",
    "...BWWWWWWWWWWWWWWWWWWWB........",
    "....BWWWWWWWWWWWWWWWWWWB........",
    "....BWWWWWWWWWWWWWWWWWWB........",
    ".....BWWWWWWWWWWWWWWWWWB........",
    ".....BWWWWWWWWWWWWWWWWB.........",
    "......BWWWWWWWWWWWWWWWB.........",
    "......BWWWWWWWWWWWWWWWB.........",
    ".......BWWWWWWWWWWWWWB..........",
    ".......BWWWWWWWWWWWWWB..........",
    ".......BBBBBBBBBBBBBBB..........",
    "................................",
    "................................",
    "................................",
]
HOTSPOT = (10, 5)


def cursor_image():
    rows = np.array([list(row) for row in HAND])
    assert rows.shape == (32, 32)
    assert rows[HOTSPOT[1], HOTSPOT[0]] == "B", "the hot spot is the fingertip"
    return rows == "W", rows == "."
