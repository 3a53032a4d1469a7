"""The toy on a bare X display: without Wine's virtual desktop and without a window manager, as
`xvfb-run -a tools/play` shows it, in a Wine prefix made as tools/play makes its own. It ends as
at once as on the virtual desktop (test_end.py)."""

import os
import unittest

from own_display import OwnDisplay, OwnDisplayTestCase
from test_end import EndChecks

SCREEN = "1024x768x24"


class BareDisplay(OwnDisplay):
    """An X server of its own with one screen and nothing else on it, and a Wine prefix for it."""

    def __init__(self, prefix):
        super().__init__(prefix, ["Xvfb", "-screen", "0", SCREEN, "-nolisten", "tcp"])


class EndJourney(EndChecks, OwnDisplayTestCase):
    @classmethod
    def open_display(cls):
        return BareDisplay(os.environ["WINEPREFIX"] + "-bare")


if __name__ == "__main__":
    unittest.main()
