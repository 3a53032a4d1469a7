"""The toy on a real two-monitor display. Inside a virtual X display of its own a nested X server
(Xephyr) shows a 1024 x 768 screen and an 800 x 600 one, joined by Xinerama, with RandR off, so
that Wine reports two monitors: (0, 0)-(1024, 768), the primary, and (1024, 0)-(1824, 600). The
toy runs there in a Wine prefix of its own without Wine's virtual desktop, which is always one
monitor. Without a window manager keys do not reach the toy's popups, so these journeys use the
pointer only: the hoop dragged onto the second monitor and scored on, a ball let go there, a throw
across the boundary, and a ball rolling into the edge beside the shorter monitor; the hoop left on
the second monitor coming back there, and not in the same prefix on one monitor; a full-screen
program on one monitor hushing the toy there while the toy on the other plays on."""

import os
import subprocess
import unittest

from desktop import Desktop
from probe import Probe
from score import ScoreReader
from session import BIN_DIR, InvalidCase
from own_display import OwnDisplay, OwnDisplayTestCase, XServer
from test_end import exit_at_once
from toy import (ALWAYS_ON_TOP_ITEM, BACKBOARD, BALL_HALF, BALL_SIZE, BASKET_LEFT,
                 REACTION_TIMEOUT, drop_over_net, wait_until)

PRIMARY = (0, 0, 1024, 768)
SECOND = (1024, 0, 1824, 600)
SCREENS = ["-screen", "1024x768", "-screen", "800x600"]
HOST_SCREEN = "1920x800x24"  # the virtual display the nested server's window stands on
HOOP_ON_SECOND = (1250, 150)  # where the backboard is dragged: the whole hoop on the second
FLOOR_OF_SECOND = SECOND[3] - BALL_SIZE
EDGE_BESIDE_SECOND = PRIMARY[2] - BALL_SIZE  # the ball's x against the primary's right edge
START_CORNER = [100, 150]
ONE_MONITOR = "1024x768"  # Wine's virtual desktop on the run's own display: one monitor
DROP_ON_PRIMARY = (700, 100)  # clear of the hoop at its start
RESTACK_TIMEOUT = 2.0  # seconds
# The last stretch of a roll along the primary's floor towards that edge. A throw takes the speed
# of the drag's last stretch, which a busy machine stretches in time (each X event is a program
# of its own): one of 15 pixels was seen to roll short of the edge there, 124 pixels away.
ROLL = (30, 0)


def reached_the_edge_beside_the_second(path, what):
    """The watched ball's x at each place, once it is clear that the throw (or roll) reached the
    primary's right edge. One that came to rest short of it without a bounce says nothing of that
    edge, and raises InvalidCase: a busy machine stretched the drag's last stretch in time."""
    xs = [x for _, x, _ in path]
    if max(xs) < EDGE_BESIDE_SECOND and xs == sorted(xs):
        raise InvalidCase(f"the {what} came to rest short of the edge: {path[::4]}")
    return xs


class TwoMonitorDisplay(OwnDisplay):
    """A nested X server with two screens, and a Wine prefix of its own that runs on it. Its
    window stands on a virtual display of its own, where no screenshot of the test run's display
    catches it; should either server die, both are replaced."""

    def __init__(self, prefix):
        self.host = XServer(["Xvfb", "-screen", "0", HOST_SCREEN, "-nolisten", "tcp"])
        try:
            super().__init__(prefix, ["Xephyr", *SCREENS, "+xinerama", "-extension", "RANDR",
                                      "-ac", "-nolisten", "tcp"],
                             server_environment=dict(os.environ, DISPLAY=self.host.display))
        except BaseException:
            self.host.stop()
            raise

    def alive(self):
        return super().alive() and self.host.alive()

    def close(self):
        super().close()
        self.host.stop()


