"""What every end-to-end test module shares: one probe and the desktop, for the whole module."""

import os
import re
import sys
import unittest

from desktop import Desktop
from probe import Probe
from recording import Recording
from toy import InvalidCase, Toy

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
BIN_DIR = os.environ.get("KESTROW_BIN", os.path.join(ROOT, "build", "win32", "bin"))


def resource_ids():
    """The program's resource identifiers by name, as res/resource.h defines them."""
    with open(os.path.join(ROOT, "res", "resource.h")) as header:
        return {name: int(value) for name, value in
                re.findall(r"^#define (\w+) (\d+)$", header.read(), re.MULTILINE)}


CASE_ATTEMPTS = 3  # attempts a journey is given at a case that the machine's pace can spoil


class ToyTestCase(unittest.TestCase):
    """A test that plays copies of the toy; every copy it starts is ended after it."""

    probe = None
    desktop = None

    @classmethod
    def setUpClass(cls):
        cls.probe = Probe(BIN_DIR)
        # Once the probe answers, Wine's desktop, which its start makes, is there to be found.
        cls.probe.ask("workarea")
        cls.desktop = Desktop()

    @classmethod
    def tearDownClass(cls):
        cls.probe.close()

    def setUp(self):
        self.toys = []

    def tearDown(self):
        self.end_toys()

    def end_toys(self):
        for toy in self.toys:
            if toy.running():
                toy.end()
        self.toys = []

    def start_toy(self, without=None, kept=False):
        toy = Toy.start(self.probe, self.desktop, without, kept)
        self.toys.append(toy)
        return toy

    def play(self, kept=False):
        """A copy of the toy, past its splash, with the ball at rest; with what the copies before
        it remembered when kept, else with nothing."""
        toy = self.start_toy(kept=kept)
        self.assertIsNotNone(toy.start_playing(), "the ball came to rest")
        return toy

    def attempt(self, case, precondition, attempts=CASE_ATTEMPTS):
        """Plays case until an attempt gives the case it judges: each attempt that raises
        InvalidCase is printed with why, and its toys are ended; after attempts of them the
        journey fails, naming the precondition. Whatever case asserts holds on every attempt."""
        for number in range(1, attempts + 1):
            try:
                return case()
            except InvalidCase as why:
                print(f"\n{self.id()}: attempt {number} of {attempts} was no valid case: {why}",
                      file=sys.stderr, flush=True)
                self.end_toys()
        self.fail(f"no valid case in {attempts} attempts: {precondition}")

    def sounds_of_drop(self, toy, held_at, bring_up):
        """Lets the ball go from held_at and, as it begins to fall, brings up whatever bring_up
        does; the sounds heard from then until the ball lies still again."""
        recording = Recording()
        toy.drop_from(*held_at)
        bring_up()
        since = recording.mark()
        self.assertIsNotNone(toy.wait_for_rest())
        recording.quiet_mark()
        return [name for _, name in recording.sounds(since)]

    def work_area(self):
        return self.probe.ask("workarea")["rect"]

    def screen_size(self):
        return self.probe.ask("workarea")["screen"]
