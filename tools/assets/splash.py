"""The splash picture: instructions on white, shown once at start.

Text is rendered at its native pixel size with FreeType hinting, so it is crisp
at 1:1. The last two rows and columns stay white: the dialog's border hides them.
At a larger scale step the layout, written in the pixels of the 100 % picture,
is drawn afresh: positions and font sizes through the step's rule (scale.Scale).
"""

import numpy as np
from PIL import Image, ImageDraw

import fonts
import scale as scaling

WIDTH, HEIGHT = 401, 300
HIDDEN = 2  # rows and columns at the right and bottom that the border covers

INK = (34, 38, 52)
NAVY = (28, 46, 96)
ORANGE = (232, 110, 26)
GREY = (120, 124, 134)
BLUE = (24, 84, 206)
WATERMARK = (232, 236, 243)

BULLETS = (
    "Shoot: press on the ball, drag it and let go.",
    "Drag the backboard anywhere on your desktop.",
    "Right-click the backboard for more options.",
    "Press Esc to quit.",
    "Use the taskbar to switch to your other applications.",
)
PROMOTION = (
    "A basket between two tasks takes just one flick of the mouse.",
    "Small, quiet and always ready, right on your desktop.",
)
FOOTER = "Kestrow Basketball  \u00b7  a desktop toy by Kestrow"
INVITATION = "Click to play!"

SUPERSAMPLE = 4


def _smooth_layer(draw_shapes, scale):
    """Antialiased coverage 0..1 of shapes drawn at four times the size.

    draw_shapes gets the factor from the layout's pixels to the canvas's.
    """
    width, height = scale.size((WIDTH, HEIGHT))
    big = Image.new("L", (width * SUPERSAMPLE, height * SUPERSAMPLE), 0)
    draw_shapes(ImageDraw.Draw(big), SUPERSAMPLE * scale.factor)
    return np.asarray(big.resize((width, height), Image.BOX), float) / 255


def _blend(rgb, colour, coverage):
    return rgb * (1 - coverage[..., None]) + np.asarray(colour, float) * coverage[..., None]


def _watermark(rgb, backboard_outline, scale):
    """A faint hoop, drawn in lines, behind the lower right of the text."""
    ox, oy, shrink = 236, 92, 0.82

    def hoop(draw, s):
        w = round(2.2 * s)
        board = [((ox + x * shrink) * s, (oy + y * shrink) * s) for x, y in backboard_outline[0]]
        draw.line(board + [board[0]], fill=255, width=w, joint="curve")
        cx = ox + 93.5 * shrink
        top = oy + 50 * shrink
        draw.rectangle([(cx - 22) * s, top * s, (cx + 22) * s, (top + 33) * s], outline=255,
                       width=w)
        rim_y = oy + 106 * shrink
        draw.ellipse([(cx - 34) * s, (rim_y - 5) * s, (cx + 34) * s, (rim_y + 5) * s], outline=255,
                     width=w)
        bottom_y = rim_y + 58
        for k in range(9):
            t = k / 8
            x_top = cx - 34 + 68 * t
            x_bottom = cx - 20 + 40 * t
            draw.line([x_top * s, rim_y * s, x_bottom * s, bottom_y * s], fill=255, width=w)
        for k in range(1, 5):
            y = rim_y + 58 * k / 5
            half = 34 - 14 * k / 5
            draw.line([(cx - half) * s, y * s, (cx + half) * s, y * s], fill=255, width=w)

    return _blend(rgb, WATERMARK, _smooth_layer(hoop, scale))


def _arc(rgb, scale):
    """The orange sweep across the top right corner, bright at its inner edge."""
    cx, cy = 478.0, -170.0

    def band(radius, width):
        def shapes(draw, s):
            draw.ellipse([(cx - radius) * s, (cy - radius) * s, (cx + radius) * s,
                          (cy + radius) * s], fill=255)
            inner = radius - width
            draw.ellipse([(cx - inner) * s, (cy - inner) * s, (cx + inner) * s, (cy + inner) * s],
                         fill=0)
        return shapes

    rgb = _blend(rgb, (250, 196, 150), _smooth_layer(band(262, 3), scale))
    rgb = _blend(rgb, ORANGE, _smooth_layer(band(256, 13), scale))
    rgb = _blend(rgb, (250, 160, 90), _smooth_layer(band(245, 2), scale))
    return rgb


