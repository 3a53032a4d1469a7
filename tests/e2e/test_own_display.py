"""The displays of their own that the monitor, layout and scale suites play on hold on a busy
machine: the display number is read to its end, so the server is never left writing into a
closed pipe (of which it dies), and a suite whose server dies goes on, on a new one, playing
again the journey it took down and saying so."""

import os
import signal
import subprocess
import sys
import time
import unittest

from own_display import OwnDisplay, OwnDisplayTestCase, XServer

SCREEN = ["-screen", "0", "1024x768x24", "-nolisten", "tcp"]
# A stand-in for an X server that, like a loaded one, writes its display number and the newline
# after it apart, and ends as a real server does if the newline cannot be written.
HALTING_SERVER = """
import os, sys, time
fd = int(sys.argv[-1])
os.write(fd, sys.argv[1].encode())
time.sleep(float(sys.argv[2]))
os.write(fd, b"\\n")
time.sleep(60)
"""
NEWLINE_DELAY = 1.0  # seconds between the number and the newline
SILENT_END = "import sys; sys.exit(3)"  # a server that ends without a word


def stand_in(*arguments):
    return [sys.executable, "-c", *arguments]


class DisplayNumberTest(unittest.TestCase):
    def test_a_number_written_in_two_parts_is_read_whole_and_the_server_lives_on(self):
        server = XServer(stand_in(HALTING_SERVER, "42", str(NEWLINE_DELAY)))
        self.addCleanup(server.stop)
        self.assertEqual(server.display, ":42")
        time.sleep(NEWLINE_DELAY)
        self.assertTrue(server.alive(), f"it could write the newline: {server.last_words()}")

    def test_a_server_that_ends_without_a_word_is_reported_at_once(self):
        started = time.monotonic()
        with self.assertRaisesRegex(RuntimeError, "did not start: exit code 3"):
            XServer(stand_in(SILENT_END))
        self.assertLess(time.monotonic() - started, 10.0, "without waiting out the timeout")


class LostServerJourney(OwnDisplayTestCase):
    """The first journey kills its server by its process id under it, the second after it. The
    servers lost are counted from each kill on: a busy machine may lose others besides."""

    killed = []  # the process ids of the servers the journeys killed
    lost_before_kill = 0

    @classmethod
    def open_display(cls):
        return OwnDisplay(os.environ["WINEPREFIX"] + "-own-display", ["Xvfb", *SCREEN])

    def kill_server(self):
        type(self).lost_before_kill = self.servers_lost
        self.killed.append(self.own_display.server.pid)
        os.kill(self.own_display.server.pid, signal.SIGKILL)
        self.own_display.server.wait()

    def assert_on_a_new_server(self):
        self.assertGreater(self.servers_lost, self.lost_before_kill, "the lost server was reported")
        self.assertNotIn(self.own_display.server.pid, self.killed, "a new server")

    def test_a_journey_whose_server_dies_under_it_is_played_again_on_a_new_one(self):
        if not self.killed:
            toy = self.play()
            self.kill_server()
            toy.ball()  # the probe, on the dead display, can no longer answer
            self.fail("the journey goes on after its display died")
        self.assert_on_a_new_server()
        self.play()

    def test_b_journey_after_which_the_server_dies(self):
        self.play()
        self.kill_server()

    def test_c_the_next_journey_plays_on_a_new_server(self):
        self.assert_on_a_new_server()
        self.play()
        self.assertEqual(subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True,
                                        text=True).stdout.split(), ["1024", "768"])


class DeadOnArrivalJourney(OwnDisplayTestCase):
    """The first server dies as the suite begins, before its desktop is found."""

    opened = 0  # displays the suite set out to open

    @classmethod
    def open_display(cls):
        cls.opened += 1
        display = OwnDisplay(os.environ["WINEPREFIX"] + "-own-display", ["Xvfb", *SCREEN])
        if cls.opened == 1:
            display.server.kill()
            display.server.wait()
        return display

    def test_the_suite_begins_on_a_later_server(self):
        self.assertGreaterEqual(self.opened, 2)
        self.assertEqual(self.servers_lost, self.opened - 1, "each display lost was reported")
        self.assertTrue(self.own_display.alive())
        self.play()


if __name__ == "__main__":
    unittest.main()
