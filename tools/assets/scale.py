"""The scale steps the pictures are drawn at, and the one rule that magnifies pixel numbers.

At a step of P percent a length of v pixels becomes MulDiv(v, P, 100), rounded half away
from zero, exactly as the program scales its window sizes and outline points. A picture
is drawn at every step up to 300 %; above that the program doubles the picture of half
the step pixel for pixel, so no step above 300 is drawn here.
"""

import numpy as np

STEPS = (125, 150, 175, 200, 225, 250, 300)  # drawn afresh; 100 is the original bitmaps


def mul_div(value, percent):
    """MulDiv(value, percent, 100): the product rounded half away from zero."""
    product = abs(value) * percent
    magnitude = (product + 50) // 100
    return magnitude if value >= 0 else -magnitude


class Scale:
    """One step: integer pixel numbers through mul_div, geometry through the factor."""

    def __init__(self, percent=100):
        self.percent = percent
        self.factor = percent / 100  # exactly 1.0 at 100 %, so the originals come out unchanged

    def px(self, value):
        return mul_div(value, self.percent)

    def size(self, size):
        return tuple(self.px(v) for v in size)

    def point(self, point):
        return tuple(self.px(v) for v in point)

    def span(self, first, last):
        """Pixels [start, stop) that cover the unscaled pixels first..last (inclusive)."""
        return self.px(first), self.px(last + 1)

    def box(self, shape, left, top, right, bottom):
        """Mask of the pixels that cover the unscaled inclusive box (left, top)..(right, bottom)."""
        mask = np.zeros(shape, bool)
        x0, x1 = self.span(left, right)
        y0, y1 = self.span(top, bottom)
        mask[max(0, y0):max(0, y1), max(0, x0):max(0, x1)] = True
        return mask

    def band(self, distance, first, last):
        """Pixels whose edge distance lies in the scaled band of unscaled distances first..last."""
        return (distance > self.px(first - 1)) & (distance <= self.px(last))

    def centres(self, shape):
        """Unscaled coordinates of every pixel's centre, minus one half: (xs, ys) at 100 %."""
        ys, xs = np.mgrid[0:shape[0], 0:shape[1]]
        return (xs + 0.5) / self.factor - 0.5, (ys + 0.5) / self.factor - 0.5


UNSCALED = Scale(100)
