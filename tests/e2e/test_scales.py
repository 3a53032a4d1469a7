"""The toy on screens of 125, 150 and 200 %: each journey runs on an X server of its own whose
size is 1024 x 768 times the scale, in a Wine prefix of its own whose LogPixels (read by Wine when
a program starts) gives the dpi, 120, 144 or 192. The toy comes up magnified: the splash, the five
windows, their sizes, shapes and offsets, each window showing the picture drawn for that step; the
start-up flight rests on the floor where the magnified flight puts it; a ball let go above the net
scores and falls centred under it; the backboard drag moves the assembly; the backboard and the
ball show the hand drawn for the step, read off the X display through XFixes."""

import os
import unittest

from PIL import Image

from cursor import CursorReader, drawn_hand
from own_display import OwnDisplay, OwnDisplayTestCase
from session import ROOT
from toy import (APP, BACKBOARD, BALL, BALL_HALF, NET, REACTION_TIMEOUT, SCOREBOARD, SPRITES,
                 wait_until)

BASE_SCREEN = (1024, 768)
# The 96-dpi toy, in pixels at 100 %.
SIZES = {BACKBOARD: (187, 134), SCOREBOARD: (49, 35), BALL: (50, 50), NET: (83, 76)}
NET_OFFSET = (50, 102)
SCOREBOARD_OFFSET = (69, -40)
START_CORNER = (100, 150)
SPLASH = (401, 300)
HOOP_CENTRE = 92  # where a basket centres the ball, from the backboard's left edge
PICTURES = {BACKBOARD: "backboard", SCOREBOARD: "scoreboard", NET: "net"}
CURSOR_TIMEOUT = 2.0  # seconds for the pointer to take a window's cursor

# The start-up flight, as the ball flies it: from (0, 0) at 600 pixels per second to the right
# under a gravity of 1200 pixels per second squared, in 20 ms sub-steps, each slowing the ball by
# the drag factor whatever its length, bouncing off the floor at three quarters of its speed and
# settling within 5 pixels of it when slower than 10 pixels per second; all of it magnified.
START_SPEED, GRAVITY, DRAG, BOUNCE, REST_BAND, REST_SPEED = 600, 1200, 0.985, -0.75, 5, 10
SUB_STEP_MS = 20


def mul_div(value, percent):
    """MulDiv(value, percent, 100): rounded half away from zero."""
    product = value * percent
    quotient = (abs(product) + 50) // 100
    return quotient if product >= 0 else -quotient


