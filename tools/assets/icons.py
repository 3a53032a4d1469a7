"""The program icon (a net hanging from a red rim) and the pointing-hand cursor."""

import numpy as np
from PIL import Image, ImageDraw

import scale as scaling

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


# The 32-bit images, one for each size a scale step asks for: the small icon is 16 px at
# 100 %, the large one 32 px, the shell's largest 256 px. Sizes from 20 px up are drawn
# afresh from the 32-pixel layout at their own size; 16 px is the hand-placed image.
TRUE_COLOUR_SIZES = (16, 20, 24, 32, 40, 48, 64, 96, 128, 256)
SUPERSAMPLE = 8
LINE_WIDTH = 1.0  # strands, in pixels of the 32-pixel icon


def _rgba(indices, transparent):
    rgba = np.zeros(indices.shape + (4,), np.uint8)
    rgba[..., :3] = np.asarray(PALETTE_16, np.uint8)[indices]
    rgba[..., 3] = np.where(transparent, 0, 255)
    return rgba


def _drawn_icon(size):
    """The net and the rim in 32-bit colour, antialiased: drawn SUPERSAMPLE times larger
    in the palette's colours and averaged with the transparency premultiplied."""
    k = size / 32 * SUPERSAMPLE  # canvas pixels per pixel of the 32-pixel layout
    big = size * SUPERSAMPLE
    canvas = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    draw = ImageDraw.Draw(canvas)
    first, last = KNOT_ROWS[0], KNOT_ROWS[-1]
    top_half, bottom_half = NET_HALF_WIDTHS
    cx = 16.0

    def point(row, t):
        y = KNOT_ROWS[row]
        half = top_half + (bottom_half - top_half) * (y - first) / (last - first)
        return (cx + half * (2 * t - 1)) * k, (y + 0.5) * k

    def colour(index):
        return PALETTE_16[index] + (255,)

    def strand(row, t0, t1):
        shade = WHITE if t0 + t1 < 1.2 else SILVER
        (x0, y0), (x1, y1) = point(row, t0), point(row + 1, t1)
        # Below the last row but one the strands are in shadow, as in the 32-pixel icon.
        split = (last - 1) * k
        width = max(1, round(LINE_WIDTH * k))
        if y1 > split:
            xs = x0 + (x1 - x0) * (split - y0) / (y1 - y0)
            draw.line([x0, y0, xs, split], fill=colour(shade), width=width)
            draw.line([xs, split, x1, y1], fill=colour(GREY), width=width)
        else:
            draw.line([x0, y0, x1, y1], fill=colour(shade), width=width)

    half_step = 0.5 / KNOTS_ACROSS
    for row in range(len(KNOT_ROWS) - 1):
        shift = half_step * (row % 2)
        for n in range(KNOTS_ACROSS + 1):
            t = n / KNOTS_ACROSS + shift
            for t1 in (t - half_step, t + half_step):
                if 0 <= t <= 1 and 0 <= t1 <= 1:
                    strand(row, t, t1)
        strand(row, 0, 0)
        strand(row, 1, 1)
    pixels = np.asarray(canvas).astype(float)
    ys, xs = np.mgrid[0:big, 0:big]
    px, py = (xs + 0.5) / k, (ys + 0.5) / k
    (rim_rx, rim_ry), (in_rx, in_ry) = RIM_RADII, OPENING_RADII
    outer = ((px - cx) / rim_rx) ** 2 + ((py - RIM_Y) / rim_ry) ** 2 <= 1
    inner = ((px - cx) / in_rx) ** 2 + ((py - RIM_Y + 0.4) / in_ry) ** 2 <= 1
    ring = outer & ~inner
    underside = ring & (py > RIM_Y + 0.55 * rim_ry)
    pixels[inner] = 0  # through the ring nothing shows
    pixels[ring] = colour(RED)
    pixels[underside] = colour(DARK_RED)
    alpha = pixels[..., 3:] / 255
    premultiplied = np.concatenate([pixels[..., :3] * alpha, alpha], axis=-1)
    small = premultiplied.reshape(size, SUPERSAMPLE, size, SUPERSAMPLE, 4).mean(axis=(1, 3))
    coverage = small[..., 3:]
    rgb = np.where(coverage > 0, small[..., :3] / np.maximum(coverage, 1e-9), 0)
    rgba = np.concatenate([rgb, coverage * 255], axis=-1)
    return np.clip(np.round(rgba), 0, 255).astype(np.uint8)


