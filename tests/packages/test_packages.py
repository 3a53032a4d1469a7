"""The release packages that tools/package made, as a Windows user meets them: the zip and its
checksum, and the installer run silently under Wine, in a prefix of its own (CTest gives it one,
WINEPREFIX, and a virtual display of its own, so that nothing of the other tests' desktop is in
the way). The toy it installs is started through the end-to-end harness (tests/e2e). And the
packages as whoever checks a release meets them: built again from the commit, byte for byte the
same."""

import contextlib
import hashlib
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))

from desktop import Desktop  # noqa: E402
from probe import Probe  # noqa: E402
from toy import Toy, wait_until  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
BIN_DIR = os.environ["KESTROW_BIN"]
PACKAGES = os.environ["KESTROW_PACKAGES"]
VERSION = os.environ["KESTROW_VERSION"]
PREFIX = os.environ["WINEPREFIX"]
ZIP = f"Kestrow-Basketball-{VERSION}-win32.zip"
SETUP = f"Kestrow-Basketball-{VERSION}-setup.exe"

DESKTOP_SIZE = "1024x768"
PRODUCT = "Kestrow Basketball"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\KestrowBasketball"
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
SETTINGS_KEY = r"HKCU\Software\Kestrow Basketball"  # what the toy remembers for its user
INSTALLED_FILES = ["LICENSE.txt", "README.txt", "Uninstall.exe", "kestrow.exe"]
# The per-user places an install puts things in, which Windows and other programs share: they
# stay, emptied, after the uninstall.
SHARED_FOLDERS = [os.path.join("AppData", "Local", "Programs")]
SHARED_KEYS = [r"HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall"]
WINE_SETTINGS = r"[HKEY_CURRENT_USER\Software\Wine"
# The profile's scratch folder, where the uninstaller copies itself to run from there, so that it
# can remove its own file; the first one ends at once.
TEMP_FOLDER = "Temp"
UNINSTALLER_COPY = b"\\~nsu"  # in the command line of the copy, which runs from Temp\~nsuN.tmp
UNINSTALL_TIMEOUT = 30.0  # seconds
INSTALLED_TOY = b"\\kestrow.exe"  # in the command line of the installed toy's process
DECLINED = 1  # the exit code of an installer told not to close the toy
STILL_RUNNING = 2  # the exit code of an installer that could not close the toy
FILE_IN_USE = 3  # the exit code of one that could not replace or remove the toy's file
DIALOG_CLASS = "#32770"  # of the installer's question and of its pages
# The titles of the installer's and the uninstaller's questions and pages; the toy's splash is a
# dialog too, titled with the toy's name.
SETUP_TITLE = f"{PRODUCT} Setup"
UNINSTALL_TITLE = f"{PRODUCT} Uninstall"
OTHER_FOLDER = r"C:\Other Place"
FILE_TIMEOUT = 5.0  # seconds an installer waits for a file in use to be let go
PAGE_WAIT = 1.0  # seconds for the installer to turn to its next page
PROMPT_TIMEOUT = 30.0  # seconds
TITLE_BAR_MIDDLE = 10  # pixels below a window's top
ANSWER_ATTEMPTS = 3  # clicks and key presses for a dialog that has not taken the key
ANSWER_WAIT = 5.0  # seconds for a dialog to go once it has its key
CLOSE_TIMEOUT = 5.0  # seconds the installer gives a running toy to end
EXIT_TIMEOUT = 15.0  # seconds

# One install over the other, each silent: its command line, and whether the toy starts with
# Windows after it. Without /STARTWITHWINDOWS an install keeps the choice of the one before.
START_WITH_WINDOWS_CASES = [
    ([], False),  # the first install: not started with Windows unasked
    (["/STARTWITHWINDOWS"], True),
    ([], True),
    (["/STARTWITHWINDOWS=0"], False),
    ([], False),
    (["/STARTWITHWINDOWS=1"], True),
]

# The shell link format: flags of the header, and where the target's path lies.
LINK_HEADER_SIZE = 0x4C
LINK_FLAGS_OFFSET = 0x14
HAS_TARGET_ID_LIST = 0x1
HAS_LINK_INFO = 0x2
LOCAL_BASE_PATH_OFFSET = 16  # within the link info