def scaled(value, percent):
    if percent > 300:
        return 2 * mul_div(value, percent // 2)
    return mul_div(value, percent)


def start_flight_rest(percent, floor_y, step_ms):
    """Where the start-up flight comes to rest (the ball's left x) when every step of the frame
    loop is step_ms long. The loop waits at least 50 ms between steps, and every sub-step slows the
    ball by the drag factor whatever its length, so the drag the flight sees per second lies
    between that of steps just over 60 ms (sub-steps of 20, 20, 20 ms and a moment: the most) and
    that of endless 20 ms sub-steps (the least), and the rest lies between those two flights',
    however busy the machine."""
    s = percent / 100
    x, y, vx, vy = 0.0, 0.0, START_SPEED * s, 0.0
    band, rest_speed = scaled(REST_BAND, percent), REST_SPEED * s
    for _ in range(100000):
        remaining = step_ms
        while True:
            dt = SUB_STEP_MS / 1000 if remaining > SUB_STEP_MS else remaining / 1000
            still = vx == 0 and vy == 0
            before = (x, y)
            if int(y) < floor_y:
                vy += GRAVITY * s * dt
            vx *= DRAG
            vy *= DRAG
            nx, ny = x + vx * dt, y + vy * dt
            if int(ny) > floor_y:
                vy *= BOUNCE
                x, y = nx, float(floor_y)
                break
            if ny > floor_y - band:
                if -rest_speed < vy < rest_speed:
                    vy, ny = 0.0, float(floor_y)
                if -rest_speed < vx < rest_speed:
                    vx = 0.0
            x, y = nx, ny
            if dt == SUB_STEP_MS / 1000 and still and vx == 0 and vy == 0 and (x, y) == before:
                return int(x)
            remaining -= SUB_STEP_MS
            if remaining <= 0:
                break
    raise AssertionError("the flight never rests")


class ScaledDisplay(OwnDisplay):
    """An X server of its own, width x height, and a Wine prefix of its own at the dpi, with a
    Wine virtual desktop filling the screen."""

    def __init__(self, prefix, size, dpi):
        super().__init__(prefix, ["Xvfb", "-screen", "0", f"{size[0]}x{size[1]}x24", "-nolisten",
                                  "tcp"])
        desktop = f"{size[0]}x{size[1]}"
        self.wine("wine", "reg", "add", r"HKCU\Software\Wine\Explorer", "/v", "Desktop", "/d",
                  "Default", "/f", check=False)
        self.wine("wine", "reg", "add", r"HKCU\Software\Wine\Explorer\Desktops", "/v", "Default",
                  "/d", desktop, "/f", check=False)
        self.wine("wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
                  "REG_DWORD", "/d", str(dpi), "/f", check=False)
        self.wine("wineserver", "-k", check=False)
        self.wine("wineserver", "-w", check=False)


class ScaleJourney(OwnDisplayTestCase):
    percent = None  # set by each journey below

    @classmethod
    def open_display(cls):
        size = (scaled(BASE_SCREEN[0], cls.percent), scaled(BASE_SCREEN[1], cls.percent))
        return ScaledDisplay(f"{os.environ['WINEPREFIX']}-scale-{cls.percent}", size,
                             96 * cls.percent // 100)

    def length(self, value):
        return scaled(value, self.percent)

    def test_the_toy_comes_up_magnified_and_plays_as_at_one_hundred_percent(self):
        toy = self.start_toy()
        splash = toy.wait_for_splash()
        self.assertIsNotNone(splash, "the splash shows")
        width, height = splash[2] - splash[0], splash[3] - splash[1]
        self.assertEqual((width, height), (self.length(SPLASH[0]), self.length(SPLASH[1])))
        screen = self.screen_size()
        self.assertEqual(splash[:2], [screen[0] // 2 - width // 2, screen[1] // 2 - height // 2])
        self.assertTrue(toy.dismiss_splash(), "a click dismisses the splash")
        self.assertTrue(toy.wait_for_toy())

        board = toy.rect(BACKBOARD)
        self.assertEqual(board[:2], [self.length(START_CORNER[0]), self.length(START_CORNER[1])])
        self.assertEqual(toy.rect(APP)[:2], board[:2])
        for name, (w, h) in SIZES.items():
            rect = toy.rect(name)
            self.assertEqual((rect[2] - rect[0], rect[3] - rect[1]),
                             (self.length(w), self.length(h)), name)
            self.assertIsNotNone(toy.region(name), name + " is shaped")
        net, scoreboard = toy.rect(NET), toy.rect(SCOREBOARD)
        self.assertEqual(net[:2], [board[0] + self.length(NET_OFFSET[0]),
                                   board[1] + self.length(NET_OFFSET[1])])
        self.assertEqual(scoreboard[:2], [board[0] + self.length(SCOREBOARD_OFFSET[0]),
                                          board[1] + self.length(SCOREBOARD_OFFSET[1])])

        rest = toy.wait_for_rest()
        self.assertIsNotNone(rest)
        area = self.work_area()
        self.assertEqual(rest[3], area[3], "the ball rests on the floor of the work area")
        floor_y = area[3] - self.length(SIZES[BALL][1])
        nearest = start_flight_rest(self.percent, floor_y, 60.001)
        farthest = start_flight_rest(self.percent, floor_y, 1e9)
        # A pixel either way for the whole-pixel placing of the window.
        self.assertTrue(nearest - 1 <= rest[0] <= farthest + 1,
                        f"the start-up flight rests at x {rest[0]}, "
                        f"where the magnified flight puts it: {nearest} to {farthest}")

        self.assert_pictures_drawn_for_the_step(toy)
        self.assert_the_hand_drawn_for_the_step(toy)
        self.assert_a_drop_over_the_net_scores(toy)
        self.assert_the_drag_moves_the_assembly(toy)

    def assert_pictures_drawn_for_the_step(self, toy):
        """Each court window shows the picture drawn for the step, pixel for pixel, where that
        picture paints and no other window lies over it."""
        step = self.percent if self.percent <= 300 else self.percent // 2
        for name, picture_name in PICTURES.items():
            picture = Image.open(os.path.join(ROOT, "res", "scaled",
                                              f"{picture_name}-{step}.png")).convert("RGB")
            if self.percent > 300:
                picture = picture.resize((picture.width * 2, picture.height * 2), Image.NEAREST)
            rect = toy.rect(name)
            shown = self.desktop.screenshot(rect)
            self.assertEqual(shown.size, picture.size, name)
            covered = [toy.rect(other) for other in SPRITES if other != name]
            checked = differing = 0
            for y in range(0, picture.height, 2):
                for x in range(0, picture.width, 2):
                    expected = picture.getpixel((x, y))
                    screen_x, screen_y = rect[0] + x, rect[1] + y
                    if expected == (0, 0, 0) or any(
                            o[0] <= screen_x < o[2] and o[1] <= screen_y < o[3] for o in covered):
                        continue
                    checked += 1
                    differing += shown.getpixel((x, y)) != expected
            self.assertGreater(checked, 0, name)
            # The scoreboard's digits are drawn over its picture.
            allowed = checked // 5 if name == SCOREBOARD else 0
            self.assertLessEqual(differing, allowed, f"{name}: {differing} of {checked} differ")

    def assert_the_hand_drawn_for_the_step(self, toy):
        """Over the backboard and the ball the pointer is the hand drawn for the step, pixel for
        pixel, its hot spot at the fingertip; over the scoreboard it is something else."""
        reader = CursorReader()
        self.addCleanup(reader.close)
        hand = drawn_hand(self.percent)
        for name in (BACKBOARD, SCOREBOARD, BALL):
            self.desktop.move(*toy.point_inside(name))
            if name == SCOREBOARD:
                shown = wait_until(lambda: reader.current() != hand, CURSOR_TIMEOUT)
                self.assertTrue(shown, f"the arrow over the {name}: {reader.current()}")
                continue
            shown = wait_until(lambda: reader.current() == hand, CURSOR_TIMEOUT)
            self.assertTrue(shown, f"the hand {hand} over the {name}: {reader.current()}")

    def assert_a_drop_over_the_net_scores(self, toy):
        board = toy.rect(BACKBOARD)
        scoreboard = toy.rect(SCOREBOARD)
        score_before = self.desktop.screenshot(scoreboard).tobytes()
        ball = self.length(SIZES[BALL][0])
        half = ball // 2
        x = board[0] + self.length(HOOP_CENTRE) - half
        y = board[1] + self.length(10) - ball
        # The drop carries the ball's corner with 96-dpi halves; the toy centres it on its own.
        toy.drop_from(x + half - BALL_HALF, y + half - BALL_HALF, watch=True)
        path = toy.watch_to_rest()
        self.assertTrue(toy.went_through_net(path), f"the ball drops through the net: {path[::4]}")
        rest = toy.ball()
        self.assertEqual(rest[0], x, "it falls centred under the hoop")
        self.assertEqual(rest[3], self.work_area()[3])
        self.assertTrue(wait_until(
            lambda: self.desktop.screenshot(scoreboard).tobytes() != score_before,
            REACTION_TIMEOUT), "the scoreboard shows the new score")

    def assert_the_drag_moves_the_assembly(self, toy):
        before = {name: toy.rect(name) for name in (BACKBOARD, NET, SCOREBOARD)}
        toy.drag_backboard(self.length(120), self.length(60),
                           grip=(self.length(93), self.length(60)))
        moved = wait_until(lambda: toy.rect(BACKBOARD) != before[BACKBOARD], REACTION_TIMEOUT)
        self.assertTrue(moved, "the backboard moved")
        board = toy.rect(BACKBOARD)
        dx, dy = board[0] - before[BACKBOARD][0], board[1] - before[BACKBOARD][1]
        self.assertEqual((dx, dy), (self.length(120), self.length(60)))
        for name in (NET, SCOREBOARD):
            rect = toy.rect(name)
            self.assertEqual(rect[:2], [before[name][0] + dx, before[name][1] + dy], name)


class Scale125Journey(ScaleJourney):
    percent = 125


class Scale150Journey(ScaleJourney):
    percent = 150


class Scale200Journey(ScaleJourney):
    percent = 200


del ScaleJourney  # the base has no scale of its own: only the three journeys run

if __name__ == "__main__":
    unittest.main()
