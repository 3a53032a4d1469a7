"""The toy on desktops of monitors laid out where Xephyr cannot put them: one above another, an
L, two with a gap between them. Inside the test run's X display stands no second display; an X
server of its own (Xorg with its dummy video driver, Xinerama on and RandR off) shows the
screens where a layout puts them, and Wine, told not to use XVidMode, reports them as monitors,
the first screen the primary at (0, 0). The toy runs there in a Wine prefix of its own without
Wine's virtual desktop. The journeys use the pointer only: a ball let go over the desktop that
goes on below it falls to the real floor, hard throws at a gap bounce back, and a ball rolling
off a shorter monitor drops beside it without turning back."""

import os
import shutil
import tempfile
import unittest

from own_display import OwnDisplay, OwnDisplayTestCase
from test_end import exit_at_once
from toy import BALL_HALF, BALL_SIZE

PRIMARY = (0, 0, 1024, 768)

SCREEN = """Section "Device"
  Identifier "device{n}"
  Driver "dummy"
  VideoRam 32768
EndSection
Section "Monitor"
  Identifier "monitor{n}"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Modeline "{w}x{h}" {clock} {w} {hs} {he} {ht} {h} {vs} {ve} {vt}
EndSection
Section "Screen"
  Identifier "screen{n}"
  Device "device{n}"
  Monitor "monitor{n}"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "{w}x{h}"
    Virtual {w} {h}
  EndSubSection
EndSection
"""

FLAGS = """Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
"""


def configuration(screens):
    """An Xorg configuration with a dummy screen for each (x, y, width, height), X's own pixels
    from the top-left of the whole layout."""
    sections = [FLAGS]
    layout = ['Section "ServerLayout"', '  Identifier "layout"']
    for n, (x, y, w, h) in enumerate(screens):
        ht, vt = w + 320, h + 38
        sections.append(SCREEN.format(n=n, w=w, h=h, hs=w + 24, he=w + 160, ht=ht, vs=h + 3,
                                      ve=h + 9, vt=vt, clock=f"{ht * vt * 60 / 1e6:.2f}"))
        layout.append(f'  Screen {n} "screen{n}" {x} {y}')
    layout += ['  Option "Xinerama" "true"', "EndSection", ""]
    return "\n".join(sections + layout)


class LayoutDisplay(OwnDisplay):
    """An X server showing the screens as laid out, and a Wine prefix of its own that runs on it
    and reads its monitors from Xinerama."""

    def __init__(self, prefix, screens):
        self.folder = tempfile.mkdtemp(prefix="kestrow-layout-")
        config = os.path.join(self.folder, "xorg.conf")
        with open(config, "w") as out:
            out.write(configuration(screens))
        log = os.path.join(self.folder, "xorg.log")
        super().__init__(prefix, ["Xorg", "-config", config, "-logfile", log, "-noreset",
                                  "-novtswitch", "-sharevts", "+xinerama", "-extension", "RANDR",
                                  "-ac", "-nolisten", "tcp"], log)
        self.wine("wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "UseXVidMode",
                  "/d", "N", "/f")
        self.wine("wineserver", "-w")

    def close(self):
        super().close()
        shutil.rmtree(self.folder, ignore_errors=True)


class LayoutJourney(OwnDisplayTestCase):
    """The toy on the layout's display; SCREENS as Xorg places them, the first the primary."""

    SCREENS = []
    MONITORS = []  # as the toy should see them: (left, top, right, bottom), the primary first

    @classmethod
    def open_display(cls):
        return LayoutDisplay(os.environ["WINEPREFIX"] + "-layouts", cls.SCREENS)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # Wine puts the primary at (0, 0); X has it where the layout put the first screen.
        cls.desktop.origin = tuple(cls.SCREENS[0][:2])

    def assertRestsOnFloorOf(self, monitor, rest, path):
        self.assertEqual(rest[3], self.MONITORS[monitor][3], f"on the floor: {path[::4]}")
        self.assertGreaterEqual(rest[0] + BALL_HALF, self.MONITORS[monitor][0])
        self.assertLess(rest[0] + BALL_HALF, self.MONITORS[monitor][2])


class StackedJourney(LayoutJourney):
    SCREENS = [(0, 768, 1024, 768), (0, 0, 1024, 768)]
    MONITORS = [PRIMARY, (0, -768, 1024, 0)]

    def test_a_ball_let_go_just_above_the_seam_falls_to_the_lower_floor(self):
        toy = self.play()
        toy.drop_from(500, -45, watch=True)
        path = toy.watch_to_rest()
        self.assertTrue(any(y < 0 for _, _, y in path), f"let go above the seam: {path[:4]}")
        self.assertRestsOnFloorOf(0, toy.ball(), path)

    def test_exit_ends_the_toy_at_once_without_a_window_manager(self):
        exit_at_once(self, self.play())


class LShapeJourney(LayoutJourney):
    SCREENS = [(0, 0, 1024, 768), (500, 768, 1024, 768)]
    MONITORS = [PRIMARY, (500, 768, 1524, 1536)]

    def test_a_ball_let_go_over_the_opening_falls_to_the_lower_monitors_floor(self):
        toy = self.play()
        toy.drop_from(700, PRIMARY[3] - BALL_SIZE - 20, watch=True)
        path = toy.watch_to_rest()
        self.assertRestsOnFloorOf(1, toy.ball(), path)


class GapJourney(LayoutJourney):
    SCREENS = [(0, 0, 1024, 768), (1034, 0, 1024, 768)]
    MONITORS = [PRIMARY, (1034, 0, 2058, 768)]

    def test_hard_throws_at_the_gap_bounce_back_and_never_land_on_the_far_monitor(self):
        toy = self.play()
        for launch, step in [((800, 300), (60, 0)), ((800, 500), (70, -10)),
                             ((700, 200), (80, 5))]:
            toy.throw(launch, step, watch=True)
            path = toy.watch_to_rest()
            far = [(x, y) for _, x, y in path if x + BALL_SIZE > PRIMARY[2]]
            self.assertEqual(far, [], f"thrown through {launch} by {step}: {path[::4]}")
            self.assertRestsOnFloorOf(0, toy.ball(), path)


class LedgeJourney(LayoutJourney):
    SCREENS = [(0, 0, 1024, 768), (1024, 0, 800, 600)]
    MONITORS = [PRIMARY, (1024, 0, 1824, 600)]

    def test_a_ball_rolling_off_the_shorter_monitor_drops_beside_it_without_turning_back(self):
        toy = self.play()
        toy.drop_from(1300, 550)
        self.assertIsNotNone(toy.wait_for_rest(), "it rests on the shorter monitor")
        self.assertEqual(toy.ball()[3], self.MONITORS[1][3])
        toy.throw((1150, 550), (-8, 0), watch=True)
        path = toy.watch_to_rest()
        xs = [x for _, x, _ in path]
        self.assertEqual(xs, sorted(xs, reverse=True), f"always leftwards: {path[::2]}")
        jumps = [a - b for a, b in zip(xs, xs[1:])]
        self.assertLess(max(jumps, default=0), 40, f"without a jump: {path[::2]}")
        rest = toy.ball()
        self.assertRestsOnFloorOf(0, rest, path)
        self.assertLessEqual(rest[2], self.MONITORS[1][0], "beside the ledge")


if __name__ == "__main__":
    unittest.main()
