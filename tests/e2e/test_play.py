"""tools/play as a new user meets it. Without building or starting Wine: the scales KESTROW_DPI
takes and the ones it refuses, at once and saying what it takes; the desktop's own scale; the
prefix's settings, written only where they differ, with Wine's processes ended only then; a
copy of the toy running in the prefix told from every other process. And played for real on an
X server of its own, in a prefix of its own that the first run makes: every line on the terminal
is tools/play's own (no word from ALSA or Wine, though the machine has no sound card), a second
run leaves the first toy running and brings it to the front, a run at another scale while it
plays is refused, a new scale is set, the next start writes nothing, and Ctrl-C ends the toy."""

import os
import shutil
import signal
import subprocess
import tempfile
import unittest

from desktop import Desktop
from own_display import XServer
from probe import Probe
from session import BIN_DIR, ROOT
from toy import BACKBOARD, REACTION_TIMEOUT, centre, wait_until

PLAY = os.path.join(ROOT, "tools", "play")
PREFIX_FUNCTIONS = os.path.join(ROOT, "tools", "prefix.sh")
AS_THE_TOOLS_RUN = "set -euo pipefail"  # as tools/play, tools/test and the others source them

# The commands tools/play may start on its way: each stand-in writes its name and arguments to
# the log and fails.
STAND_INS = ["apt-get", "cmake", "dpkg", "dpkg-query", "sudo", "wine", "wineboot", "wineserver",
             "xprop"]

REFUSAL = ('KESTROW_DPI="{}" is not a scale the toy takes.\n'
           "Give a dpi from 96 to 480 (KESTROW_DPI=144) or a percentage from 100 to 500 "
           "(KESTROW_DPI=150%).\n")
ACCEPTED = [("96", 96), ("144", 144), ("480", 480), ("150%", 144), ("150 %", 144),
            ("100%", 96), ("125%", 120), ("500%", 480), ("110%", 106)]
REFUSED = ["abc", "95", "481", "99%", "501%", "150.5", "1.5", "150%%", "150 %%", " 144",
           "144 ", "096", "-96", "0x90", "1e2", "200 dpi", "144\n", "99999999999999999999",
           "$(touch x)"]
DESKTOP_DPIS = [  # what xprop says of the root window's resources, and the dpi it gives
    ('RESOURCE_MANAGER(STRING) = "Xft.dpi:\\t144\\nXft.antialias:\\t1\\n"', 144),
    ('RESOURCE_MANAGER(STRING) = "Xft.antialias:\\t1\\nXft.dpi:\\t120.5\\n"', 120),
    ('RESOURCE_MANAGER(STRING) = "Xft.dpi:\\t72\\n"', 96),  # below the toy's scales
    ('RESOURCE_MANAGER(STRING) = "Xft.dpi:\\t600\\n"', 480),  # above them
    ('RESOURCE_MANAGER(STRING) = "Xft.antialias:\\t1\\n"', 96),
    ("", 96),  # xprop found no display
]

USER_REG = """WINE REGISTRY Version 2
;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000

#arch=win32

[Control Panel\\\\Desktop] 1797670386
#time=1dd8f965d6b5a50
"IconTitleWrap"="1"
"LogPixels"=dword:00000090
"LowPowerActive"="0"

[Software\\\\Wine\\\\Explorer] 1797670673
"Desktop"="Default"

[Software\\\\Wine\\\\Explorer\\\\Desktops] 1797670673
"Default"="1024x768"

[Software\\\\Wine\\\\Drivers] 1797670673
"Audio"="alsa"

[Software\\\\Wine\\\\Fonts] 1797670386
"LogPixels"=dword:00000060
"""

# A stand-in's script: its command line to the log, then, for "wine reg import Z:\\...", the reg
# file (a Windows path on drive Z:, the whole file system), and for xprop what it is to say.
STAND_IN = r"""#!/bin/sh
printf '%s DISPLAY=%s\n' "{name} $*" "${{DISPLAY:-}}" >>{log}
if [ "{name} $1 $2" = "wine reg import" ]; then
  sed 's/^/  /' "$(printf '%s' "$3" | cut -c3- | tr '\\' /)" >>{log}
fi
if [ {name} = xprop ]; then
  printf '%s\n' '{xprop}'
fi
if [ {pause} -gt 0 ]; then
  exec sleep {pause}
fi
exit {status}
"""

# Short-lived processes started while the toy is looked for, many of which end during the look.
CHURN_LOOKS = 20
CHURN_PROCESSES = 30

