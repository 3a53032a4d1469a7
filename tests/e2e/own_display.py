"""Journeys on an X server of their own, for desktops the test run's display cannot be (several
monitors, another size, another dpi): the server, a fresh Wine prefix that runs on it, and a test
case that moves the whole class onto them."""

import os
import select
import shutil
import subprocess

from session import ToyTestCase

DISPLAY_TIMEOUT = 20.0  # seconds for the server to say which display it took


class OwnDisplay:
    """Starts the X server command, which must take -displayfd, and makes a fresh Wine prefix
    that runs on it."""

    def __init__(self, prefix, server_command):
        self.prefix = prefix
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            [*server_command, "-displayfd", str(write_end)],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        try:
            self.display = ":" + self._read_display(read_end, server_command[0])
        finally:
            os.close(read_end)
        self.environment = dict(os.environ, DISPLAY=self.display, WINEPREFIX=prefix)
        shutil.rmtree(prefix, ignore_errors=True)
        self.wine("wineboot", "--init")
        self.wine("wineserver", "-w")

    def _read_display(self, read_end, server):
        ready, _, _ = select.select([read_end], [], [], DISPLAY_TIMEOUT)
        number = os.read(read_end, 16).decode().strip() if ready else ""
        if not number:
            self.server.kill()
            raise RuntimeError(f"{server} did not start")
        return number

    def wine(self, *command, check=True):
        subprocess.run(command, env=self.environment, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=check)

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.environment, stderr=subprocess.DEVNULL)
        self.server.terminate()
        self.server.wait(timeout=10)


class OwnDisplayTestCase(ToyTestCase):
    """Plays the toy on the display that open_display makes for the class, with the test run's
    display and prefix given back afterwards."""

    own_display = None

    @classmethod
    def open_display(cls):
        raise NotImplementedError

    @classmethod
    def setUpClass(cls):
        cls.saved_environment = dict(os.environ)
        cls.own_display = cls.open_display()
        os.environ.update(DISPLAY=cls.own_display.display, WINEPREFIX=cls.own_display.prefix)
        super().setUpClass()

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        cls.own_display.close()
        os.environ.clear()
        os.environ.update(cls.saved_environment)
