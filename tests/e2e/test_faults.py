"""The toy when something is wrong: a copy of kestrow.exe with one resource missing at a time, and
a work area that shrinks and grows under the resting ball."""

import unittest

from recording import Recording, Watch
from session import ToyTestCase, resource_ids
from toy import BALL_SIZE, REST_TIMEOUT, wait_until

IDS = resource_ids()
ENDS_SILENTLY = [("bitmap", IDS["IDB_BALL"]), ("bitmap", IDS["IDB_BACKBOARD"]),
                 ("bitmap", IDS["IDB_NET"]), ("bitmap", IDS["IDB_SCOREBOARD"]),
                 ("menu", IDS["IDR_POPUP_MENU"])]
SKIPS_THE_SPLASH = [("bitmap", IDS["IDB_SPLASH"]), ("dialog", IDS["IDD_SPLASH"])]
# Missing sounds, with the names the recording knows them by.
PLAYS_WITHOUT = [(IDS["IDW_FLOOR"], "floor"), (IDS["IDW_BASKET_B"], "basket_b")]

SPLASH_WAIT = 5.0  # seconds to wait for a splash that should not come
# Seconds for a sound played to reach the recording: Wine may take a second to start a sound,
# and a busy machine longer.
HEARING_TIMEOUT = 5.0
WORK_AREA_STEP = 100  # pixels taken from the bottom of the work area


class MissingResourceTest(ToyTestCase):
    def test_a_missing_window_bitmap_or_menu_ends_silently_with_zero(self):
        for missing in ENDS_SILENTLY:
            with self.subTest(missing=missing):
                toy = self.start_toy(missing)
                self.assertTrue(toy.dismiss_splash(), "the splash comes first")
                self.assertEqual(toy.exit_code(), 0)
                self.assertEqual(toy.windows(), [], "no window is left")
                self.end_toys()

    def test_a_missing_splash_picture_or_dialog_skips_the_splash(self):
        for missing in SKIPS_THE_SPLASH:
            with self.subTest(missing=missing):
                toy = self.start_toy(missing)
                self.assertTrue(toy.wait_for_toy(), "the toy comes up by itself")
                self.assertIsNone(toy.splash_rect())
                self.assertIsNotNone(toy.wait_for_rest())
                self.end_toys()

    def test_a_missing_sound_is_not_fatal(self):
        for missing, name in PLAYS_WITHOUT:
            with self.subTest(missing=name):
                watch = Watch(Recording())
                toy = self.start_toy(("wave", missing))
                self.assertTrue(toy.dismiss_splash())
                self.assertTrue(toy.wait_for_toy())
                self.assertIsNotNone(toy.wait_for_rest(), "the ball flies and bounces")
                self.assertTrue(toy.responsive())
                self.assertNotIn(name, [heard for _, heard in watch.stop().sounds()])
                self.end_toys()


class WorkAreaTest(ToyTestCase):
    def test_the_resting_ball_follows_the_floor_when_the_work_area_changes(self):
        toy = self.play()
        area = self.work_area()
        self.addCleanup(self.probe.ask, "set-workarea", toy.program, *area)
        smaller = area[:3] + [area[3] - WORK_AREA_STEP]
        for floor_area, how in ((smaller, "shrinks: lifted onto the new floor"),
                                (area, "grows: falls to the new floor")):
            with self.subTest(how):
                watch = Watch(Recording())
                self.assertTrue(self.probe.ask("set-workarea", toy.program, *floor_area)["set"])
                rest = wait_until(lambda: self.resting_on(toy, floor_area[3]), REST_TIMEOUT, 0.1)
                self.assertTrue(rest, f"the ball rests on {floor_area[3]}: {toy.ball()}")
                def heard():
                    return [name for _, name in watch.recording.sounds(watch.start)]
                wait_until(lambda: "floor" in heard(), HEARING_TIMEOUT, 0.1)
                self.assertIn("floor", heard(), "it lands with the floor sound")
                watch.stop()

    def resting_on(self, toy, bottom):
        ball = toy.wait_for_rest(still=0.5)
        return ball is not None and ball[3] == bottom and ball[1] == bottom - BALL_SIZE


if __name__ == "__main__":
    unittest.main()