SCREEN = ["-screen", "0", "1024x768x24", "-nolisten", "tcp"]
FIRST_RUN_TIMEOUT = 300.0  # seconds to the toy's start when the prefix is made, on a busy machine
START_TIMEOUT = 120.0  # seconds to the toy's start in a prefix already made, and to its splash
RUN_TIMEOUT = 120.0  # seconds for a run that only brings the toy forward or is refused
END_TIMEOUT = 60.0  # seconds for the toy, and with it tools/play, to end
SPLASH_CLASS = "#32770"  # the splash is a dialog
SPLASH = (401, 300)
SPLASH_AT_150 = (602, 450)  # MulDiv(401, 150, 100) by MulDiv(300, 150, 100)

BUILDING = "Building the toy ..."
MAKING = "Making the Wine prefix (the first run only, about a minute) ..."
SETTING_150 = "Setting the toy's scale to 150 % (144 dpi) ..."
STARTING_100 = "Starting Kestrow Basketball at 100 % (96 dpi) ..."
STARTING_150 = "Starting Kestrow Basketball at 150 % (144 dpi) ..."
AGAIN = "Kestrow Basketball is already running: bringing it to the front."
SILENT = "No sound device found: the toy plays silently."
REFUSED_WHILE_RUNNING = ("Kestrow Basketball is already running, at 100 % (96 dpi). Close it "
                         "first (Esc, or Exit in the backboard's menu) to start it at 150 % "
                         "(144 dpi).\n")


def bash(script, *arguments, environment=None):
    """Runs a bash script with the arguments; its status, standard output and standard error."""
    done = subprocess.run(["bash", "-c", script, "bash", *arguments], capture_output=True,
                          text=True, env=environment, cwd=ROOT)
    return done.returncode, done.stdout, done.stderr


def play_function(name, *arguments, environment=None):
    return bash(f'source "{PLAY}" && {name} "$@"', *arguments, environment=environment)


class StandIns:
    """A folder of stand-ins for the commands tools/play may start, first on the PATH: each
    writes its command line to a log (a reg file that "wine reg import" is given, whole), takes
    the seconds that pause names for it, none by default, and exits with the status that fail
    names for it, 1 by default."""

    def __init__(self, folder, fail=None, xprop="", pause=None):
        self.bin = os.path.join(folder, "bin")
        self.log = os.path.join(folder, "calls")
        os.makedirs(self.bin)
        fail = {name: 1 for name in STAND_INS} | (fail or {})
        pause = {name: 0 for name in STAND_INS} | (pause or {})
        for name in STAND_INS:
            path = os.path.join(self.bin, name)
            with open(path, "w") as script:
                script.write(STAND_IN.format(name=name, log=self.log, xprop=xprop,
                                             pause=pause[name], status=fail[name]))
            os.chmod(path, 0o755)
        self.environment = dict(os.environ, PATH=self.bin + os.pathsep + os.environ["PATH"])

    def calls(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log) as log:
            return log.read().splitlines()


class PlayArgumentsTest(unittest.TestCase):
    def test_accepted_scales_give_their_dpi(self):
        for value, dpi in ACCEPTED:
            with self.subTest(value=value):
                self.assertEqual(play_function("kestrow_dpi_of", value), (0, f"{dpi}\n", ""))

    def test_refused_scales_say_what_is_accepted(self):
        for value in REFUSED:
            with self.subTest(value=value):
                self.assertEqual(play_function("kestrow_dpi_of", value),
                                 (2, "", REFUSAL.format(value)))

    def test_a_refused_scale_stops_tools_play_before_anything_else(self):
        for display in (":0", None):
            with self.subTest(display=display), tempfile.TemporaryDirectory() as folder:
                stand_ins = StandIns(folder)
                environment = dict(stand_ins.environment, KESTROW_DPI="150 percent")
                environment.pop("DISPLAY", None)
                if display:
                    environment["DISPLAY"] = display
                done = subprocess.run([PLAY], capture_output=True, text=True, env=environment)
                self.assertEqual((done.returncode, done.stdout, done.stderr),
                                 (2, "", REFUSAL.format("150 percent")))
                self.assertEqual(stand_ins.calls(), [], "nothing installed, built or started")

    def test_without_a_scale_the_desktops_own_is_taken(self):
        for said, dpi in DESKTOP_DPIS:
            with self.subTest(said=said), tempfile.TemporaryDirectory() as folder:
                stand_ins = StandIns(folder, fail={"xprop": 0 if said else 1}, xprop=said)
                self.assertEqual(play_function("kestrow_desktop_dpi",
                                               environment=stand_ins.environment),
                                 (0, f"{dpi}\n", ""))