def package(name):
    return os.path.join(PACKAGES, name)


def read(path):
    with open(path, "rb") as file:
        return file.read()


def sha256(path):
    return hashlib.sha256(read(path)).hexdigest()


def run_wine(*command):
    """Runs a Wine program in the test prefix; its exit code and output, with Unix line ends.
    The output goes through a file: the background processes that Wine starts with the first
    program inherit it, and would keep a pipe open for as long as the wineserver lives."""
    with tempfile.TemporaryFile(mode="w+", encoding="utf-8", errors="replace") as output:
        done = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=output,
                              stderr=subprocess.DEVNULL)
        output.seek(0)
        return done.returncode, output.read().replace("\r\n", "\n")


def wine(*arguments):
    """Runs a Windows program under Wine; its output. Raises if it fails."""
    code, output = run_wine("wine", *arguments)
    if code != 0:
        raise AssertionError(f"{arguments} exited with {code}: {output}")
    return output


def windows_folder(variable):
    """A folder of the Wine user's profile, such as %LOCALAPPDATA%, as Windows names it."""
    return wine("cmd", "/c", "echo", f"%{variable}%").strip()


def unix_path(windows_path):
    return run_wine("winepath", "-u", windows_path)[1].strip()


def prefix_processes(name):
    """The Linux processes of this prefix whose command line has the name in it."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            command = read(f"/proc/{pid}/cmdline")
            environment = read(f"/proc/{pid}/environ").split(b"\0")
        except OSError:  # it ended, or it is not ours to read
            continue
        if name in command and f"WINEPREFIX={PREFIX}".encode() in environment:
            found.append(int(pid))
    return found


def uninstaller_copies():
    """The processes of this prefix that run a copy of the uninstaller."""
    return prefix_processes(UNINSTALLER_COPY)


@contextlib.contextmanager
def stopped(pids):
    """The processes stopped, as a program that hangs is: they answer no message until the end
    of the block."""
    for pid in pids:
        os.kill(pid, signal.SIGSTOP)
    try:
        yield
    finally:
        for pid in pids:
            os.kill(pid, signal.SIGCONT)


def registry_values(key):
    """The values of a registry key by name, as text (numbers as reg prints them); None if the
    key is missing."""
    code, output = run_wine("wine", "reg", "query", key)
    if code != 0:
        return None
    values = {}
    for line in output.splitlines():
        parts = line.strip().split("    ")
        if len(parts) == 3 and parts[1].startswith("REG_"):
            values[parts[0]] = parts[2]
    return values


def registry_snapshot():
    """Every key of the current user with each of its values, as pairs of lines of a registry
    export, but for Wine's own settings, which Wine writes as the toy plays (its sound driver,
    its desktop)."""
    export = os.path.join(PREFIX, "hkcu.reg")
    wine("reg", "export", "HKCU", "Z:" + export.replace("/", "\\"), "/y")
    with open(export, encoding="utf-16") as file:
        lines = [line.rstrip("\n") for line in file if line.strip()]
    os.remove(export)
    entries, key = set(), None
    for line in lines[1:]:  # after the format's header
        if line.startswith("["):
            key = line
            entries.add((key, None))
        else:
            entries.add((key, line))
    return {(key, value) for key, value in entries if not key.startswith(WINE_SETTINGS)}


def profile_snapshot(profile):
    """Every file and folder of the user's profile but its scratch folder, relative to it."""
    found = set()
    for folder, folders, files in os.walk(profile):
        relative = os.path.relpath(folder, profile)
        if relative == TEMP_FOLDER:
            folders.clear()
            continue
        found.update(os.path.normpath(os.path.join(relative, name)) for name in folders + files)
    return found


def shortcut_target(path):
    """The local path a shell link (.lnk) leads to, from its link info; None if it has none."""
    data = read(path)
    flags = struct.unpack_from("<I", data, LINK_FLAGS_OFFSET)[0]
    at = LINK_HEADER_SIZE
    if flags & HAS_TARGET_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    if not flags & HAS_LINK_INFO:
        return None
    start = at + struct.unpack_from("<I", data, at + LOCAL_BASE_PATH_OFFSET)[0]
    return data[start:data.index(b"\0", start)].decode("latin-1")


