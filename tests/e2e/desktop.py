"""The X display that Wine's virtual desktop is shown on: real pointer and key events through
xdotool (XTest), and screenshots of what is on the screen."""

import os
import subprocess
import time

from PIL import ImageGrab


GEOMETRY_TIMEOUT = 30.0  # seconds for the display to answer, on a busy machine


class Desktop:
    def __init__(self):
        self.display = os.environ["DISPLAY"]
        self.origin, self.size = self._desktop_geometry()

    def _desktop_geometry(self):
        """Where Wine's desktop window lies on the X screen (its corner is Windows' (0, 0)) and its
        size; the whole X screen when Wine runs without a virtual desktop."""
        found = subprocess.run(["xdotool", "search", "--name", "Wine desktop"],
                               capture_output=True, text=True).stdout.split()
        if not found:
            return (0, 0), self._screen_size()
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", found[0]],
                                  capture_output=True, text=True, check=True).stdout
        values = dict(line.split("=", 1) for line in geometry.split())
        return ((int(values["X"]), int(values["Y"])),
                (int(values["WIDTH"]), int(values["HEIGHT"])))

    def _screen_size(self):
        """The X screen's width and height, asked again while the display does not answer."""
        deadline = time.monotonic() + GEOMETRY_TIMEOUT
        while True:
            answer = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True,
                                    text=True)
            size = answer.stdout.split()
            if answer.returncode == 0 and len(size) == 2:
                return int(size[0]), int(size[1])
            if time.monotonic() > deadline:
                raise RuntimeError(f"the X display {self.display} gives no size: "
                                   f"{answer.stderr.strip() or 'no answer'}")
            time.sleep(0.5)

    def _xdotool(self, *arguments):
        subprocess.run(["xdotool", *[str(a) for a in arguments]], check=True)

    def move(self, x, y):
        self._xdotool("mousemove", x + self.origin[0], y + self.origin[1])

    def press(self, button=1):
        self._xdotool("mousedown", button)

    def release(self, button=1):
        self._xdotool("mouseup", button)

    def click(self, x, y, button=1):
        self.move(x, y)
        time.sleep(0.05)
        self.press(button)
        time.sleep(0.05)
        self.release(button)

    def key(self, name):
        self._xdotool("key", name)

    def glide(self, points, pause=0.03):
        """Moves the pointer through the points, pausing at each, as a hand drags."""
        for x, y in points:
            self.move(x, y)
            time.sleep(pause)

    def screenshot(self, rect=None):
        """The screen, or the part of it in rect = [left, top, right, bottom], as an RGB image."""
        if rect is None:
            rect = [0, 0, self.size[0], self.size[1]]
        left, top = self.origin
        box = (rect[0] + left, rect[1] + top, rect[2] + left, rect[3] + top)
        return ImageGrab.grab(bbox=box, xdisplay=self.display)