def true_colour_icon_images():
    """(size, RGBA) of every 32-bit icon image, smallest first."""
    return [(size, _rgba(*_small_icon()) if size == 16 else _drawn_icon(size))
            for size in TRUE_COLOUR_SIZES]


# The 32-bit cursors for the scale steps from 125 to 300 %, 32 x P / 100 px (40 to 96): the hand
# drawn afresh at each size. Its silhouette is the 32-pixel hand's cells laid on the larger grid by
# the rule of the window outlines (MulDiv); its outline and the lines between the fingers are drawn
# MulDiv(1, size, 32) pixels wide, so they stay even at every size. At 32 px this rule gives the
# 32-pixel hand exactly. Above 300 % the program doubles the hand of half the step, as it doubles
# the pictures.
CURSOR_SIZE = 32  # of the monochrome hand, in whose cells the larger ones are laid out
CURSOR_SIZES = tuple(scaling.mul_div(CURSOR_SIZE, percent) for percent in scaling.STEPS)


def _cursor_edge(value, size):
    return (value * size + CURSOR_SIZE // 2) // CURSOR_SIZE  # MulDiv(value, size, 32), value >= 0


def _outside_four_neighbours(outside):
    padded = np.pad(outside, 1, constant_values=True)
    return padded[:-2, 1:-1] | padded[2:, 1:-1] | padded[1:-1, :-2] | padded[1:-1, 2:]


def _drawn_hand(size):
    """(black, opaque) masks of the hand at a size."""
    cells = np.array([list(row) for row in HAND])
    edges = [_cursor_edge(v, size) for v in range(CURSOR_SIZE + 1)]
    opaque = np.zeros((size, size), bool)
    for y, x in zip(*np.nonzero(cells != ".")):
        opaque[edges[y]:edges[y + 1], edges[x]:edges[x + 1]] = True
    width = _cursor_edge(1, size)
    black = np.zeros_like(opaque)
    outside = ~opaque
    for _ in range(width):  # the outline: within width steps across or down of the outside
        black |= _outside_four_neighbours(outside) & opaque
        outside = outside | black
    # Black cells not on the outline are the lines between the fingers, all upright.
    inner = (cells == "B") & ~_outside_four_neighbours(cells == ".")
    for y, x in zip(*np.nonzero(inner)):
        assert "B" in (cells[y - 1, x], cells[y + 1, x]), "a line between fingers runs upright"
        black[edges[y]:edges[y + 1], edges[x]:edges[x] + width] = True
    return black, opaque


def true_colour_cursor_images():
    """(RGBA, hot spot) of every 32-bit cursor, smallest first."""
    black, opaque = _drawn_hand(CURSOR_SIZE)
    white, transparent = cursor_image()
    assert (opaque == ~transparent).all() and (black == (opaque & ~white)).all(), (
        "the drawing rule gives the 32-pixel hand")
    images = []
    for size in CURSOR_SIZES:
        black, opaque = _drawn_hand(size)
        rgba = np.zeros((size, size, 4), np.uint8)
        rgba[opaque] = (255, 255, 255, 255)
        rgba[black] = (0, 0, 0, 255)
        hotspot = tuple(_cursor_edge(v, size) for v in HOTSPOT)
        assert black[hotspot[1], hotspot[0]], "the hot spot is on the fingertip"
        images.append((rgba, hotspot))
    return images
