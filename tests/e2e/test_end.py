"""How the toy ends: at once, on Esc, on the menu's Exit and on a close from another program
(WM_CLOSE posted to its application window, as its installer does): its windows gone within half a
second, its process within 2 s, with 0. Here in the test run's prefix, on Wine's virtual desktop;
test_bare.py plays the same on a display without it."""

import time
import unittest

from session import ToyTestCase
from toy import BACKBOARD, EXIT_ITEM, menu_entry, wait_until

WINDOWS_GONE = 0.5  # seconds from the close to the last window of the toy gone
PROCESS_GONE = 2.0  # seconds from the close to the end of its process
FOCUS_TIMEOUT = 5.0
GONE_POLL = 0.005  # seconds between two looks at the toy's windows


class EndChecks:
    """The journeys of the end, for a ToyTestCase on any display."""

    def test_esc_ends_the_toy_at_once(self):
        toy = self.play()
        self.desktop.click(*toy.point_inside(BACKBOARD))
        wait_until(lambda: self.probe.ask("foreground")["class"] == BACKBOARD, FOCUS_TIMEOUT)
        assert_ends_at_once(self, toy, lambda: self.desktop.key("Escape"))

    def test_exit_in_the_menu_ends_the_toy_at_once(self):
        exit_at_once(self, self.play())

    def test_a_close_from_another_program_ends_the_toy_at_once(self):
        toy = self.play()
        assert_ends_at_once(self, toy, lambda: self.probe.ask("close", toy.program))


def exit_at_once(test, toy):
    """Chooses Exit in the backboard's menu, as the toy's user does, and checks that the toy ends
    at once."""
    exit_item = menu_entry(toy.open_menu(), EXIT_ITEM)
    assert_ends_at_once(test, toy, lambda: test.desktop.click(*exit_item))


def assert_ends_at_once(test, toy, close):
    """Closes the toy as close does: its windows gone within WINDOWS_GONE, its process ended with
    0 within PROCESS_GONE."""
    started = time.monotonic()
    close()
    gone = wait_until(lambda: toy.windows() == [], PROCESS_GONE, GONE_POLL)
    windows_gone = time.monotonic() - started
    code = toy.exit_code(PROCESS_GONE)
    ended = time.monotonic() - started
    print(f"\nwindows gone after {windows_gone:.3f} s, the process after {ended:.3f} s")
    test.assertTrue(gone, f"the windows are gone: {toy.windows()}")
    test.assertLess(windows_gone, WINDOWS_GONE)
    test.assertEqual(code, 0)
    test.assertLess(ended, PROCESS_GONE)


class EndJourney(EndChecks, ToyTestCase):
    pass


if __name__ == "__main__":
    unittest.main()