def make_prefix():
    """A fresh Wine prefix with a virtual desktop, as the end-to-end tests have, and a persistent
    wineserver for the test's many short Wine programs."""
    shutil.rmtree(PREFIX, ignore_errors=True)
    os.makedirs(PREFIX)
    run_wine("wineboot", "--init")
    subprocess.run(["wineserver", "-w"], check=True)
    wine("reg", "add", r"HKCU\Software\Wine\Explorer", "/v", "Desktop", "/d", "Default", "/f")
    wine("reg", "add", r"HKCU\Software\Wine\Explorer\Desktops", "/v", "Default", "/d",
         DESKTOP_SIZE, "/f")
    subprocess.run(["wineserver", "-k"], check=False)
    subprocess.run(["wineserver", "-w"], check=True)
    subprocess.run(["wineserver", "-p"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)


class ZipTest(unittest.TestCase):
    def test_holds_exactly_the_program_just_built_its_licence_and_read_me(self):
        with zipfile.ZipFile(package(ZIP)) as archive:
            self.assertEqual(sorted(archive.namelist()),
                             ["LICENSE.txt", "README.txt", "kestrow.exe"])
            self.assertEqual(archive.read("kestrow.exe"),
                             read(os.path.join(BIN_DIR, "kestrow.exe")),
                             "the zip's kestrow.exe is the one just built (run tools/package)")
            licence = read(os.path.join(ROOT, "LICENSE")).replace(b"\n", b"\r\n")
            self.assertEqual(archive.read("LICENSE.txt"), licence)
            readme = archive.read("README.txt").decode("ascii")
        self.assertTrue(readme.startswith(f"{PRODUCT} {VERSION}\r\n"))
        self.assertNotIn("\n", readme.replace("\r\n", ""), "every line ends in CR LF")
        for topic in ["Playing", "Quitting", r"HKEY_CURRENT_USER\Software\Kestrow Basketball"]:
            self.assertIn(topic, readme)


class ChecksumTest(unittest.TestCase):
    def test_lists_the_sha256_of_both_packages_as_sha256sum_reads_them(self):
        with open(package("SHA256SUMS")) as file:
            listed = dict(reversed(line.rstrip("\n").split("  ", 1)) for line in file)
        self.assertEqual(listed, {ZIP: sha256(package(ZIP)), SETUP: sha256(package(SETUP))})
        checked = subprocess.run(["sha256sum", "--check", "--strict", "SHA256SUMS"],
                                 cwd=PACKAGES, capture_output=True, text=True)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)


# What two builds of one commit must give byte for byte, relative to the clone.
BUILT_FILES = [os.path.join("build", "win32", "bin", "kestrow.exe")] + [
    os.path.join("build", "win32", "packages", name) for name in [ZIP, SETUP, "SHA256SUMS"]]
PACKAGE_TIMEOUT = 240.0  # seconds for one clone's tools/package
# The user that root builds the second clone as, the way another person's machine would.
OTHER_USER = "nobody"


def git(*arguments, cwd=ROOT):
    return subprocess.run(["git", *arguments], cwd=cwd, check=True, capture_output=True,
                          text=True).stdout.strip()


