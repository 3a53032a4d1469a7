"""Backboard, net and scoreboard pictures, drawn to their window masks.

Every pixel outside a window's mask is exactly black and every pixel inside it
is painted, so what the region cuts away is only the black background and no
black shows at the edges of a shaped window.

Each picture is drawn at a scale step (scale.Scale): the layout is written in
the pixels of the 100 % picture, and every position, band and font size goes
through the step's rule, so a picture is drawn afresh at its own size.
"""

import numpy as np
from PIL import Image, ImageDraw

import fonts
import scale as scaling

WHITE_FACE = np.array([250, 251, 252], float)


def edge_distance(mask):
    """Steps (8-connected) from each mask pixel to the nearest pixel outside the mask."""
    distance = np.zeros(mask.shape, int)
    current = mask.copy()
    step = 0
    while current.any():
        step += 1
        distance[current] = step
        padded = np.pad(current, 1, constant_values=False)
        shrunk = np.ones_like(current)
        for dy in (0, 1, 2):
            for dx in (0, 1, 2):
                shrunk &= padded[dy:dy + current.shape[0], dx:dx + current.shape[1]]
        current = shrunk
    return distance


def _clip_to(rgb, mask):
    rgb = np.clip(np.round(rgb), 0, 255).astype(np.uint8)
    rgb[~mask] = 0
    return rgb


def _paint(rgb, layer, alpha):
    """Blend a colour or colour image over rgb with a coverage map 0..1."""
    alpha = alpha[..., None]
    return rgb * (1 - alpha) + np.asarray(layer, float) * alpha


def _coverage(size, draw, supersample=4):
    """Antialiased coverage of shapes drawn by draw(ImageDraw, factor) on a grey canvas."""
    width, height = size
    canvas = Image.new("L", (width * supersample, height * supersample), 0)
    draw(ImageDraw.Draw(canvas), supersample)
    small = canvas.resize((width, height), Image.BOX)
    return np.asarray(small, float) / 255


def _text_coverage(size, text, font, centre_x, top):
    canvas = Image.new("L", size, 0)
    draw = ImageDraw.Draw(canvas)
    width = draw.textlength(text, font=font)
    draw.text((round(centre_x - width / 2), top), text, font=font, fill=255)
    return np.asarray(canvas, float) / 255


# Backboard --------------------------------------------------------------------------------

BOARD_SIZE = (187, 134)  # the 100 % picture, in whose pixels the layout is written
SQUARE = (66, 57, 121, 101)  # yellow target square: left, top, right, bottom (inclusive)
BRACKET_PLATE = (77, 112, 110, 133)
BRACKET_FLANGE = (83, 104, 104, 124)


def _board_face(mask, scale):
    distance = edge_distance(mask)
    xs, ys = scale.centres(mask.shape)
    width, height = BOARD_SIZE
    # Faint light from the upper left across the face.
    tone = 1.0 - 0.035 * (ys / height) - 0.02 * (xs / width)
    rgb = WHITE_FACE[None, None, :] * tone[..., None]
    rgb = np.where(scale.band(distance, 1, 1)[..., None], [92, 98, 110], rgb)
    rgb = np.where(scale.band(distance, 2, 2)[..., None], [196, 201, 209], rgb)
    rgb = np.where(scale.band(distance, 3, 3)[..., None], [232, 235, 239], rgb)
    # A thin inner frame that follows the board's edge.
    frame = scale.band(distance, 6, 7)
    rgb = np.where(frame[..., None], [44, 62, 104], rgb)
    return rgb