class TwoMonitorJourney(OwnDisplayTestCase):
    @classmethod
    def open_display(cls):
        return TwoMonitorDisplay(os.environ["WINEPREFIX"] + "-monitors")

    def test_the_hoop_dragged_onto_the_second_monitor_is_scored_on(self):
        toy = self.play()
        reader = ScoreReader()
        self.assertEqual(reader.check(0, toy.digits()), [])
        board = toy.rect(BACKBOARD)
        self.assertTrue(toy.drag_backboard(HOOP_ON_SECOND[0] - board[0],
                                           HOOP_ON_SECOND[1] - board[1]))

        toy.drop_from(*drop_over_net(toy.rect(BACKBOARD)), watch=True)
        path = toy.watch_to_rest()
        self.assertTrue(toy.went_through_net(path), f"through the net: {path[::4]}")
        self.assertEqual(reader.check(2, toy.digits()), [], "the scoreboard shows 2")
        rest = toy.ball()
        self.assertEqual(rest[0], HOOP_ON_SECOND[0] + BASKET_LEFT, "it falls straight")
        self.assertEqual(rest[3], SECOND[3], "onto the second monitor's floor")

    def test_a_ball_let_go_on_the_second_monitor_rests_on_its_floor(self):
        toy = self.play()
        toy.drop_from(1400, 200, watch=True)
        path = toy.watch_to_rest()
        self.assertEqual([(x, y) for _, x, y in path if x + BALL_HALF < SECOND[0]], [],
                         "it never leaves the second monitor")
        self.assertEqual(toy.ball()[:2], [1400, FLOOR_OF_SECOND])
        self.assertIsNotNone(toy.wait_for_rest(still=2.0), "and stays there")
        self.assertEqual(toy.ball()[:2], [1400, FLOOR_OF_SECOND])

    def test_a_throw_high_across_the_boundary_lands_on_the_second_monitor(self):
        self.attempt(self.throw_high_across_the_boundary,
                     "the throw, whose speed is the drag's last stretch, reached the boundary")

    def throw_high_across_the_boundary(self):
        toy = self.play()
        # Away from the hoop, so the throw flies as thrown: fast enough to cross high up, slow
        # enough to come to rest short of the second monitor's right edge.
        toy.throw((900, 150), (16, -6), watch=True)
        path = toy.watch_to_rest()
        xs = reached_the_edge_beside_the_second(path, "throw")
        crossing = [(x, y) for _, x, y in path if x + BALL_SIZE > PRIMARY[2]]
        self.assertTrue(crossing, f"it passes the primary's right edge: {path[::4]}")
        self.assertEqual(xs, sorted(xs), "without a bounce on the way")
        rest = toy.ball()
        self.assertGreaterEqual(rest[0] + BALL_HALF, SECOND[0])
        self.assertEqual(rest[3], SECOND[3], "it rests on the second monitor's floor")

    def test_a_ball_rolling_on_the_primarys_floor_bounces_off_the_edge_beside_the_second(self):
        self.attempt(self.roll_into_the_edge_beside_the_second,
                     "the roll, whose speed is the drag's last stretch, reached the edge")

    def roll_into_the_edge_beside_the_second(self):
        toy = self.play()
        floor = PRIMARY[3] - BALL_SIZE
        toy.throw((850, floor), ROLL, watch=True)
        path = toy.watch_to_rest()
        xs = reached_the_edge_beside_the_second(path, "roll")
        self.assertEqual(max(xs), EDGE_BESIDE_SECOND, f"it meets the edge: {path[::4]}")
        turn = xs.index(max(xs))
        self.assertEqual(xs[:turn], sorted(xs[:turn]), "rolling right")
        self.assertEqual(xs[turn:], sorted(xs[turn:], reverse=True), "then back left")
        self.assertTrue(all(y == floor for _, _, y in path[turn:]), "along the floor")
        self.assertLess(xs[-1], EDGE_BESIDE_SECOND)


