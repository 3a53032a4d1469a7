"""The toy on a real two-monitor display. Inside a virtual X display of its own a nested X server
(Xephyr) shows a 1024 x 768 screen and an 800 x 600 one, joined by Xinerama, with RandR off, so
that Wine reports two monitors: (0, 0)-(1024, 768), the primary, and (1024, 0)-(1824, 600). The
toy runs there in a Wine prefix of its own without Wine's virtual desktop, which is always one
monitor. Without a window manager keys do not reach the toy's popups, so these journeys use the
pointer only: the hoop dragged onto the second monitor and scored on, a ball let go there, a throw
across the boundary, and a ball rolling into the edge beside the shorter monitor."""

import os
import unittest

from score import ScoreReader
from own_display import OwnDisplay, OwnDisplayTestCase, XServer
from toy import BACKBOARD, BALL_HALF, BALL_SIZE, BASKET_LEFT, drop_over_net

PRIMARY = (0, 0, 1024, 768)
SECOND = (1024, 0, 1824, 600)
SCREENS = ["-screen", "1024x768", "-screen", "800x600"]
HOST_SCREEN = "1920x800x24"  # the virtual display the nested server's window stands on
HOOP_ON_SECOND = (1250, 150)  # where the backboard is dragged: the whole hoop on the second
FLOOR_OF_SECOND = SECOND[3] - BALL_SIZE
EDGE_BESIDE_SECOND = PRIMARY[2] - BALL_SIZE  # the ball's x against the primary's right edge
# The last stretch of a roll along the primary's floor towards that edge. A throw takes the speed
# of the drag's last stretch, which a busy machine stretches in time (each X event is a program
# of its own): one of 15 pixels was seen to roll short of the edge there, 124 pixels away.
ROLL = (30, 0)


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

        toy.drop_from(*drop_over_net(toy.rect(BACKBOARD)))
        path = toy.trace_to_rest()
        self.assertTrue(toy.went_through_net(path), f"through the net: {path[::4]}")
        self.assertEqual(reader.check(2, toy.digits()), [], "the scoreboard shows 2")
        rest = toy.ball()
        self.assertEqual(rest[0], HOOP_ON_SECOND[0] + BASKET_LEFT, "it falls straight")
        self.assertEqual(rest[3], SECOND[3], "onto the second monitor's floor")

    def test_a_ball_let_go_on_the_second_monitor_rests_on_its_floor(self):
        toy = self.play()
        toy.drop_from(1400, 200)
        path = toy.trace_to_rest()
        self.assertEqual([(x, y) for _, x, y in path if x + BALL_HALF < SECOND[0]], [],
                         "it never leaves the second monitor")
        self.assertEqual(toy.ball()[:2], [1400, FLOOR_OF_SECOND])
        self.assertIsNotNone(toy.wait_for_rest(still=2.0), "and stays there")
        self.assertEqual(toy.ball()[:2], [1400, FLOOR_OF_SECOND])

    def test_a_throw_high_across_the_boundary_lands_on_the_second_monitor(self):
        toy = self.play()
        # Away from the hoop, so the throw flies as thrown: fast enough to cross high up, slow
        # enough to come to rest short of the second monitor's right edge.
        toy.throw((900, 150), (16, -6))
        path = toy.trace_to_rest()
        crossing = [(x, y) for _, x, y in path if x + BALL_SIZE > PRIMARY[2]]
        self.assertTrue(crossing, f"it passes the primary's right edge: {path[::4]}")
        xs = [x for _, x, _ in path]
        self.assertEqual(xs, sorted(xs), "without a bounce on the way")
        rest = toy.ball()
        self.assertGreaterEqual(rest[0] + BALL_HALF, SECOND[0])
        self.assertEqual(rest[3], SECOND[3], "it rests on the second monitor's floor")

    def test_a_ball_rolling_on_the_primarys_floor_bounces_off_the_edge_beside_the_second(self):
        toy = self.play()
        floor = PRIMARY[3] - BALL_SIZE
        toy.throw((850, floor), ROLL)
        path = toy.trace_to_rest()
        xs = [x for _, x, _ in path]
        self.assertEqual(max(xs), EDGE_BESIDE_SECOND, f"it meets the edge: {path[::4]}")
        turn = xs.index(max(xs))
        self.assertEqual(xs[:turn], sorted(xs[:turn]), "rolling right")
        self.assertEqual(xs[turn:], sorted(xs[turn:], reverse=True), "then back left")
        self.assertTrue(all(y == floor for _, _, y in path[turn:]), "along the floor")
        self.assertLess(xs[-1], EDGE_BESIDE_SECOND)


if __name__ == "__main__":
    unittest.main()