def _logo(rgb, scale):
    size = (rgb.shape[1], rgb.shape[0])
    k = scale.factor
    cx = 93.5

    def emblem(draw, s):
        s *= k
        r = 7.2
        cy = 17.0
        draw.ellipse([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s], fill=255)

    def seams(draw, s):
        s *= k
        r, cy, w = 7.2, 17.0, max(1, round(0.9 * s))
        draw.line([cx * s, (cy - r) * s, cx * s, (cy + r) * s], fill=255, width=w)
        draw.line([(cx - r) * s, cy * s, (cx + r) * s, cy * s], fill=255, width=w)
        draw.arc([(cx - r - 6.2) * s, (cy - r) * s, (cx - r + 4.6) * s, (cy + r) * s], -60, 60,
                 fill=255, width=w)
        draw.arc([(cx + r - 4.6) * s, (cy - r) * s, (cx + r + 6.2) * s, (cy + r) * s], 120, 240,
                 fill=255, width=w)

    ball = _coverage(size, emblem)
    xs, ys = scale.centres(rgb.shape[:2])
    shade = np.clip(1.1 - 0.035 * np.hypot(xs - 90.5, ys - 14.0), 0.7, 1.1)[..., None]
    rgb = _paint(rgb, np.array([232, 112, 30]) * shade, ball)
    rgb = _paint(rgb, [60, 30, 14], _coverage(size, seams) * ball)
    # Two swoosh lines either side of the emblem.
    def swoosh(draw, s):
        s *= k
        for sign in (-1, 1):
            x0 = cx + sign * 12
            x1 = cx + sign * 40
            draw.line([x0 * s, 18.5 * s, x1 * s, 18.5 * s], fill=255, width=round(1.2 * s))
            draw.line([(x0 + sign * 3) * s, 21.5 * s, (x1 - sign * 8) * s, 21.5 * s], fill=255,
                      width=round(1.0 * s))

    rgb = _paint(rgb, [232, 112, 30], _coverage(size, swoosh))
    text = _text_coverage(size, "KESTROW", fonts.bold(scale.px(10)), cx * k, scale.px(27))
    rgb = _paint(rgb, [34, 50, 92], text)
    return rgb


def _square(rgb, scale):
    left, top, right, bottom = SQUARE
    shape = rgb.shape[:2]

    def inset(by):
        return scale.box(shape, left + by, top + by, right - by, bottom - by)

    outer = inset(0)
    band = outer & ~inset(3)
    rgb = np.where(band[..., None], [252, 196, 18], rgb)
    edge = outer & ~inset(1)
    inner_edge = inset(2) & ~inset(3)
    rgb = np.where(edge[..., None], [214, 150, 8], rgb)
    rgb = np.where(inner_edge[..., None], [238, 176, 12], rgb)
    return rgb


def _bracket(rgb, mask, scale):
    xs, ys = scale.centres(mask.shape)

    def box(rect, dx=0, dy=0):
        left, top, right, bottom = rect
        return scale.box(mask.shape, left + dx, top + dy, right + dx, bottom + dy)

    plate = box(BRACKET_PLATE)
    flange = box(BRACKET_FLANGE)
    # Grey shadow of plate and flange on the board, to the lower right.
    shadow = (box(BRACKET_PLATE, 3, 2) | box(BRACKET_FLANGE, 3, 2)) & ~plate & ~flange & mask
    rgb = np.where(shadow[..., None], rgb * 0.72, rgb)
    brown = np.array([104, 58, 28], float) * (1.05 - 0.25 * (ys - 112) / 22)[..., None]
    rgb = np.where(plate[..., None], brown, rgb)
    left, top, right, bottom = BRACKET_PLATE
    rim_light = plate & (box((left, top, left, bottom)) | box((left, top, right, top)))
    rgb = np.where(rim_light[..., None], [150, 92, 50], rgb)
    rim_dark = plate & box((right, top, right, bottom))
    rgb = np.where(rim_dark[..., None], [64, 34, 16], rgb)
    # The orange flange that carries the rim, with its four bolts.
    orange = np.array([236, 110, 24], float) * (1.08 - 0.3 * (ys - 104) / 20)[..., None]
    rgb = np.where(flange[..., None], orange, rgb)
    left, top, right, bottom = BRACKET_FLANGE
    lit = flange & (box((left, top, left, bottom)) | box((left, top, right, top)))
    rgb = np.where(lit[..., None], [255, 164, 84], rgb)
    dark = flange & (box((right, top, right, bottom)) | box((left, bottom, right, bottom)))
    rgb = np.where(dark[..., None], [150, 60, 10], rgb)
    for bx, by in ((left + 3, top + 3), (right - 3, top + 3), (left + 3, bottom - 3),
                   (right - 3, bottom - 3)):
        rgb = np.where(box((bx, by, bx, by))[..., None], [70, 40, 24], rgb)
        rgb = np.where(box((bx - 1, by - 1, bx - 1, by - 1))[..., None], [255, 190, 120], rgb)
    return rgb


def backboard(mask, scale=scaling.UNSCALED):
    rgb = _board_face(mask, scale)
    rgb = _logo(rgb, scale)
    rgb = _square(rgb, scale)
    rgb = _bracket(rgb, mask, scale)
    return _clip_to(rgb, mask)


# Net --------------------------------------------------------------------------------------

