"""DejaVu faces at native pixel sizes, rendered hinted by FreeType."""

from PIL import ImageFont

DEJAVU = "/usr/share/fonts/truetype/dejavu/"


def _face(name, size):
    return ImageFont.truetype(DEJAVU + name, size)


def regular(size):
    return _face("DejaVuSans.ttf", size)


def bold(size):
    return _face("DejaVuSans-Bold.ttf", size)


def oblique(size):
    return _face("DejaVuSans-Oblique.ttf", size)


def bold_oblique(size):
    return _face("DejaVuSans-BoldOblique.ttf", size)


def condensed_bold(size):
    return _face("DejaVuSansCondensed-Bold.ttf", size)