class RememberedOnTwoMonitorsJourney(OwnDisplayTestCase):
    @classmethod
    def open_display(cls):
        return TwoMonitorDisplay(os.environ["WINEPREFIX"] + "-monitors")

    def test_the_hoop_left_on_the_second_monitor_comes_back_there_but_not_on_one_monitor(self):
        toy = self.play()
        board = toy.rect(BACKBOARD)
        self.assertTrue(toy.drag_backboard(HOOP_ON_SECOND[0] - board[0],
                                           HOOP_ON_SECOND[1] - board[1]))
        # The place is written as the drag ends, which may come after the hoop is seen there.
        wait_until(lambda: self.remembered_place() == list(HOOP_ON_SECOND), REACTION_TIMEOUT)
        self.assertEqual(self.remembered_place(), list(HOOP_ON_SECOND))
        exit_at_once(self, toy)
        toy = self.play(kept=True)
        self.assertEqual(toy.rect(BACKBOARD)[:2], list(HOOP_ON_SECOND), "back on the second")
        exit_at_once(self, toy)

        self.move_to_one_monitor()
        toy = self.play(kept=True)
        self.assertEqual(toy.rect(BACKBOARD)[:2], START_CORNER, "where the hoop starts")
        self.assertLessEqual(toy.rect(BACKBOARD)[2], 1024)

    def remembered_place(self):
        """The hoop's place as the registry keeps it; None for a value not written."""
        values = self.probe.ask("remembered")["values"]
        return [values[name] and values[name]["number"] for name in ("HoopLeft", "HoopTop")]

    def move_to_one_monitor(self):
        """Ends the probe and the two-monitor display, and goes on in the same prefix, with all
        it remembers, on the run's own display, as one monitor: Wine's virtual desktop."""
        cls = type(self)
        self.end_toys()
        cls.probe.close()
        cls.own_display.close()
        one_monitor = dict(cls.saved_environment, WINEPREFIX=cls.own_display.prefix)
        for key, value in [(r"HKCU\Software\Wine\Explorer", ["/v", "Desktop", "/d", "Default"]),
                           (r"HKCU\Software\Wine\Explorer\Desktops",
                            ["/v", "Default", "/d", ONE_MONITOR])]:
            subprocess.run(["wine", "reg", "add", key, *value, "/f"], env=one_monitor,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        subprocess.run(["wineserver", "-k"], env=one_monitor, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=one_monitor, stderr=subprocess.DEVNULL)
        os.environ.update(DISPLAY=cls.saved_environment["DISPLAY"])
        cls.probe = Probe(BIN_DIR)
        cls.probe.ask("workarea")  # answered once Wine's desktop is up, which Desktop looks for
        cls.desktop = Desktop()


class FullScreenOnTwoMonitorsJourney(OwnDisplayTestCase):
    @classmethod
    def open_display(cls):
        display = TwoMonitorDisplay(os.environ["WINEPREFIX"] + "-monitors")
        # Sound through ALSA, which the run records, whether or not a sound server runs.
        display.wine("wine", "reg", "add", r"HKCU\Software\Wine\Drivers", "/v", "Audio", "/d",
                     "alsa", "/f")
        return display

    def test_a_full_screen_program_hushes_the_toy_on_its_monitor_and_the_other_plays_on(self):
        toy = self.play()
        self.assertTrue(toy.choose(ALWAYS_ON_TOP_ITEM))
        self.assertTrue(wait_until(lambda: all(top for _, top in toy.stacking()), RESTACK_TIMEOUT))

        sounds = self.sounds_of_drop(toy, DROP_ON_PRIMARY,
                                     lambda: self.probe.ask("fullscreen", *SECOND))
        self.assertIn("floor", sounds, "the toy on the primary plays on")
        stacking = toy.stacking()
        self.assertEqual(stacking[0], ("front", False), "it stands aside for the program")
        self.assertFalse(any(top for _, top in stacking))
        self.probe.ask("close-front")
        self.assertTrue(wait_until(lambda: all(top for _, top in toy.stacking()), RESTACK_TIMEOUT),
                        f"back in the band: {toy.stacking()}")

        sounds = self.sounds_of_drop(toy, DROP_ON_PRIMARY,
                                     lambda: self.probe.ask("fullscreen", *PRIMARY))
        self.assertEqual(sounds, [], "behind the program on its own monitor, the toy is quiet")
        self.probe.ask("close-front")


if __name__ == "__main__":
    unittest.main()
