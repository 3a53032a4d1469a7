"""One running copy of kestrow.exe, seen and played as a person does: through the probe for what
the system knows of its windows, through real X input for the mouse and keys, and through
screenshots for what the screen shows."""

import glob
import os
import time

APP = "Kestrow Basketball"
BACKBOARD = "backboard"
SCOREBOARD = "bballscoreb"
BALL = "basketball"
NET = "bballnet"
TOY_CLASSES = [APP, BACKBOARD, SCOREBOARD, BALL, NET]  # the owner chain, from its root
SPRITES = TOY_CLASSES[1:]  # the windows that show something; the application window has no size

NET_OFFSET = (50, 102)  # net's top-left from the backboard's
SCOREBOARD_OFFSET = (69, -40)
BALL_SIZE = 50
BALL_HALF = BALL_SIZE // 2
# Where the scoreboard draws its two digits, in its own pixels.
TENS_BOX = (12, 6, 24, 30)
UNITS_BOX = (24, 6, 40, 30)

# The backboard's menu, top to bottom.
SOUND_ITEM, ALWAYS_ON_TOP_ITEM, RESET_SCORE_ITEM, EXIT_ITEM = range(4)
MENU_ITEMS = 4
MENU_BORDER = 4  # pixels of the menu's frame, left of its entries

# A throw that the shot assist takes into the basket: the ball's top-left corner as it leaves the
# hand, from the backboard's top-left, and the last stretch of the drag, up and to the left
# towards the hoop.
SCORING_LAUNCH = (360, 430)
SCORING_STEP = (-24, -60)
# Dropped with no speed from here, the ball falls onto the left half of the rim.
LEFT_RIM_DROP = (120, 60)
FAR_FROM_HOOP = (650, 300)
BASKET_LEFT = 67  # where a basket puts the ball's left edge, from the backboard's
CONTACT_TRAVEL = 30  # pixels a ball falling onto the floor may cover between two pictures of it

# Waits for what should come: generous, since a machine busy with other builds and Wine runs
# answers slowly; a wait that passes ends as soon as its condition holds.
START_TIMEOUT = 60.0  # seconds; Wine starts a program slowly the first time
EXIT_TIMEOUT = 10.0
SPLASH_CLICKS = 3
SPLASH_CLICK_WAIT = 5.0  # seconds for the splash to go after a click
REST_TIMEOUT = 30.0
REACTION_TIMEOUT = 10.0  # seconds for the toy to show what it was asked to: a grab, a drag, a menu
CATCH_NUDGES = 3  # moves of the pointer a pixel and back, for a held ball to come under it
NUDGE_WAIT = 0.2  # seconds for the X server to catch up with a window Wine has moved
POLL = 0.02


class InvalidCase(Exception):
    """The attempt did not give the case the journey judges, for a reason outside the toy (on a
    busy machine: a look, a click or the recording came too late); says which."""