class PlayPrefixTest(unittest.TestCase):
    """The prefix functions on a made-up prefix, with stand-ins for Wine."""

    def setUp(self):
        folder = tempfile.mkdtemp(prefix="kestrow-play-")
        self.addCleanup(shutil.rmtree, folder)
        self.folder = folder
        self.prefix = os.path.join(folder, "prefix")
        os.makedirs(self.prefix)
        for name, text in (("user.reg", USER_REG), ("system.reg", "WINE REGISTRY Version 2\n")):
            with open(os.path.join(self.prefix, name), "w") as out:
                out.write(text)
        self.stand_ins = StandIns(folder, fail={"wine": 0, "wineserver": 0, "wineboot": 0})

    def run_functions(self, script, stand_ins=None):
        stand_ins = stand_ins or self.stand_ins
        return bash(f'{AS_THE_TOOLS_RUN} && source "{PREFIX_FUNCTIONS}" && {script}', self.prefix,
                    environment=dict(stand_ins.environment, DISPLAY=":7"))

    def user_reg(self):
        with open(os.path.join(self.prefix, "user.reg")) as registry:
            return registry.read()

    def test_the_dpi_is_the_desktop_keys(self):
        self.assertEqual(self.run_functions('kestrow_prefix_dpi "$1"'), (0, "144\n", ""))
        os.remove(os.path.join(self.prefix, "user.reg"))
        self.assertEqual(self.run_functions('kestrow_prefix_dpi "$1"'), (0, "96\n", ""),
                         "Wine's own where the prefix holds none")

    def test_a_prefix_already_right_is_left_untouched(self):
        status = self.run_functions('kestrow_prepare_prefix "$1" && kestrow_set_dpi "$1" 144 && '
                                    'kestrow_prepare_prefix "$1" 1024x768')
        self.assertEqual(status, (0, "", ""))
        self.assertEqual(self.stand_ins.calls(), [], "Wine is not started")
        self.assertEqual(self.user_reg(), USER_REG)

    def test_only_the_settings_that_differ_are_written_and_then_wine_is_restarted(self):
        cases = [
            ('kestrow_set_dpi "$1" 192',
             ["[HKEY_CURRENT_USER\\Control Panel\\Desktop]", '"LogPixels"=dword:000000c0']),
            ('kestrow_prepare_prefix "$1" 800x600',
             ["[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]", '"Default"="800x600"']),
        ]
        for n, (script, written) in enumerate(cases):
            with self.subTest(script=script):
                stand_ins = StandIns(os.path.join(self.folder, f"case{n}"),
                                     fail={"wine": 0, "wineserver": 0})
                self.assertEqual(self.run_functions(script, stand_ins)[0], 0)
                calls = stand_ins.calls()
                self.assertTrue(calls[0].startswith("wine reg import Z:\\"), calls)
                self.assertEqual([line.strip() for line in calls[1:-2] if line.strip()],
                                 ["REGEDIT4", *written])
                self.assertEqual([call.split(" DISPLAY")[0] for call in calls[-2:]],
                                 ["wineserver -k", "wineserver -w"])

    def test_a_write_that_fails_says_so_and_restarts_nothing(self):
        stand_ins = StandIns(os.path.join(self.folder, "failing"), fail={"wine": 5})
        status, out, error = self.run_functions('kestrow_set_dpi "$1" 192', stand_ins)
        self.assertEqual(status, 5)
        self.assertIn("Wine could not write the settings of its prefix", error)
        self.assertFalse([call for call in stand_ins.calls() if call.startswith("wineserver")])

    def test_a_new_prefix_is_made_without_the_display(self):
        shutil.rmtree(self.prefix)
        self.assertEqual(self.run_functions('kestrow_prepare_prefix "$1"'), (0, "", ""))
        calls = self.stand_ins.calls()
        self.assertEqual([call.split(" DISPLAY=")[0] for call in calls],
                         ["wineboot --init", "wineserver -w"])
        self.assertEqual(calls[0], "wineboot --init DISPLAY=", "Wine's first start sees no display")

    def test_a_prefix_whose_making_is_cut_short_by_ctrl_c_is_removed(self):
        shutil.rmtree(self.prefix)
        stand_ins = StandIns(os.path.join(self.folder, "slow"), fail={"wineboot": 0},
                             pause={"wineboot": 60})
        making = subprocess.Popen(
            ["bash", "-c", f'{AS_THE_TOOLS_RUN} && source "{PREFIX_FUNCTIONS}" && '
             'kestrow_prepare_prefix "$1"', "bash", self.prefix], env=stand_ins.environment,
            start_new_session=True, preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
        self.addCleanup(lambda: making.poll() is not None or (making.kill(), making.wait()))
        self.assertTrue(wait_until(lambda: stand_ins.calls(), REACTION_TIMEOUT), "Wine starts")
        os.killpg(making.pid, signal.SIGINT)
        self.assertEqual(making.wait(REACTION_TIMEOUT), 130)
        self.assertFalse(os.path.exists(self.prefix), "the next run makes it afresh")

    def test_a_prefix_wine_could_not_make_is_removed(self):
        shutil.rmtree(self.prefix)
        stand_ins = StandIns(os.path.join(self.folder, "failing"), fail={"wineboot": 4})
        status, out, error = self.run_functions('kestrow_prepare_prefix "$1"', stand_ins)
        self.assertEqual(status, 4)
        self.assertIn("Wine could not make its prefix", error)
        self.assertFalse(os.path.exists(self.prefix), "the next run makes it afresh")


class RunningToyTest(unittest.TestCase):
    """Processes that show a program as Wine does (the Windows path, padded with spaces), in one
    prefix or another."""

    PREFIX = "/tmp/kestrow-play-prefix"

    def start(self, program, prefix):
        process = subprocess.Popen([program, "60"], executable="/bin/sleep",
                                   env={"WINEPREFIX": prefix})
        self.addCleanup(process.wait)
        self.addCleanup(process.kill)

    def running(self):
        return play_function("kestrow_toy_running", self.PREFIX)[0] == 0

    def test_a_copy_of_the_toy_in_the_prefix_is_found_and_no_other_program(self):
        self.assertFalse(self.running())
        self.start("Z:\\work\\build\\win32\\bin\\kestrow-probe.exe", self.PREFIX)
        self.start("C:\\Program Files\\Kestrow\\kestrow.exe", self.PREFIX + "-other")
        self.assertFalse(self.running(), "a probe, or the toy of another prefix")
        self.start("C:\\users\\me\\AppData\\Local\\Programs\\Kestrow Basketball\\KESTROW.EXE   ",
                   self.PREFIX)
        self.assertTrue(self.running())

    def test_processes_that_end_during_the_look_are_passed_over_quietly(self):
        churn = (f'source "{PLAY}"; found=""; for look in $(seq {CHURN_LOOKS}); do '
                 f'for n in $(seq {CHURN_PROCESSES}); do sleep 0.0$((n % 10)) & done; '
                 f'kestrow_toy_running "$1" && found=1; done; wait; echo "found=$found"')
        self.assertEqual(bash(churn, self.PREFIX), (0, "found=\n", ""))


class PlayJourney(unittest.TestCase):
    """tools/play on an X server of its own without a sound card, in a prefix of its own that the
    first run makes. A run's lines are what the terminal shows: its output and errors, in order."""

    @classmethod
    def setUpClass(cls):
        cls.saved_environment = dict(os.environ)
        cls.server = XServer(["Xvfb", *SCREEN])
        cls.prefix = os.environ["WINEPREFIX"] + "-play-journey"
        shutil.rmtree(cls.prefix, ignore_errors=True)
        os.environ.update(DISPLAY=cls.server.display, WINEPREFIX=cls.prefix)
        cls.silent = play_function("kestrow_has_sound_device")[0] != 0
        cls.environment = dict(os.environ, KESTROW_PLAY_PREFIX=cls.prefix)
        cls.environment.pop("KESTROW_DPI", None)
        if cls.silent:  # ALSA's own configuration, which has no card to play on
            cls.environment.pop("ALSA_CONFIG_PATH", None)
        cls.folder = tempfile.mkdtemp(prefix="kestrow-play-journey-")

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
        cls.server.stop()
        shutil.rmtree(cls.prefix, ignore_errors=True)
        shutil.rmtree(cls.folder, ignore_errors=True)
        os.environ.clear()
        os.environ.update(cls.saved_environment)

    def start_play(self, **settings):
        """tools/play started as from a terminal of its own, where Ctrl-C reaches it."""
        self.terminal = tempfile.NamedTemporaryFile("w+", dir=self.folder, delete=False)
        run = subprocess.Popen([PLAY], stdout=self.terminal, stderr=subprocess.STDOUT,
                               stdin=subprocess.DEVNULL, env=dict(self.environment, **settings),
                               start_new_session=True,
                               preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
        self.addCleanup(self.end, run)
        return run

    def end(self, run):
        """Ends a run that a failed journey left playing, and its toy."""
        if run.poll() is None:
            subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
            run.kill()
            run.wait()

    def lines(self):
        with open(self.terminal.name) as shown:
            return shown.read().splitlines()

    def wait_for_start(self, line, timeout):
        return wait_until(lambda: line in self.lines(), timeout, 0.2)

    def run_play(self, **settings):
        done = subprocess.run([PLAY], capture_output=True, text=True, stdin=subprocess.DEVNULL,
                              env=dict(self.environment, **settings), timeout=RUN_TIMEOUT)
        return done.returncode, done.stdout, done.stderr

    def silent_line(self):
        return [SILENT] if self.silent else []

    def open_probe(self):
        probe = Probe(BIN_DIR)
        self.addCleanup(lambda: probe.process.poll() is not None or probe.close())
        return probe

    def test_first_run_makes_the_prefix_and_a_second_brings_the_toy_to_the_front(self):
        first = self.start_play()
        self.assertTrue(self.wait_for_start(STARTING_100, FIRST_RUN_TIMEOUT), self.lines())
        probe = self.open_probe()
        splash = wait_until(lambda: probe.ask("find", SPLASH_CLASS)["rect"], START_TIMEOUT)
        self.assertIsNotNone(splash, "the splash shows")
        self.assertEqual((splash[2] - splash[0], splash[3] - splash[1]), SPLASH)
        desktop = Desktop()
        desktop.click(*centre(splash))
        self.assertTrue(wait_until(lambda: probe.ask("find", BACKBOARD)["rect"], START_TIMEOUT),
                        "the toy comes up")
        toy = probe.ask("find", BACKBOARD)["pid"]
        self.assertTrue(probe.ask("cover")["covered"], "another window in front")

        self.assertEqual(self.run_play(), (0, "\n".join([BUILDING, AGAIN, ""]), ""))
        self.assertIsNone(first.poll(), "the first toy plays on")
        in_front = wait_until(lambda: probe.ask("foreground") == {"class": BACKBOARD, "pid": toy},
                              START_TIMEOUT)
        self.assertTrue(in_front, f"the first toy comes forward: {probe.ask('foreground')}")

        self.assertEqual(self.run_play(KESTROW_DPI="150%"), (1, "", REFUSED_WHILE_RUNNING))
        self.assertIsNone(first.poll(), "the toy plays on")
        self.assertEqual(probe.ask("find", BACKBOARD)["pid"], toy, "the same toy")

        # Without a window manager the keys go to the window under the pointer.
        desktop.move(*centre(probe.ask("find", BACKBOARD)["rect"]))
        desktop.key("Escape")
        self.assertEqual(first.wait(END_TIMEOUT), 0)
        self.assertEqual(self.lines(), [BUILDING, MAKING, STARTING_100, *self.silent_line()],
                         "nothing from Wine or ALSA")

    def test_then_a_new_scale_is_set_and_the_next_start_writes_nothing(self):
        made = [] if os.path.exists(os.path.join(self.prefix, "system.reg")) else [MAKING]
        run = self.start_play(KESTROW_DPI="150%")
        self.assertTrue(self.wait_for_start(STARTING_150, FIRST_RUN_TIMEOUT), self.lines())
        probe = self.open_probe()
        splash = wait_until(lambda: probe.ask("find", SPLASH_CLASS)["rect"], START_TIMEOUT)
        self.assertIsNotNone(splash, "the splash shows")
        self.assertEqual((splash[2] - splash[0], splash[3] - splash[1]), SPLASH_AT_150)
        self.assert_ctrl_c_ends(run)
        self.assertEqual(self.lines(), [BUILDING, *made, SETTING_150, STARTING_150,
                                        *self.silent_line()])

        run = self.start_play(KESTROW_DPI="144")
        self.assertTrue(self.wait_for_start(STARTING_150, START_TIMEOUT), self.lines())
        self.assert_ctrl_c_ends(run)
        self.assertEqual(self.lines(), [BUILDING, STARTING_150, *self.silent_line()],
                         "the prefix is left as it is")

    def assert_ctrl_c_ends(self, run):
        os.killpg(run.pid, signal.SIGINT)
        self.assertEqual(run.wait(END_TIMEOUT), 0)
        self.assertNotEqual(play_function("kestrow_toy_running", self.prefix)[0], 0,
                            "the toy has ended")


if __name__ == "__main__":
    unittest.main()