class Builder:
    """tools/package run in a clone of the commit of its own, in its own folder, time zone and
    umask, as the given user (None: this one)."""

    def __init__(self, folder, commit, time_zone, umask, user):
        self.folder = folder
        git("clone", "--quiet", "--no-hardlinks", os.path.abspath(ROOT), folder)
        git("checkout", "--quiet", "--detach", commit, cwd=folder)
        command = ["sh", "-c", f"umask {umask:03o} && exec tools/package"]
        environment = dict(os.environ, TZ=time_zone)
        if user is not None:
            subprocess.run(["chown", "-R", f"{user}:", folder], check=True)
            command = ["runuser", "-u", user, "--"] + command
            environment["HOME"] = folder
        self.log = tempfile.TemporaryFile(mode="w+")
        self.process = subprocess.Popen(command, cwd=folder, env=environment,
                                        stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=subprocess.STDOUT)

    def finish(self):
        """tools/package's exit code and output."""
        try:
            code = self.process.wait(PACKAGE_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            code = self.process.wait()
        self.log.seek(0)
        return code, self.log.read()

    def built(self, name):
        return os.path.join(self.folder, name)


class ReproducibleTest(unittest.TestCase):
    def test_two_clones_of_the_commit_build_the_same_bytes(self):
        """As a user checking a release does: the commit cloned twice, into different folders,
        built by tools/package in different time zones, under different umasks and (where the
        test runs as root) as different users, at different moments."""
        commit = git("rev-parse", "HEAD")
        other_user = OTHER_USER if os.geteuid() == 0 else None
        with tempfile.TemporaryDirectory() as scratch:
            os.chmod(scratch, 0o755)
            second = os.path.join(scratch, "another", "builder")
            os.makedirs(second, mode=0o755)
            builders = [Builder(os.path.join(scratch, "first"), commit, "UTC", 0o022, None),
                        Builder(os.path.join(second, "clone"), commit, "Pacific/Chatham", 0o077,
                                other_user)]
            for builder in builders:
                code, output = builder.finish()
                self.assertEqual(code, 0, f"tools/package in {builder.folder}:\n{output}")
            for name in BUILT_FILES:
                self.assertEqual(sha256(builders[0].built(name)), sha256(builders[1].built(name)),
                                 f"{name} differs between the two builds")


class InstallerCase(unittest.TestCase):
    """A user's prefix of its own for the installer, and what the tests of it share."""

    @classmethod
    def setUpClass(cls):
        # Wine's menu builder would copy the Start-menu shortcut into this machine's own menus.
        os.environ["WINEDLLOVERRIDES"] = "mscoree,mshtml=;winemenubuilder.exe=d"
        make_prefix()
        cls.profile = unix_path(windows_folder("USERPROFILE"))
        cls.default_dir = windows_folder("LOCALAPPDATA") + "\\Programs\\" + PRODUCT
        cls.use_folder(cls.default_dir)
        cls.shortcut = unix_path(windows_folder("APPDATA") +
                                 f"\\Microsoft\\Windows\\Start Menu\\Programs\\{PRODUCT}.lnk")

    @classmethod
    def use_folder(cls, folder):
        """Where the installed copy is looked for from now on."""
        cls.install_dir = folder
        cls.exe = cls.install_dir + "\\kestrow.exe"
        cls.uninstaller = cls.install_dir + "\\Uninstall.exe"

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["wineserver", "-k"], check=False)

    def setUp(self):
        self.probe = Probe(BIN_DIR)
        self.addCleanup(self.probe.close)

    def start_installed(self, probe=None):
        """The installed toy, started as the Run value does, its splash dismissed and its five
        windows shown."""
        toy = self.start_at_splash(probe)
        self.assertTrue(toy.dismiss_splash(), "the splash came and went at a click")
        self.assertTrue(toy.wait_for_toy(), "the toy showed its five windows")
        return toy

    def start_at_splash(self, probe=None):
        """The installed toy, started as the Run value does at sign-in, showing its splash."""
        probe = probe or self.probe
        answer = probe.ask("start", self.exe)
        toy = Toy(probe, Desktop(), answer["program"], answer["pid"])
        self.assertIsNotNone(toy.wait_for_splash(), "the toy shows its splash")
        return toy

    def make_installed_older(self):
        """Turns the installed toy into an older copy: the same program with something more at
        the end of its file."""
        with open(unix_path(self.exe), "ab") as installed:
            installed.write(b"older")

    def installed_is_older(self):
        return read(unix_path(self.exe)).endswith(b"older")

    def start_by_hand(self, program=None):
        """The installer (or another program of it) started by a double-click, without /S."""
        return subprocess.Popen(["wine", program or package(SETUP)], stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def answer(self, probe, desktop, key, title=SETUP_TITLE, question=False):
        """Presses the key in the installer's dialog, once it shows, after a click on its title.
        A question (a message box, which goes with its answer) is answered again on a busy machine,
        where the click can come before the box takes the keys: while the same box stays, it is
        clicked and the key pressed again, as a user would. A page of the wizard, which stays
        in its place as the next page comes, is answered once."""
        dialog = wait_until(lambda: probe.ask("dialog", title)["rect"], PROMPT_TIMEOUT)
        self.assertIsNotNone(dialog, f"the dialog {title!r} showed")
        for _ in range(ANSWER_ATTEMPTS if question else 1):
            desktop.click((dialog[0] + dialog[2]) // 2, dialog[1] + TITLE_BAR_MIDDLE)
            desktop.key(key)
            if not question:
                return
            if wait_until(lambda: probe.ask("dialog", title)["rect"] != dialog, ANSWER_WAIT):
                return
        self.fail(f"the dialog {title!r} at {dialog} did not take {key}")

    def assert_installed(self):
        installed = unix_path(self.install_dir)
        self.assertEqual(sorted(os.listdir(installed)), INSTALLED_FILES)
        self.assertEqual(read(os.path.join(installed, "kestrow.exe")),
                         read(os.path.join(BIN_DIR, "kestrow.exe")))
        self.assertEqual(shortcut_target(self.shortcut).lower(), self.exe.lower())
        entry = registry_values(UNINSTALL_KEY)
        self.assertIsNotNone(entry, "an entry in the installed-programs list")
        self.assertEqual(entry.get("DisplayName"), PRODUCT)
        self.assertEqual(entry.get("DisplayVersion"), VERSION)
        self.assertEqual(entry.get("Publisher"), "Kestrow")
        self.assertEqual(entry.get("InstallLocation"), self.install_dir)
        self.assertEqual(entry.get("UninstallString"), f'"{self.uninstaller}"')
        self.assertEqual(entry.get("QuietUninstallString"), f'"{self.uninstaller}" /S')

    def uninstall(self):
        """Runs the uninstaller silently, as the installed-programs entry says, until its copy
        has ended."""
        wine(self.uninstaller, "/S")
        self.wait_for_uninstaller()

    def wait_for_uninstaller(self):
        self.assertTrue(wait_until(lambda: not uninstaller_copies(), UNINSTALL_TIMEOUT),
                        "the uninstaller ended")

    def assert_nothing_left(self, files_before, registry_before):
        files_after = profile_snapshot(self.profile)
        self.assertEqual(files_before - files_after, set(), "nothing of the user's was removed")
        made = files_after - files_before
        self.assertLessEqual(made, set(SHARED_FOLDERS), "no file, folder or shortcut is left")
        for folder in made:
            self.assertEqual(os.listdir(os.path.join(self.profile, folder)), [], folder)
        registry_after = registry_snapshot()
        self.assertEqual(registry_before - registry_after, set(), "no registry value was removed")
        self.assertLessEqual(registry_after - registry_before,
                             {(f"[{key}]", None) for key in SHARED_KEYS},
                             "no registry key or value is left")


class InstallerTest(InstallerCase):
    """One user's silent installs, one over the other, before and while the installed toy runs,
    and the silent uninstall while it runs."""

    def test_installs_upgrades_and_uninstalls_without_a_trace(self):
        files_before, registry_before = profile_snapshot(self.profile), registry_snapshot()

        for arguments, starts_with_windows in START_WITH_WINDOWS_CASES:
            with self.subTest(arguments=arguments):
                wine(package(SETUP), "/S", *arguments)
                self.assert_installed()
                self.assertEqual(registry_values(RUN_KEY).get(PRODUCT),
                                 f'"{self.exe}"' if starts_with_windows else None)

        self.assert_upgrades_while_running(self.probe, registry_values(RUN_KEY)[PRODUCT])
        self.assert_asks_before_closing(self.probe)
        self.assertIsNotNone(registry_values(SETTINGS_KEY), "the closed toy kept its score")
        self.assert_uninstalls_while_running(self.probe)
        self.assertIsNone(registry_values(SETTINGS_KEY), "the uninstall forgets it")
        self.assert_nothing_left(files_before, registry_before)

    def assert_upgrades_while_running(self, probe, run_value):
        """A silent install over a running toy: one that hangs is not closed, and the install
        gives up; one that answers is closed through its orderly exit, and its new exe and the
        choice to start with Windows are in place."""
        toy = self.start_installed(probe)
        with stopped(prefix_processes(INSTALLED_TOY)):
            started = time.monotonic()
            self.assertEqual(run_wine("wine", package(SETUP), "/S")[0], STILL_RUNNING)
            self.assertGreaterEqual(time.monotonic() - started, CLOSE_TIMEOUT)
        # Woken, it reads the close it was sent.
        self.assertEqual(toy.exit_code(EXIT_TIMEOUT), 0)

        self.make_installed_older()
        toy = self.start_installed(probe)
        self.assertEqual(run_wine("wine", package(SETUP), "/S")[0], 0)
        self.assertEqual(toy.exit_code(EXIT_TIMEOUT), 0, "the toy was closed through its exit")
        self.assert_installed()
        self.assertEqual(registry_values(RUN_KEY).get(PRODUCT), run_value)

    def assert_asks_before_closing(self, probe):
        """Run by hand while the toy runs, the installer asks first. Told no, it gives up and the
        toy plays on; told yes, it closes the toy and goes on to its pages."""
        toy = self.start_installed(probe)
        desktop = Desktop()
        declined = self.start_by_hand()
        self.answer(probe, desktop, "Escape", question=True)
        self.assertEqual(declined.wait(PROMPT_TIMEOUT), DECLINED)
        self.assertTrue(toy.running(), "the toy plays on")

        accepted = self.start_by_hand()
        self.answer(probe, desktop, "Return", question=True)
        self.assertEqual(toy.exit_code(EXIT_TIMEOUT), 0, "the toy was closed through its exit")
        # Its first page, the licence, where the user leaves setup.
        self.answer(probe, desktop, "Escape")
        accepted.wait(PROMPT_TIMEOUT)

    def assert_uninstalls_while_running(self, probe):
        toy = self.start_installed(probe)
        self.uninstall()
        self.assertEqual(toy.exit_code(EXIT_TIMEOUT), 0, "the toy was closed through its exit")


class AtTheSplashTest(InstallerCase):
    """The toy showing its splash, as it does at every sign-in when it starts with Windows: the
    installer and the uninstaller close it there, and replace or remove it."""

    def test_a_silent_upgrade_closes_the_toy_at_its_splash_and_replaces_it(self):
        wine(package(SETUP), "/S", "/STARTWITHWINDOWS")
        self.make_installed_older()
        toy = self.start_at_splash()
        self.assertEqual(run_wine("wine", package(SETUP), "/S")[0], 0)
        self.assertEqual(toy.exit_code(EXIT_TIMEOUT), 0, "the toy was closed at its splash")
        self.assert_installed()
        self.uninstall()

    def test_an_upgrade_by_hand_asks_and_closes_the_toy_at_its_splash(self):
        wine(package(SETUP), "/S")
        desktop = Desktop()
        toy = self.start_at_splash()
        declined = self.start_by_hand()
        self.answer(self.probe, desktop, "Escape", question=True)
        self.assertEqual(declined.wait(PROMPT_TIMEOUT), DECLINED)
        self.assertIsNotNone(toy.splash_rect(), "told no, it leaves the splash up")

        self.make_installed_older()
        accepted = self.start_by_hand()
        self.answer(self.probe, desktop, "Return", question=True)
        self.assertEqual(toy.exit_code(EXIT_TIMEOUT), 0, "the toy was closed at its splash")
        # Its pages: the licence agreed to, the components and the folder as they are; then the
        # last page, which starts the new toy.
        for _ in range(3):
            time.sleep(PAGE_WAIT)
            self.answer(self.probe, desktop, "Return")
        time.sleep(PAGE_WAIT)
        self.answer(self.probe, desktop, "Return")
        self.assertEqual(accepted.wait(PROMPT_TIMEOUT), 0)
        self.assertFalse(self.installed_is_older(), "the toy was replaced")
        self.assert_installed()
        started = wait_until(lambda: prefix_processes(INSTALLED_TOY), PROMPT_TIMEOUT)
        self.assertTrue(started, "the last page started the new toy")
        # Which, at its splash, the uninstaller closes in turn.
        self.uninstall()
        self.assertTrue(wait_until(lambda: not prefix_processes(INSTALLED_TOY), EXIT_TIMEOUT))

    def test_a_silent_uninstall_at_the_splash_removes_everything(self):
        files_before, registry_before = profile_snapshot(self.profile), registry_snapshot()
        wine(package(SETUP), "/S", "/STARTWITHWINDOWS")
        toy = self.start_at_splash()
        self.uninstall()
        self.assertEqual(toy.exit_code(EXIT_TIMEOUT), 0, "the toy was closed at its splash")
        self.assert_nothing_left(files_before, registry_before)

    def test_an_uninstall_by_hand_at_the_splash_removes_everything(self):
        files_before, registry_before = profile_snapshot(self.profile), registry_snapshot()
        wine(package(SETUP), "/S")
        desktop = Desktop()
        toy = self.start_at_splash()
        self.start_by_hand(self.uninstaller)
        self.answer(self.probe, desktop, "Return", UNINSTALL_TITLE, question=True)
        self.assertEqual(toy.exit_code(EXIT_TIMEOUT), 0, "the toy was closed at its splash")
        # Its confirmation page, then the last, once the files are gone.
        time.sleep(PAGE_WAIT)
        self.answer(self.probe, desktop, "Return", UNINSTALL_TITLE)
        time.sleep(PAGE_WAIT)
        self.answer(self.probe, desktop, "Return", UNINSTALL_TITLE)
        self.wait_for_uninstaller()
        self.assert_nothing_left(files_before, registry_before)


class FileInUseTest(InstallerCase):
    """The toy's file held open by something else than a toy that can be closed: neither the
    installer nor the uninstaller can change it, and neither says it succeeded."""

    def test_neither_an_upgrade_nor_an_uninstall_succeeds_while_the_toy_is_held(self):
        files_before, registry_before = profile_snapshot(self.profile), registry_snapshot()
        wine(package(SETUP), "/S")
        self.make_installed_older()
        self.assertTrue(self.probe.ask("hold", self.exe)["held"])
        started = time.monotonic()
        self.assertEqual(run_wine("wine", package(SETUP), "/S")[0], FILE_IN_USE)
        self.assertGreaterEqual(time.monotonic() - started, FILE_TIMEOUT, "it waited first")
        self.assertTrue(self.installed_is_older(), "the old toy is still there, unchanged")

        # The uninstaller removes nothing while it cannot remove the toy: it stays, and so does
        # its entry, to be run again.
        self.uninstall()
        self.assertTrue(self.installed_is_older())
        self.assertIn("Uninstall.exe", os.listdir(unix_path(self.install_dir)))
        self.assertIsNotNone(registry_values(UNINSTALL_KEY))
        self.assertTrue(os.path.exists(self.shortcut))

        self.probe.ask("release")
        self.assertEqual(run_wine("wine", package(SETUP), "/S")[0], 0)
        self.assert_installed()
        self.uninstall()
        self.assert_nothing_left(files_before, registry_before)


class OneInstallTest(InstallerCase):
    """One install per user: an install into another folder moves it there."""

    def tearDown(self):
        self.use_folder(self.default_dir)

    def test_an_install_into_another_folder_removes_the_earlier_copy(self):
        files_before, registry_before = profile_snapshot(self.profile), registry_snapshot()
        wine(package(SETUP), "/S", "/STARTWITHWINDOWS")
        toy = self.start_installed()
        # As typed in a command prompt: /D= takes the rest of the line, spaces and all, unquoted.
        setup = run_wine("winepath", "-w", package(SETUP))[1].strip()
        wine("cmd", "/c", f"{setup} /S /D={OTHER_FOLDER}")
        self.assertEqual(toy.exit_code(EXIT_TIMEOUT), 0, "the toy was closed first")
        self.assertFalse(os.path.exists(unix_path(self.default_dir)), "the earlier copy is gone")
        self.use_folder(OTHER_FOLDER)
        self.assert_installed()
        self.assertEqual(registry_values(RUN_KEY).get(PRODUCT), f'"{self.exe}"',
                         "it still starts with Windows, from its new folder")

        # Installed again, it goes where it is installed.
        wine(package(SETUP), "/S")
        self.assert_installed()
        self.assertFalse(os.path.exists(unix_path(self.default_dir)))
        self.uninstall()
        self.assertFalse(os.path.exists(unix_path(OTHER_FOLDER)))
        self.assert_nothing_left(files_before, registry_before)


if __name__ == "__main__":
    unittest.main()