def wait_until(condition, timeout, interval=POLL):
    """Polls condition until it gives something true or timeout seconds pass; returns its last
    value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(interval)


def centre(rect):
    return ((rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2)


def offset(rect, origin):
    return (rect[0] - origin[0], rect[1] - origin[1])


class Toy:
    def __init__(self, probe, desktop, program, pid):
        self.probe = probe
        self.desktop = desktop
        self.program = program
        self.pid = pid

    @classmethod
    def start(cls, probe, desktop, without=None, kept=False):
        """Starts a copy: the real one, or one without the resource without = ("bitmap", id).
        It starts with nothing remembered, as on its user's first run, unless kept: then with
        whatever the copies before it remembered."""
        if kept:
            answer = probe.ask("start-kept")
        elif without is None:
            answer = probe.ask("start")
        else:
            answer = probe.ask("start-without", *without)
        return cls(probe, desktop, answer["program"], answer["pid"])

    # What the system knows.

    def windows(self):
        """The toy's top-level windows by class, from the top of the stacking order down."""
        listed = self.probe.ask("windows", self.program)["windows"]
        return [w for w in listed if w["class"] in TOY_CLASSES]

    def window(self, name):
        for found in self.windows():
            if found["class"] == name:
                return found
        return None

    def rect(self, name):
        found = self.window(name)
        return found["rect"] if found else None

    def stacking(self):
        """The toy's shown windows and the probe's window in front, from the top of the stacking
        down: (class, topmost) pairs, the probe's window as "front"."""
        listed = self.probe.ask("stacking", self.program)["windows"]
        return [("front" if w["probe"] else w["class"], w["topmost"]) for w in listed]

    def end_session(self):
        """Does what the system does when the user signs out: every window of the toy is asked
        whether the session may end, then told that it ends; whether the toy let it."""
        return self.probe.ask("endsession", self.program)["allowed"]

    def region(self, name):
        return self.probe.ask("region", self.program, name)["rects"]

    def point_inside(self, name):
        """A screen point where the window takes the pointer: the middle of the ball, or of the
        largest rectangle of another window's shape."""
        rect = self.rect(name)
        if name == BALL:
            return centre(rect)
        largest = max(self.region(name), key=lambda r: (r[2] - r[0]) * (r[3] - r[1]))
        x, y = centre(largest)
        return rect[0] + x, rect[1] + y

    def splash_rect(self):
        return self.probe.ask("splash", self.program)["rect"]

    def exit_code(self, timeout=EXIT_TIMEOUT):
        """The exit code once the program has ended, or None if it still runs after timeout."""
        answer = self.probe.ask("exit", self.program, int(timeout * 1000))
        return answer["code"] if answer["exited"] else None

    def running(self):
        return not self.probe.ask("exit", self.program, 0)["exited"]

    def responsive(self, timeout=5.0):
        return self.probe.ask("responsive", self.program, int(timeout * 1000))["responsive"]

    def gauge(self):
        return self.probe.ask("gauge", self.program)

    def end(self):
        self.probe.ask("end", self.program)

    def run_queue_wait(self):
        """Seconds that the threads of the toy's process have spent so far ready to run but
        waiting for a processor: a busy machine's doing, never the toy's. Read from Linux's
        schedstat of the Wine process that runs kestrow.exe in this prefix (the test runs one
        toy there at a time)."""
        waited = 0
        for process in _toy_processes():
            for task in glob.glob(f"/proc/{process}/task/*/schedstat"):
                try:
                    with open(task) as stat:
                        waited += int(stat.read().split()[1])
                except (OSError, IndexError, ValueError):
                    pass  # the thread ended meanwhile
        return waited / 1e9

    # Start-up.

    def wait_for_splash(self, timeout=START_TIMEOUT):
        return wait_until(self.splash_rect, timeout)

    def dismiss_splash(self):
        """Clicks the middle of the splash, as its picture asks, and again, as a person would, if
        the first click came before the splash took the mouse; False if no splash came or it
        stayed."""
        splash = self.wait_for_splash()
        if splash is None:
            return False
        for _ in range(SPLASH_CLICKS):
            self.desktop.click(*centre(splash))
            if wait_until(lambda: self.splash_rect() is None, SPLASH_CLICK_WAIT):
                return True
        return False

    def shown(self):
        """True when all five windows of the toy are shown."""
        visible = [w["class"] for w in self.windows() if w["visible"]]
        return sorted(visible) == sorted(TOY_CLASSES)

    def wait_for_toy(self, timeout=START_TIMEOUT):
        return wait_until(self.shown, timeout)

    # The taskbar button.

    def click_taskbar_button(self):
        """Does what a click on the toy's taskbar button does: "minimise" when the toy was in
        front, "restore" when it was minimised."""
        return self.probe.ask("taskbar", self.program)["done"]

    def minimised(self):
        """True when the application window is minimised and none of the four sprites shows."""
        windows = {w["class"]: w for w in self.windows()}
        return (windows[APP]["iconic"] and
                not any(windows[name]["visible"] for name in SPRITES))

    def restored(self):
        """True when the application window is not minimised and all five windows are shown."""
        return self.shown() and not self.window(APP)["iconic"]

    def start_playing(self):
        """Dismisses the splash and waits for the toy and for the ball to come to rest."""
        if not self.dismiss_splash():
            raise AssertionError("no splash, or it stayed")
        if not self.wait_for_toy():
            raise AssertionError("the toy did not come up after the splash")
        return self.wait_for_rest()

    # The ball.

    def ball(self):
        return self.rect(BALL)

    def wait_for_rest(self, timeout=REST_TIMEOUT, still=1.0):
        """Waits until the ball has not moved for still seconds; its rectangle then, or None."""
        deadline = time.monotonic() + timeout
        last, since = self.ball(), time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.05)
            now = self.ball()
            if now != last:
                last, since = now, time.monotonic()
            elif time.monotonic() - since >= still:
                return now
        return None

    def watch_to_rest(self, timeout=REST_TIMEOUT, still=1.0):
        """Ends a watch of the ball (begun as it was let go) once it has not moved for still
        seconds: every place it stood, as watched()."""
        self.wait_for_rest(timeout, still)
        return self.watched()

    def watch(self):
        """Starts looking at the ball window every millisecond, from outside; watch_began is then
        the monotonic time that the watch's times count from, to within the probe's answer."""
        self.probe.ask("watch", self.program, BALL)
        self.watch_began = time.monotonic()

    def watch_new(self, name=BALL):
        """Starts looking every millisecond, from outside, for the window, which is not made yet,
        and at it once it is; watch_began as for watch."""
        self.probe.ask("watch-new", self.program, name)
        self.watch_began = time.monotonic()

    def watched(self):
        """Ends the watch: every place the ball stood, as (seconds since the watch began, x, y),
        the first where it stood then."""
        return self.watch_report().places

    def on_the_clock(self, places):
        """Watched places with their times on the test's monotonic clock, at most the probe's
        answer later than they were seen."""
        return [(self.watch_began + at, x, y) for at, x, y in places]

    def watch_report(self):
        """Ends the watch: all that it saw (WatchReport)."""
        return WatchReport(self.probe.ask("watched"))

    def went_through_net(self, path):
        """Whether the traced ball passed through the net window, falling."""
        net = self.rect(NET)
        inside = [y for _, x, y in path if net[0] <= x and x + BALL_SIZE <= net[2]
                  and net[1] <= y + BALL_HALF <= net[3]]
        return len(inside) >= 2 and inside[-1] > inside[0]

    def net_passage(self, path):
        """Whether the watched ball passed through the net, falling, as went_through_net tells;
        None when the path cannot tell: the ball's middle came down past the net's top within its
        span, but between two places too far apart to be seen inside twice (a busy machine left
        the toy, or the watch, too few moves)."""
        if self.went_through_net(path):
            return True
        net = self.rect(NET)
        for (_, x0, y0), (_, x1, y1) in zip(path, path[1:]):
            within = any(net[0] <= x and x + BALL_SIZE <= net[2] for x in (x0, x1))
            if within and y0 + BALL_HALF < net[1] <= y1 + BALL_HALF:
                return None
        return False

    def grab_ball(self):
        """Presses on the middle of the ball where it is now; True if the ball is then held,
        centred under the pointer."""
        x, y = centre(self.ball())
        self.desktop.move(x, y)
        self.desktop.press()
        return wait_until(lambda: centre(self.ball()) == (x, y), REACTION_TIMEOUT)

    def carry(self, corners, pause=0.03):
        """Drags the held ball so that its top-left corner passes through the points."""
        self.desktop.glide([(x + BALL_HALF, y + BALL_HALF) for x, y in corners], pause)

    def drop_from(self, x, y, watch=False):
        """Carries the ball to (x, y), lets it settle a pixel lower and lets go without a throw:
        the last stretch of the drag is too short to give it speed. With watch, a watch of the
        ball begins as it is let go."""
        if not self.grab_ball():
            raise AssertionError("the ball could not be grabbed")
        here = self.ball()
        self.carry(_path((here[0], here[1]), (x, y - 1)) + [(x, y)], pause=0.04)
        time.sleep(0.1)
        self.let_go(watch)

    def throw(self, launch, step, watch=False):
        """Carries the ball to launch - 2 steps and throws it through launch with a last stretch
        of step pixels, as a flick of the wrist. With watch, a watch of the ball begins as it is
        let go."""
        if not self.grab_ball():
            raise AssertionError("the ball could not be grabbed")
        here = self.ball()
        back = (launch[0] - 2 * step[0], launch[1] - 2 * step[1])
        self.carry(_path((here[0], here[1]), back), pause=0.03)
        time.sleep(0.15)
        self.carry([(back[0] + step[0], back[1] + step[1]), launch], pause=0.03)
        self.let_go(watch)

    def let_go(self, watch):
        if watch:
            self.watch()
        self.desktop.release()

    def catch_ball(self):
        """Presses on the middle of the flying ball where it is seen, watching it from outside;
        True if it is then held, centred under the pointer. Raises InvalidCase, with the button
        let go, when the ball was not held and was not under the pointer all the while the press
        was being made: it may have flown on before a busy machine made the press."""
        before = time.monotonic()
        self.watch()
        after = time.monotonic()
        point = centre(self.ball())
        self.desktop.move(*point)
        pressing = time.monotonic()
        self.desktop.press()
        pressed = time.monotonic()
        held = self.held_under(point)
        # The watch began between before and after; the press reached the X server between
        # pressing and pressed, and found there whatever window was under the pointer then.
        places = _places_between(self.watched(), pressing - after, pressed - before)
        away = [(x, y) for x, y in places
                if _distance((x + BALL_HALF, y + BALL_HALF), point) > BALL_HALF]
        if not held and away:
            self.desktop.release()
            raise InvalidCase(f"the ball may have flown on from under the press at {point} "
                              f"before it came: {places}")
        return held

    def held_under(self, point):
        """Whether the pressed ball is held centred under the pointer at point. A window that Wine
        has just moved may not have moved in the X server yet: a press or a move then reaches the
        toy at the client point of the window's old place, and the held ball stands a pixel or
        two off the pointer until the next move. So the pointer is moved a pixel and back, as a
        user's drag moves it, once the server has had a moment to catch up."""
        for _ in range(CATCH_NUDGES):
            if wait_until(lambda: centre(self.ball()) == point, NUDGE_WAIT):
                return True
            self.desktop.move(point[0] + 1, point[1])
            time.sleep(NUDGE_WAIT)
            self.desktop.move(*point)
        return wait_until(lambda: centre(self.ball()) == point, REACTION_TIMEOUT)

    # The backboard.

    def drag_backboard(self, dx, dy, grip=(93, 60)):
        """Presses on the backboard at grip (its own pixels) and drags it by (dx, dy)."""
        board = self.rect(BACKBOARD)
        start = (board[0] + grip[0], board[1] + grip[1])
        self.desktop.move(*start)
        self.desktop.press()
        steps = max(abs(dx), abs(dy)) // 20 + 1
        self.desktop.glide([(start[0] + dx * k // steps, start[1] + dy * k // steps)
                            for k in range(1, steps + 1)])
        time.sleep(0.1)
        self.desktop.release()
        target = [board[0] + dx, board[1] + dy]
        return wait_until(lambda: self.rect(BACKBOARD)[:2] == target, REACTION_TIMEOUT)

    def open_menu(self, grip=(93, 60)):
        """Right-clicks the backboard at grip; the menu's rectangle once it shows."""
        board = self.rect(BACKBOARD)
        self.desktop.click(board[0] + grip[0], board[1] + grip[1], button=3)
        return wait_until(lambda: self.probe.ask("menu")["rect"], REACTION_TIMEOUT)

    def choose(self, item, items=MENU_ITEMS):
        """Opens the menu and clicks its item'th entry; True once the menu has closed."""
        self.desktop.click(*menu_entry(self.open_menu(), item, items))
        return wait_until(lambda: self.probe.ask("menu")["rect"] is None, REACTION_TIMEOUT)

    def menu_items(self, items=MENU_ITEMS):
        """Pictures of the open menu's entries, top to bottom."""
        menu = self.probe.ask("menu")["rect"]
        picture = self.desktop.screenshot(menu)
        height = picture.height / items
        return [picture.crop((0, int(height * k), picture.width, int(height * (k + 1))))
                for k in range(items)]

    def close_menu(self):
        self.desktop.key("Escape")
        return wait_until(lambda: self.probe.ask("menu")["rect"] is None, REACTION_TIMEOUT)

    def check_marks(self):
        """Whether each entry of the menu shows a mark in front of its text, judged from where
        the text of Reset Score, never checked, begins; opens the menu and closes it again."""
        self.open_menu()
        entries = self.menu_items()
        if not self.close_menu():
            raise AssertionError("the menu stayed open")
        text = _text_start(entries[RESET_SCORE_ITEM])
        return [_has_mark(entry, text) for entry in entries]

    # The scoreboard.

    def digits(self):
        """The scoreboard's two digits as the screen shows them: (tens, units) pictures."""
        board = self.rect(SCOREBOARD)
        picture = self.desktop.screenshot(board)
        return picture.crop(TENS_BOX).tobytes(), picture.crop(UNITS_BOX).tobytes()


class WatchReport:
    """What a watch saw: places, each (seconds since the watch began, x, y); late, the looks that
    came late, each (seconds, seconds since the look before); and for a window first seen hidden,
    shown: (seconds it was last seen hidden, seconds it was first seen shown, the place it was
    shown at), else None."""

    def __init__(self, answer):
        self.places = [(at / 1e6, x, y) for at, x, y in answer["places"]]
        self.late = [(at / 1e6, gap / 1e6) for at, gap in answer["late"]]
        shown = answer["shown"]
        self.shown = None if shown is None else (
            shown["lastHidden"] / 1e6, shown["at"] / 1e6, self.places[shown["place"]])

    def longest_look_gap(self, since, until):
        """The longest wait between two looks that ended from since to until seconds into the
        watch; 0 when every look came on time."""
        return max((gap for at, gap in self.late if since <= at <= until), default=0.0)


def _toy_processes():
    """The Linux process ids of kestrow.exe in the test's Wine prefix."""
    prefix = os.path.realpath(os.environ["WINEPREFIX"])
    found = []
    for folder in glob.glob("/proc/[0-9]*"):
        try:
            with open(folder + "/cmdline", "rb") as cmdline:
                if b"kestrow.exe" not in cmdline.read().lower():
                    continue
            with open(folder + "/environ", "rb") as environ:
                variables = environ.read().split(b"\0")
        except OSError:
            continue  # ended, or not ours to read
        if any(v.startswith(b"WINEPREFIX=") and os.path.realpath(v[11:].decode()) == prefix
               for v in variables):
            found.append(os.path.basename(folder))
    return found


def menu_entry(menu, item, items=MENU_ITEMS):
    """The middle of the item'th entry of the menu shown at the rectangle menu."""
    height = (menu[3] - menu[1]) / items
    return (menu[0] + menu[2]) // 2, int(menu[1] + height * (item + 0.5))


def scoring_launch(board):
    return (board[0] + SCORING_LAUNCH[0], board[1] + SCORING_LAUNCH[1])


def drop_over_net(board):
    """Where to hold the ball so that it drops straight into the net."""
    return (board[0] + BASKET_LEFT, board[1] + 10 - BALL_SIZE)


def floor_contacts(samples, floor_top, lift=10, near=CONTACT_TRAVEL):
    """When the traced ball came down onto the floor (its top-left y at floor_top) from at least
    lift pixels above it: its first place on the floor, or the lowest place it fell to before it
    rose again, which a fast ball shows up to near pixels above the floor. The smallest hops,
    which the flight lets settle without a bounce, do not count."""
    contacts = []
    high = falling = False
    last = None
    for moment, _, y in samples:
        if last is not None:
            turned = falling and y < last[1] and last[1] >= floor_top - near
            if high and (y == floor_top or turned):
                contacts.append(last[0] if turned else moment)
                high = False
            falling = y > last[1] or (y == last[1] and falling)
        if y <= floor_top - lift:
            high = True
        last = (moment, y)
    return contacts


def _text_start(entry):
    """The first column inside the menu's frame where an entry's picture differs from its
    background."""
    background = entry.getpixel((MENU_BORDER, entry.height // 2))
    for x in range(MENU_BORDER, entry.width):
        if any(entry.getpixel((x, y)) != background for y in _middle_rows(entry)):
            return x
    return entry.width


def _has_mark(entry, text):
    """Whether anything is drawn in the entry's margin, clear of its text (whose first letter
    may stand a pixel further left than another's)."""
    background = entry.getpixel((MENU_BORDER, entry.height // 2))
    return any(entry.getpixel((x, y)) != background
               for x in range(MENU_BORDER, text - 2) for y in _middle_rows(entry))


def _middle_rows(entry):
    """The rows of an entry's text, clear of the menu's frame above the first entry."""
    return range(entry.height // 2 - 4, entry.height // 2 + 5)


def _places_between(places, since, until):
    """The places a watched window held from since to until seconds into the watch: the one it
    stood at since, and those it moved to until until."""
    earlier = [(x, y) for at, x, y in places if at <= since]
    return earlier[-1:] + [(x, y) for at, x, y in places if since < at <= until]


def _distance(a, b):
    return ((a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2) ** 0.5


def _path(start, end, step=25):
    """Points from start to end, about step pixels apart, end included."""
    count = max(abs(end[0] - start[0]), abs(end[1] - start[1])) // step + 1
    return [(start[0] + (end[0] - start[0]) * k // count,
             start[1] + (end[1] - start[1]) * k // count) for k in range(1, count + 1)]
