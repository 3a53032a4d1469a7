"""Journeys on an X server of their own, for desktops the test run's display cannot be (several
monitors, another size, another dpi): the server, a fresh Wine prefix that runs on it, and a test
case that moves the whole class onto them. A server that dies under a suite (on a busy machine
an X server can) is replaced by a new one, and the journey it took down is played again there;
the test's output says so."""

import os
import select
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from session import ToyTestCase

DISPLAY_TIMEOUT = 60.0  # seconds for the server to say which display it took, on a busy machine
STOP_TIMEOUT = 10.0  # seconds for a server to end once told to
SERVER_ATTEMPTS = 3  # servers a suite or a journey is given before its failure counts
LOG_LINES = 5  # lines of a dead server's log quoted in the test's output


class XServer:
    """An X server started with -displayfd, which writes its display number, then a newline, once
    it takes connections."""

    def __init__(self, command, log=None, environment=None):
        self.name = os.path.basename(command[0])
        self.log = log  # the server's log file, where it keeps one
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            [*command, "-displayfd", str(write_end)], env=environment,
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        try:
            self.display = ":" + self._read_display(read_end)
        finally:
            os.close(read_end)

    def _read_display(self, read_end):
        """The number up to the newline. The server writes the two apart and dies if it cannot
        write the newline, so the pipe stays open until it has come."""
        written = b""
        deadline = time.monotonic() + DISPLAY_TIMEOUT
        while not written.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:  # out of time, or the server closed its end without a word
                if ready:
                    self._wait_for_end()
                self.stop()
                raise RuntimeError(f"{self.name} did not start: {self.last_words()}")
            written += chunk
        return written.decode().strip()

    def alive(self):
        return self.process.poll() is None

    def _wait_for_end(self):
        try:
            self.process.wait(timeout=STOP_TIMEOUT)
        except subprocess.TimeoutExpired:
            pass

    def last_words(self):
        """How the server ended, or that it runs, with the end of its log."""
        code = self.process.poll()
        said = "it still runs" if code is None else f"exit code {code}"
        if self.log and os.path.exists(self.log):
            with open(self.log, errors="replace") as log:
                lines = [line.rstrip() for line in log if line.strip()]
            said += "; its log ends: " + " | ".join(lines[-LOG_LINES:])
        return said

    def stop(self):
        if self.alive():
            self.process.terminate()
        try:
            self.process.wait(timeout=STOP_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


ROOT = os.path.join(os.path.dirname(__file__), "..", "..")


class OwnDisplay:
    """Starts the X server command, which must take -displayfd, and makes a fresh Wine prefix
    that runs on it. The prefix is made without the display, which Wine's first start would only
    spend time on, and is told of the window manager the display has, as tools/play tells its
    prefix: none here, where Wine would otherwise wait for one at every window it hides. The
    server writes its log to log, if it keeps one, and runs in server_environment (by default the
    test's own)."""

    def __init__(self, prefix, server_command, log=None, server_environment=None):
        self.prefix = prefix
        self.x_server = XServer(server_command, log, server_environment)
        self.server = self.x_server.process
        self.display = self.x_server.display
        self.environment = dict(os.environ, DISPLAY=self.display, WINEPREFIX=prefix)
        shutil.rmtree(prefix, ignore_errors=True)
        without_display = {k: v for k, v in self.environment.items() if k != "DISPLAY"}
        try:
            for command in (["wineboot", "--init"], ["wineserver", "-w"]):
                # Through a file: the processes Wine starts keep their output open after it ends.
                with tempfile.TemporaryFile("w+", errors="replace") as output:
                    code = subprocess.run(command, env=without_display, stdout=output,
                                          stderr=subprocess.STDOUT).returncode
                    output.seek(0)
                    said = output.read().strip().splitlines()[-LOG_LINES:]
                if code != 0:
                    raise RuntimeError(f"{' '.join(command)} ended with exit code {code}: "
                                       f"{' | '.join(said) or 'no word'}")
            subprocess.run(["bash", "-c",
                            'source tools/setup.sh && kestrow_match_window_manager "$1"', "bash",
                            prefix], cwd=ROOT, env=self.environment, check=True,
                           stdout=subprocess.DEVNULL)
        except BaseException:
            self.close()
            raise

    def alive(self):
        return self.x_server.alive()

    def wine(self, *command, check=True):
        subprocess.run(command, env=self.environment, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=check)

    def close(self):
        """Ends every Wine process of the prefix (a probe among them) and the server, and removes
        the prefix: well over a gigabyte, which a machine of many test runs runs out of."""
        subprocess.run(["wineserver", "-k"], env=self.environment, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=self.environment, stderr=subprocess.DEVNULL)
        self.x_server.stop()
        shutil.rmtree(self.prefix, ignore_errors=True)


class _HeldOutcome(unittest.TestResult):
    """What one run of a journey came to, held back until it is known whether it counts: a
    journey whose server died under it is played again on a new one."""

    REPORTS = ["addError", "addFailure", "addSuccess", "addSkip", "addExpectedFailure",
               "addUnexpectedSuccess", "addSubTest"]

    def __init__(self):
        super().__init__()
        self.reports = []
        for name in self.REPORTS:
            setattr(self, name, self._holder(name))

    def _holder(self, name):
        def hold(*arguments):
            self.reports.append((name, arguments))
            getattr(unittest.TestResult, name)(self, *arguments)
        return hold

    def pass_on(self, result):
        for name, arguments in self.reports:
            getattr(result, name)(*arguments)


class OwnDisplayTestCase(ToyTestCase):
    """Plays the toy on the display that open_display makes for the class, with the test run's
    display and prefix given back afterwards. Should the display's server die, the class moves
    onto a new display that open_display makes, and a journey it took down is played again."""

    own_display = None
    servers_lost = 0  # servers this class has seen die, or fail to start

    @classmethod
    def open_display(cls):
        raise NotImplementedError

    @classmethod
    def setUpClass(cls):
        cls.saved_environment = dict(os.environ)
        for attempt in range(1, SERVER_ATTEMPTS + 1):
            try:
                cls.own_display = cls.open_display()
                os.environ.update(DISPLAY=cls.own_display.display,
                                  WINEPREFIX=cls.own_display.prefix)
                super().setUpClass()
                return
            except Exception as error:
                lost = cls.own_display is None or not cls.own_display.alive()
                if lost and attempt < SERVER_ATTEMPTS:
                    cls._report_lost_server(f"as the suite began ({error})")
                cls._close_display()
                if not lost or attempt == SERVER_ATTEMPTS:
                    raise

    @classmethod
    def tearDownClass(cls):
        try:
            super().tearDownClass()
        finally:
            cls._close_display()

    @classmethod
    def _close_display(cls):
        """Ends the display and every Wine process of its prefix, the probe among them, and gives
        the environment back."""
        if cls.own_display is not None:
            cls.own_display.close()
            cls.own_display = None
        if cls.probe is not None:
            cls.probe.process.kill()
            cls.probe.process.wait()
            cls.probe.process.stdin.close()
            cls.probe.process.stdout.close()
            cls.probe = None
        os.environ.clear()
        os.environ.update(cls.saved_environment)

    @classmethod
    def _report_lost_server(cls, when):
        cls.servers_lost += 1
        server = cls.own_display.x_server if cls.own_display is not None else None
        lost = (f"{server.name} on {server.display} died ({server.last_words()})" if server
                else "the display did not open")
        print(f"\n{cls.__name__}: {lost} {when}; starting again on a new X server",
              file=sys.stderr, flush=True)

    def run(self, result=None):
        if result is None:
            return super().run()
        when = "before"
        for attempt in range(1, SERVER_ATTEMPTS + 1):
            outcome = _HeldOutcome()
            if not self._on_a_live_display(f"{when} {self._testMethodName}", outcome):
                break
            super().run(outcome)
            if outcome.wasSuccessful() or self.own_display.alive() or attempt == SERVER_ATTEMPTS:
                break
            when = "under"
        result.startTest(self)
        outcome.pass_on(result)
        result.stopTest(self)
        return result

    def _on_a_live_display(self, when, outcome):
        """Moves the class onto a new display if its server has died; False, with the error in
        the outcome, if no new one would open."""
        cls = type(self)
        if cls.own_display is not None and cls.own_display.alive():
            return True
        try:
            cls._report_lost_server(when)
            cls._close_display()
            cls.setUpClass()
            return True
        except Exception:
            outcome.addError(self, sys.exc_info())
            return False
