"""What the toy remembers, and how it treats a full-screen program in front, on Wine's virtual
desktop with the real registry of the test run's prefix: the hoop's place, the sound switch,
"Always on Top" and the score come back after Exit and after the end of the session; values stored
badly in any way give their defaults; with Always on Top the toy stands in the topmost band in its
order, steps aside and keeps quiet while a full-screen program is in front, and comes back when it
goes, and a maximised window changes nothing; without it, the program covers the toy and hushes
it, and nothing raises the toy above it."""

import unittest

from recording import Recording
from score import ScoreReader
from session import ToyTestCase
from toy import (ALWAYS_ON_TOP_ITEM, APP, BACKBOARD, BALL, EXIT_ITEM, NET, NET_OFFSET, SCOREBOARD,
                 SCOREBOARD_OFFSET, SOUND_ITEM, drop_over_net, offset, wait_until)

HOOP_LEFT_AT = (520, 380)  # where the user leaves the backboard's top-left corner
START_CORNER = [100, 150]
SCREEN = (0, 0, 1024, 768)  # Wine's virtual desktop, the one monitor
HIGH_DROP = (700, 60)  # clear of the hoop: the ball falls for a second and bounces
TOY_TOP_DOWN = [NET, BALL, SCOREBOARD, BACKBOARD, APP]
RESTACK_TIMEOUT = 2.0  # seconds: the event, or at worst a look a quarter of a second later
VALUES = ["HoopLeft", "HoopTop", "HoopScale", "Sound", "Score", "AlwaysOnTop"]

# Each row stores every value it names badly, in its own way; every value then has its default.
BAD_STORES = [
    ("every value as text", [(name, "sz", "1") for name in VALUES]),
    ("every number out of range", [("HoopLeft", "dword", 99999), ("HoopTop", "dword", 200),
                                   ("HoopScale", "dword", 130), ("Sound", "dword", 2),
                                   ("Score", "dword", -4), ("AlwaysOnTop", "dword", 3)]),
    ("every value of the wrong size", [("HoopLeft", "binary", "2c01"), ("HoopTop", "qword", 200),
                                       ("HoopScale", "binary", "64000000"),
                                       ("Sound", "qword", 0), ("Score", "binary", ""),
                                       ("AlwaysOnTop", "binary", "01")]),
    ("a place far off every monitor and an odd score",
     [("HoopLeft", "dword", -30000), ("HoopTop", "dword", 30000), ("HoopScale", "dword", 100),
      ("Score", "dword", 1001)]),
]


def in_band(stacking):
    """Whether the toy's windows stand in the topmost band in their order, above the rest."""
    toy = [(name, topmost) for name, topmost in stacking if name != "front"]
    return (toy == [(name, True) for name in TOY_TOP_DOWN] and
            [name for name, _ in stacking[:len(toy)]] == TOY_TOP_DOWN)


def aside_below_front(stacking):
    """Whether the toy's windows stand right below the program in front, in their order, none of
    them topmost."""
    return stacking == [("front", False)] + [(name, False) for name in TOY_TOP_DOWN]