def _logo(rgb, scale):
    """The Kestrow emblem, a ball in a ring, and the wordmark beside it."""
    cx, cy, r = 30.0, 29.0, 13.0

    def ball(draw, s):
        draw.ellipse([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s], fill=255)

    def seams(draw, s):
        w = round(1.4 * s)
        draw.line([cx * s, (cy - r) * s, cx * s, (cy + r) * s], fill=255, width=w)
        draw.line([(cx - r) * s, cy * s, (cx + r) * s, cy * s], fill=255, width=w)
        draw.arc([(cx - r - 11) * s, (cy - r) * s, (cx - r + 8) * s, (cy + r) * s], -62, 62,
                 fill=255, width=w)
        draw.arc([(cx + r - 8) * s, (cy - r) * s, (cx + r + 11) * s, (cy + r) * s], 118, 242,
                 fill=255, width=w)

    def ring(draw, s):
        q = r + 4
        draw.ellipse([(cx - q) * s, (cy - q) * s, (cx + q) * s, (cy + q) * s], outline=255,
                     width=round(1.6 * s))

    cover = _smooth_layer(ball, scale)
    xs, ys = scale.centres(rgb.shape[:2])
    light = np.clip(1.12 - 0.028 * np.hypot(xs - (cx - 5), ys - (cy - 5)), 0.72, 1.12)
    rgb = rgb * (1 - cover[..., None]) + (np.array(ORANGE, float) * light[..., None]) * cover[...,
                                                                                           None]
    rgb = _blend(rgb, (64, 30, 12), _smooth_layer(seams, scale) * cover)
    rgb = _blend(rgb, NAVY, _smooth_layer(ring, scale))
    return rgb


def render(backboard_outline, scale=scaling.UNSCALED):
    width, height = scale.size((WIDTH, HEIGHT))
    px = scale.px
    rgb = np.full((height, width, 3), 255.0)
    rgb = _watermark(rgb, backboard_outline, scale)
    rgb = _arc(rgb, scale)
    rgb = _logo(rgb, scale)
    image = Image.fromarray(np.clip(np.round(rgb), 0, 255).astype(np.uint8), "RGB")
    draw = ImageDraw.Draw(image)

    def text(x, y, line, face, points, fill):
        draw.text((px(x), px(y)), line, font=face(px(points)), fill=fill)

    def box(left, top, right, bottom):
        """The unscaled inclusive box as the scaled inclusive box that covers it."""
        return [px(left), px(top), px(right + 1) - 1, px(bottom + 1) - 1]

    text(56, 14, "KESTROW", fonts.bold, 17, NAVY)
    text(57, 34, "DESKTOP  SPORTS", fonts.condensed_bold, 8, ORANGE)
    text(18, 58, "Kestrow Basketball", fonts.bold, 26, INK)
    draw.rectangle(box(19, 92, 139, 93), fill=ORANGE)

    text(18, 104, "How to play", fonts.bold, 14, NAVY)
    for k, line in enumerate(BULLETS):
        y = 127 + 19 * k
        draw.ellipse(box(24, y + 4, 29, y + 9), fill=ORANGE)
        text(37, y, line, fonts.regular, 12, INK)
    for k, line in enumerate(PROMOTION):
        text(18, 229 + 16 * k, line, fonts.oblique, 11, (78, 82, 96))

    text(18, 281, FOOTER, fonts.regular, 9, GREY)
    invite = fonts.bold_oblique(px(15))
    hidden = px(HIDDEN)
    invite_width = draw.textlength(INVITATION, font=invite)
    draw.text((width - hidden - px(14) - invite_width, px(274)), INVITATION, font=invite,
              fill=BLUE)

    out = np.asarray(image).copy()
    out[:, width - hidden:] = 255
    out[height - hidden:, :] = 255
    return out
