"""Window shapes of the court and the ball, read from court/Outlines.cpp.

The pictures are drawn to exactly the regions the windows get, so this module
parses the C++ tables instead of keeping a second copy of them, and turns each
table into a pixel mask the way the window manager turns it into a region:
pixel (x, y) belongs to a polygon when the point (x, y), its top-left corner,
lies inside, with points on a left or top edge inside and points on a right or
bottom edge outside.

At a larger scale every point of a table is scaled by the program's rule
(scale.mul_div), and the ball's round region is the midpoint ellipse that
CreateEllipticRgn makes; tools/assets/region_check.py compares both models
with the regions the system makes.
"""

import re
from fractions import Fraction
from pathlib import Path

import numpy as np

import scale as scaling

REPO = Path(__file__).resolve().parents[2]
OUTLINES_CPP = REPO / "court" / "Outlines.cpp"

BACKBOARD_SIZE = (187, 134)
NET_SIZE = (83, 76)
SCOREBOARD_SIZE = (49, 35)
BALL_SIZE = (50, 50)


def _table_body(source, name):
    match = re.search(r"\b%s\[(\d+)\]\s*=\s*\{(.*?)\};" % re.escape(name), source, re.S)
    if not match:
        raise ValueError("table %s not found in %s" % (name, OUTLINES_CPP))
    body = re.sub(r"//[^\n]*", "", match.group(2))
    return int(match.group(1)), body


def _points(source, name):
    size, body = _table_body(source, name)
    points = [(int(x), int(y)) for x, y in re.findall(r"\{\s*(-?\d+)\s*,\s*(-?\d+)\s*\}", body)]
    if len(points) != size:
        raise ValueError("%s declares %d points but lists %d" % (name, size, len(points)))
    return points


def _ints(source, name):
    size, body = _table_body(source, name)
    values = [int(v) for v in re.findall(r"-?\d+", body)]
    if len(values) != size:
        raise ValueError("%s declares %d counts but lists %d" % (name, size, len(values)))
    return values


def _split(points, counts, name):
    if sum(counts) != len(points):
        raise ValueError("%s counts sum to %d, table has %d" % (name, sum(counts), len(points)))
    polygons, start = [], 0
    for count in counts:
        polygons.append(points[start:start + count])
        start += count
    return polygons


class Outlines:
    """The four court tables as lists of polygons, each a list of (x, y)."""

    def __init__(self, path=OUTLINES_CPP):
        source = Path(path).read_text()
        self.backboard = [_points(source, "backboardOutline")]
        self.scoreboard = [_points(source, "scoreboardOutline")]
        self.net_outline = _split(_points(source, "netOutline"), _ints(source, "netOutlineCounts"),
                                  "netOutline")
        self.net_holes = _split(_points(source, "netHoles"), _ints(source, "netHoleCounts"),
                                "netHoles")


def polygon_mask(polygons, size, winding):
    """Pixels covered by the polygons: nonzero winding or alternate (even-odd) fill."""
    width, height = size
    mask = np.zeros((height, width), bool)
    for y in range(height):
        crossings = []
        for polygon in polygons:
            for i, (x1, y1) in enumerate(polygon):
                x2, y2 = polygon[(i + 1) % len(polygon)]
                if y1 == y2:
                    continue
                direction = 1 if y2 > y1 else -1
                if y1 > y2:
                    x1, y1, x2, y2 = x2, y2, x1, y1
                if y1 <= y < y2:
                    crossings.append((x1 + Fraction(x2 - x1) * (y - y1) / (y2 - y1), direction))
        crossings.sort()
        count = 0
        for (left, direction), (right, _) in zip(crossings, crossings[1:]):
            count += direction if winding else 1
            inside = count != 0 if winding else count % 2 == 1
            if inside:
                mask[y, max(0, _ceil(left)):max(0, min(width, _ceil(right)))] = True
    return mask


def _ceil(value):
    return -((-value.numerator) // value.denominator)


def ellipse_mask(diameter):
    """Pixels of CreateEllipticRgn(0, 0, d, d): a midpoint ellipse in pixels 0 to d - 2.

    The region leaves out the last row and column of its rectangle, so the circle
    is traced in a box of d - 1 pixels by the midpoint (Bresenham) ellipse: x and
    y step along the lower right quarter while the error term says the next pixel
    is nearer the exact ellipse, and each row is filled between its two ends.
    """
    extent = diameter - 1  # pixels across
    a = b = extent - 1  # the ellipse's axes, in pixels between the ends' centres
    b_odd = b & 1
    dx = 4 * (1 - a) * b * b
    dy = 4 * (b_odd + 1) * a * a
    error = dx + dy + b_odd * a * a
    x, y = 0, extent // 2
    insets = {y: 0}
    while x <= extent // 2:
        twice = 2 * error
        if twice >= dx:
            x += 1
            dx += 8 * b * b
            error += dx
        if twice <= dy:
            y += 1
            dy += 8 * a * a
            error += dy
            insets[y] = x
    mask = np.zeros((diameter, diameter), bool)
    for row in range(extent // 2, extent):
        inset = insets[row]
        mask[row, inset:extent - inset] = True
        mask[b - row, inset:extent - inset] = True
    return mask


def _scaled(polygons, scale):
    return [[scale.point(p) for p in polygon] for polygon in polygons]


def masks(scale=scaling.UNSCALED):
    """Pixel masks of every shaped window at a scale, keyed by picture name."""
    outlines = Outlines()
    net_size = scale.size(NET_SIZE)
    net_outline = polygon_mask(_scaled(outlines.net_outline, scale), net_size, winding=False)
    net_holes = polygon_mask(_scaled(outlines.net_holes, scale), net_size, winding=False)
    return {
        "backboard": polygon_mask(_scaled(outlines.backboard, scale), scale.size(BACKBOARD_SIZE),
                                  winding=True),
        "net": net_outline & ~net_holes,
        "net_holes": net_holes,
        "scoreboard": polygon_mask(_scaled(outlines.scoreboard, scale),
                                   scale.size(SCOREBOARD_SIZE), winding=True),
        "ball": ellipse_mask(scale.px(BALL_SIZE[0])),
    }
