"""A long session: scripted throws, drops into the net, catches in mid-air, backboard drags and
menu use, over and over, for KESTROW_SOAK_SECONDS (120 by default, as the test command runs it).
The toy must keep answering, show as its score the baskets seen since the last reset, and keep
its GDI objects and memory flat. The figures at the start and at the end are printed and written
to the file KESTROW_SOAK_REPORT names."""

import os
import time
import unittest

from score import ScoreReader
from session import ToyTestCase
from toy import (BACKBOARD, FAR_FROM_HOOP, RESET_SCORE_ITEM, SCORING_STEP,
                 SOUND_ITEM, drop_over_net, scoring_launch)

SOAK_SECONDS = float(os.environ.get("KESTROW_SOAK_SECONDS", "120"))
ANSWER_TIMEOUT = 5.0  # seconds the toy may take to answer a message before it counts as hung
CATCH_AFTER = 0.25  # seconds after letting go that the falling ball is caught
# What the program may gain over a session without leaking: the system's caches settle.
MEMORY_SLACK = 1 << 20  # bytes
BOARD_DRAG = (160, 40)  # pixels; every other drag goes back


class SoakTest(ToyTestCase):
    def test_a_long_session_stays_responsive_scores_right_and_holds_its_resources(self):
        self.toy = self.play()
        self.reader = ScoreReader()
        self.baskets = 0  # seen since the last reset
        self.counts = dict(throws=0, baskets=0, catches=0, drags=0, resets=0, sound_toggles=0,
                           unjudged=0)
        self.check_score()
        self.cycle(0)  # takes every path once before the figures are taken
        start = self.figures()
        deadline = time.monotonic() + SOAK_SECONDS
        cycle = 1
        while time.monotonic() < deadline:
            self.cycle(cycle)
            cycle += 1
        end = self.figures()
        self.report([f"soak: {SOAK_SECONDS:.0f} s, {cycle} cycles, {self.counts}",
                     f"soak: at start {start}", f"soak: at end   {end}"])
        self.assertGreater(self.counts["catches"], 0, "the ball is caught in mid-air")
        self.assertLessEqual(end["gdiObjects"], start["gdiObjects"], "GDI objects stay flat")
        self.assertLess(end["privateBytes"], start["privateBytes"] + MEMORY_SLACK,
                        "memory stays flat")

    def report(self, lines):
        """Prints the figures, and keeps them where KESTROW_SOAK_REPORT says, for the test run
        to show even when the soak passes."""
        print("\n" + "\n".join(lines))
        path = os.environ.get("KESTROW_SOAK_REPORT")
        if path:
            with open(path, "w") as report:
                report.write("\n".join(lines) + "\n")

    def cycle(self, number):
        board = self.toy.rect(BACKBOARD)
        self.shoot(lambda: self.toy.drop_from(*drop_over_net(board), watch=True))
        self.shoot(lambda: self.toy.throw(scoring_launch(board), SCORING_STEP, watch=True))
        self.catch()
        self.drag(1 if number % 2 == 0 else -1)
        if number % 3 == 0:
            self.choose(RESET_SCORE_ITEM)
            self.baskets = 0
            self.counts["resets"] += 1
        if number % 4 == 0:
            self.choose(SOUND_ITEM)
            self.choose(SOUND_ITEM)
            self.counts["sound_toggles"] += 2
        self.check_score()

    def shoot(self, how):
        """Shoots as how does, watching the ball from the moment it is let go. A shot whose watch
        cannot tell whether it went in (a busy machine left too few places in the net) is no case
        of the score: the score is reset, and counted afresh from there."""
        how()
        self.counts["throws"] += 1
        path = self.toy.watch_to_rest()
        through = self.toy.net_passage(path)
        if through is None:
            print(f"\nsoak: shot {self.counts['throws']} cannot be judged, the ball seen in the "
                  f"net too few times: {path}; the score is reset", flush=True)
            self.counts["unjudged"] += 1
            self.choose(RESET_SCORE_ITEM)
            self.baskets = 0
        elif through:
            self.baskets += 1
            self.counts["baskets"] += 1
        self.check_score()

    def catch(self):
        """Drops the ball far from the hoop and catches it as it falls."""
        self.toy.drop_from(*FAR_FROM_HOOP)
        self.counts["throws"] += 1
        time.sleep(CATCH_AFTER)
        if self.toy.grab_ball():
            self.counts["catches"] += 1
        self.toy.carry([FAR_FROM_HOOP])
        self.desktop.release()
        self.assertIsNotNone(self.toy.wait_for_rest())
        self.check_score()

    def drag(self, direction):
        dx, dy = BOARD_DRAG
        self.assertTrue(self.toy.drag_backboard(direction * dx, direction * dy))
        self.counts["drags"] += 1
        self.check_score()

    def choose(self, item):
        self.assertTrue(self.toy.choose(item))
        self.assertTrue(self.toy.responsive(ANSWER_TIMEOUT))

    def check_score(self):
        self.assertTrue(self.toy.responsive(ANSWER_TIMEOUT), "the toy answers")
        self.assertEqual(self.reader.check(2 * self.baskets, self.toy.digits()), [],
                         f"the scoreboard shows the {self.baskets} baskets seen since the reset")

    def figures(self):
        gauge = self.toy.gauge()
        self.assertGreater(gauge["gdiObjects"], 0, "GDI objects can be counted")
        return {key: gauge[key] for key in ("gdiObjects", "privateBytes", "workingSet")}


if __name__ == "__main__":
    unittest.main()
