#!/usr/bin/python3
"""Checks that the window shapes the pictures are drawn to are the regions the system makes.

    /usr/bin/python3 tools/assets/region_check.py path/to/kestrow-region-dump.exe

Runs the dump under Wine (in $WINEPREFIX), which prints the regions of the backboard,
scoreboard, net and ball at every step from 100 to 300 %, made from the outline tables
the way the windows make them, and compares each, pixel for pixel, with the mask of
outlines.masks at that step. Exits non-zero at the first difference, naming the shape,
the step and the rows that differ.
"""

import subprocess
import sys
from pathlib import Path

import numpy as np

sys.path.insert(0, str(Path(__file__).resolve().parent))

import outlines  # noqa: E402
import scale as scaling  # noqa: E402

STEPS = (100,) + scaling.STEPS
SHAPES = ("backboard", "scoreboard", "net", "ball")


def dumped_regions(dump):
    """{(name, percent): list of (left, top, right, bottom)} as the dump printed them."""
    output = subprocess.run(["wine", dump], check=True, capture_output=True, text=True).stdout
    regions, lines = {}, iter(output.split("\n"))
    for line in lines:
        if not line.strip():
            continue
        name, percent, count = line.split()
        regions[name, int(percent)] = [tuple(map(int, next(lines).split()))
                                       for _ in range(int(count))]
    return regions


def region_mask(rects, shape):
    mask = np.zeros(shape, bool)
    for left, top, right, bottom in rects:
        assert 0 <= left <= right <= shape[1] and 0 <= top <= bottom <= shape[0], (
            "region reaches outside the window: %s" % ((left, top, right, bottom),))
        mask[top:bottom, left:right] = True
    return mask


def main():
    regions = dumped_regions(sys.argv[1])
    failures = 0
    for percent in STEPS:
        masks = outlines.masks(scaling.Scale(percent))
        for name in SHAPES:
            expected = masks[name]
            found = region_mask(regions[name, percent], expected.shape)
            differing = np.flatnonzero((found != expected).any(axis=1))
            print("%-10s %3d %%  %4d x %4d  %6d pixels  %s" % (
                name, percent, expected.shape[1], expected.shape[0], expected.sum(),
                "same" if not len(differing) else "DIFFERENT in rows %s" % differing.tolist()))
            failures += bool(len(differing))
    if failures:
        sys.exit("%d of %d shapes differ from the regions the system makes" % (
            failures, len(STEPS) * len(SHAPES)))


if __name__ == "__main__":
    main()