class RememberedJourney(ToyTestCase):
    def test_the_place_the_switches_and_the_score_come_back_after_exit_and_the_sessions_end(self):
        reader = ScoreReader()
        toy = self.play()
        self.assertEqual(reader.check(0, toy.digits()), [])
        board = toy.rect(BACKBOARD)
        self.assertTrue(toy.drag_backboard(HOOP_LEFT_AT[0] - board[0],
                                           HOOP_LEFT_AT[1] - board[1]))
        self.score_a_basket(toy, reader, 2)
        self.assertTrue(toy.choose(SOUND_ITEM))
        self.assertTrue(toy.choose(ALWAYS_ON_TOP_ITEM))
        self.assertTrue(toy.choose(EXIT_ITEM))
        self.assertEqual(toy.exit_code(), 0)

        recording = Recording()
        since = recording.mark()
        toy = self.play(kept=True)
        self.assertEqual(recording.sounds(since), [], "sound was left off, the start-up sound too")
        self.assert_hoop_at(toy, list(HOOP_LEFT_AT))
        self.assertTrue(in_band(toy.stacking()), toy.stacking())
        self.assertEqual(reader.check(2, toy.digits()), [], "the score it was left with")
        marks = toy.check_marks()
        self.assertFalse(marks[SOUND_ITEM])
        self.assertTrue(marks[ALWAYS_ON_TOP_ITEM])

        # The session ends before any Exit: the score of the basket since is kept all the same.
        self.score_a_basket(toy, reader, 4)
        self.assertTrue(toy.end_session())
        self.assertEqual(toy.exit_code(), 0, "the session's end ends the toy cleanly")
        toy = self.play(kept=True)
        self.assertEqual(reader.check(4, toy.digits()), [])
        self.assert_hoop_at(toy, list(HOOP_LEFT_AT))

    def test_values_stored_badly_each_give_their_default(self):
        reader = ScoreReader()
        for what, values in BAD_STORES:
            with self.subTest(what):
                self.probe.ask("forget")
                for value in values:
                    self.assertTrue(self.probe.ask("remember", *value)["remembered"], value)
                toy = self.play(kept=True)
                self.assert_hoop_at(toy, START_CORNER)
                self.assertEqual(reader.check(0, toy.digits()), [], "the score 00")
                marks = toy.check_marks()
                self.assertTrue(marks[SOUND_ITEM], "sound on")
                self.assertFalse(marks[ALWAYS_ON_TOP_ITEM], "not on top")
                self.assertFalse(any(topmost for _, topmost in toy.stacking()))
                self.assertTrue(toy.choose(EXIT_ITEM))
                self.assertEqual(toy.exit_code(), 0)

    def score_a_basket(self, toy, reader, score):
        toy.drop_from(*drop_over_net(toy.rect(BACKBOARD)))
        self.assertIsNotNone(toy.wait_for_rest())
        self.assertEqual(reader.check(score, toy.digits()), [], f"the scoreboard shows {score}")

    def assert_hoop_at(self, toy, corner):
        board = toy.rect(BACKBOARD)
        self.assertEqual(board[:2], corner)
        self.assertEqual(toy.rect(APP)[:2], corner)
        self.assertEqual(offset(toy.rect(NET), board), NET_OFFSET)
        self.assertEqual(offset(toy.rect(SCOREBOARD), board), SCOREBOARD_OFFSET)


class FullScreenJourney(ToyTestCase):
    def test_on_top_the_toy_steps_aside_for_a_full_screen_program_and_comes_back(self):
        toy = self.play()
        self.assertTrue(toy.choose(ALWAYS_ON_TOP_ITEM))
        self.assertTrue(wait_until(lambda: in_band(toy.stacking()), RESTACK_TIMEOUT),
                        toy.stacking())

        sounds = self.sounds_of_drop(toy, HIGH_DROP, lambda: self.probe.ask("fullscreen", *SCREEN))
        self.assertTrue(wait_until(lambda: aside_below_front(toy.stacking()), RESTACK_TIMEOUT),
                        toy.stacking())
        self.assertEqual(sounds, [], "the ball bounces unheard behind the program")

        self.probe.ask("close-front")
        self.assertTrue(wait_until(lambda: in_band(toy.stacking()), RESTACK_TIMEOUT),
                        f"back in the band in its order: {toy.stacking()}")
        self.assertIn("floor", self.sounds_of_drop(toy, HIGH_DROP, lambda: None), "heard again")

        # A maximised window with a caption is no full-screen program.
        sounds = self.sounds_of_drop(toy, HIGH_DROP, lambda: self.probe.ask("maximised"))
        stacking = toy.stacking()
        self.assertTrue(all(topmost for name, topmost in stacking if name != "front"), stacking)
        self.assertEqual(stacking[len(TOY_TOP_DOWN)], ("front", False), "the toy stays above it")
        self.assertIn("floor", sounds)
        self.probe.ask("close-front")

        # Off again, the toy leaves the band.
        self.assertTrue(toy.choose(ALWAYS_ON_TOP_ITEM))
        self.assertTrue(wait_until(lambda: not any(top for _, top in toy.stacking()),
                                   RESTACK_TIMEOUT), toy.stacking())

    def test_off_top_a_full_screen_program_covers_the_toy_and_hushes_it(self):
        toy = self.play()
        sounds = self.sounds_of_drop(toy, HIGH_DROP, lambda: self.probe.ask("fullscreen", *SCREEN))
        stacking = toy.stacking()
        self.assertEqual(stacking[0], ("front", False), "the program stays in front of the toy")
        self.assertFalse(any(topmost for _, topmost in stacking))
        self.assertEqual(sounds, [])
        self.probe.ask("close-front")
        self.assertIn("floor", self.sounds_of_drop(toy, HIGH_DROP, lambda: None))


if __name__ == "__main__":
    unittest.main()