NET_SIZE = (83, 76)  # the 100 % picture
RIM_ROWS = 8  # rows 0..7 are the rim; the mesh hangs from row 8


def _rim(rgb, mask, scale):
    xs, ys = scale.centres(mask.shape)
    px, py = xs + 0.5, ys + 0.5
    # The ring seen from a little above: its far side thin near the top,
    # its near side thicker at the bottom; through it the inside of the far side.
    opening = ((px - 41.5) / 36.5) ** 2 + ((py - 3.4) / 2.0) ** 2 < 1
    width = mask.shape[1]
    rim = mask & scale.box(mask.shape, 0, 0, width, RIM_ROWS - 1)
    row_colours = {
        0: (228, 112, 34), 1: (246, 138, 52), 2: (232, 104, 24), 3: (214, 92, 20),
        4: (252, 160, 80), 5: (244, 124, 36), 6: (214, 94, 18), 7: (160, 62, 12)
    }
    for row, colour in row_colours.items():
        rgb = np.where((rim & scale.box(mask.shape, 0, row, width, row))[..., None], colour, rgb)
    inside = rim & opening
    # The inner face of the far side of the ring, darker the deeper it lies.
    depth = np.clip((py - 1.6) / 3.4, 0, 1)
    inner = np.array([150, 58, 14], float) * (1 - 0.45 * depth)[..., None]
    rgb = np.where(inside[..., None], inner, rgb)
    # Shading at the ends of the ring, where it turns away.
    ends = rim & ~scale.box(mask.shape, 3, 0, 79, RIM_ROWS - 1)
    rgb = np.where(ends[..., None], rgb * 0.82, rgb)
    return rgb


def _mesh(rgb, mask, scale):
    xs, ys = scale.centres(mask.shape)
    width, height = NET_SIZE
    rim = scale.box(mask.shape, 0, 0, mask.shape[1], RIM_ROWS - 1)
    mesh = mask & ~rim
    distance = edge_distance(mask | rim)
    # Strings round off at their edges and are lit from the upper left.
    tone = np.where(distance > scale.px(1), 1.0, 0.83)
    tone = tone * (1 - 0.10 * xs / width - 0.10 * (ys - RIM_ROWS) / (height - RIM_ROWS))
    knots = distance > scale.px(2)
    tone = np.where(knots, np.minimum(tone * 1.05, 1.0), tone)
    white = np.array([246, 247, 250], float)[None, None, :] * tone[..., None]
    rgb = np.where(mesh[..., None], white, rgb)
    # Under the rim the mesh is in the rim's shadow.
    shadow = mesh & scale.box(mask.shape, 0, 0, mask.shape[1], RIM_ROWS + 1)
    rgb = np.where(shadow[..., None], rgb * 0.8, rgb)
    return rgb


def net(mask, scale=scaling.UNSCALED):
    rgb = np.zeros(mask.shape + (3,), float)
    rgb = _rim(rgb, mask, scale)
    rgb = _mesh(rgb, mask, scale)
    return _clip_to(rgb, mask)


# Scoreboard -------------------------------------------------------------------------------

DIGIT_AREA = (12, 6, 40, 30)  # left, top, right, bottom (inclusive): kept plain for the score
PANEL = (15, 16, 20)


def scoreboard(mask, scale=scaling.UNSCALED):
    rng = np.random.default_rng(117)
    distance = edge_distance(mask)
    rgb = np.zeros(mask.shape + (3,), float) + PANEL
    speckle = rng.random(mask.shape)
    frame = np.array([74, 86, 108], float)
    bright = (0.7 + 0.6 * speckle)[..., None]
    rgb = np.where(scale.band(distance, 1, 1)[..., None], frame * 0.6 * bright, rgb)
    rgb = np.where(scale.band(distance, 2, 3)[..., None], frame * bright, rgb)
    rgb = np.where(scale.band(distance, 4, 4)[..., None], [6, 7, 9], rgb)
    digits = scale.box(mask.shape, *DIGIT_AREA)
    assert (distance[digits] > scale.px(4)).all(), "the frame must stay clear of the digits"
    for x, y in ((7, 6), (41, 6), (7, 28), (41, 28)):
        rgb = np.where(scale.box(mask.shape, x, y, x, y)[..., None], [120, 128, 142], rgb)
        rgb = np.where(scale.box(mask.shape, x + 1, y + 1, x + 1, y + 1)[..., None],
                       [34, 36, 42], rgb)
    return _clip_to(rgb, mask)
