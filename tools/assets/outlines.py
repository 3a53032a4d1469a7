"""Window shapes of the court and the ball, read from court/Outlines.cpp.

The pictures are drawn to exactly the regions the windows get, so this module
parses the C++ tables instead of keeping a second copy of them, and turns each
table into a pixel mask the way the window manager turns it into a region:
pixel (x, y) belongs to a polygon when the point (x, y), its top-left corner,
lies inside, with points on a left or top edge inside and points on a right or
bottom edge outside.
"""

import re
from fractions import Fraction
from pathlib import Path

import numpy as np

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
                for x in range(max(0, _ceil(left)), min(width, _ceil(right))):
                    mask[y, x] = True
    return mask


def _ceil(value):
    return -((-value.numerator) // value.denominator)


def ellipse_mask(size):
    """Pixels of the elliptic region inscribed in a square window of the given size.

    The region of (0, 0, d, d) spans pixels 0 to d - 2, a circle of pixel centres
    about pixel (d - 2) / 2.
    """
    width, height = size
    assert width == height == 50, "the ball's region is measured for a 50 x 50 window"
    ys, xs = np.mgrid[0:height, 0:width]
    return (xs - 24) ** 2 + (ys - 24) ** 2 <= 595


def masks():
    """Pixel masks of every shaped window, keyed by picture name."""
    outlines = Outlines()
    net = (polygon_mask(outlines.net_outline, NET_SIZE, winding=False)
           & ~polygon_mask(outlines.net_holes, NET_SIZE, winding=False))
    return {
        "backboard": polygon_mask(outlines.backboard, BACKBOARD_SIZE, winding=True),
        "net": net,
        "net_holes": polygon_mask(outlines.net_holes, NET_SIZE, winding=False),
        "scoreboard": polygon_mask(outlines.scoreboard, SCOREBOARD_SIZE, winding=True),
        "ball": ellipse_mask(BALL_SIZE),
    }
