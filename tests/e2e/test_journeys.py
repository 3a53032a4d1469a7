"""The journeys a person makes with the toy: the real kestrow.exe on Wine's virtual desktop, driven
with real X pointer and key events, checked by what the system and the screen show."""

import time
import unittest

from cursor import CursorReader, drawn_hand
from recording import BASKET_SOUNDS, Recording, Watch
from score import ScoreReader
from session import InvalidCase, ToyTestCase
from toy import (APP, BACKBOARD, BALL, BALL_SIZE, BASKET_LEFT, EXIT_ITEM, FAR_FROM_HOOP,
                 LEFT_RIM_DROP, NET, NET_OFFSET, REACTION_TIMEOUT, RESET_SCORE_ITEM, SCOREBOARD,
                 SCOREBOARD_OFFSET, SCORING_STEP, SOUND_ITEM, SPRITES, TOY_CLASSES, drop_over_net,
                 floor_contacts, offset, scoring_launch, wait_until)

# The left rim's span and the hoop's top, from the backboard's top-left.
LEFT_RIM = (10, 93)
HOOP_TOP = 102
STEP_TRAVEL = 30  # pixels a falling or rising ball may cover between two looks at it
GUARD_SECONDS = 3.3  # after a basket sound starts, every effect is dropped for this long
TIMING_SLACK = 0.25  # seconds; how far apart a bounce and its sound in the recording may be
PLAY_LATENCY = 1.0  # seconds; the most that Wine takes to start a sound on a new device
SHOW_TIMEOUT = 10.0  # seconds for windows to hide or show after the taskbar button or a copy
FREE_DESKTOP = (900, 100)  # a point of the desktop clear of the toy's windows
HAND_HOT_SPOT = (10, 5)  # the pointing hand's fingertip
CURSOR_TIMEOUT = 5.0  # seconds for the pointer to take a window's cursor
CURSOR_SETTLE = 0.5  # seconds after which the pointer surely shows the cursor of where it is
HARD_THROW = ((300, 550), (90, -80))  # launch and last stretch of a throw away from the hoop
MIN_PLACES_PER_SECOND = 50  # in flight, on the 60 Hz display
SMOOTH_GAP = 0.025  # seconds; 19 of 20 gaps between two places are shorter
SMOOTH_SHARE = 0.95
# The share of the flight that the toy may spend waiting for a processor that others hold: beyond
# it, the machine, not the toy, set the pace.
STARVED_SHARE = 0.05
SMOOTH_ATTEMPTS = 5  # a loaded machine starves a flight more often than it spoils another case
QUIET_SECONDS = 1.0
SHOWN_LOOK = 0.05  # seconds; the longest wait for a look that tells where a window was shown


class StartJourney(ToyTestCase):
    def test_splash_then_five_windows_and_the_ball_comes_to_rest_on_the_floor(self):
        self.attempt(self.start_and_see_the_ball_shown,
                     f"the ball's window seen within {SHOWN_LOOK} s of being shown")

    def start_and_see_the_ball_shown(self):
        toy = self.start_toy()
        splash = toy.wait_for_splash()
        self.assertIsNotNone(splash, "the splash shows")
        width, height = splash[2] - splash[0], splash[3] - splash[1]
        screen = self.screen_size()
        self.assertEqual(splash[:2], [screen[0] // 2 - width // 2, screen[1] // 2 - height // 2])
        self.assertEqual(toy.windows(), [], "no window of the toy before the splash is dismissed")

        toy.watch_new(BALL)
        self.assertTrue(toy.dismiss_splash(), "a click dismisses the splash")
        self.assertTrue(toy.wait_for_toy())
        first = self.where_the_ball_was_shown(toy.watch_report())
        windows = toy.windows()
        self.assertEqual([w["class"] for w in windows], [NET, BALL, SCOREBOARD, BACKBOARD, APP],
                         "stacked from the top: net, ball, scoreboard, backboard")
        owners = {w["class"]: w["owner"] for w in windows}
        self.assertEqual([owners[name] for name in TOY_CLASSES], [""] + TOY_CLASSES[:-1])
        self.assertEqual([w["class"] for w in windows if w["taskbar"]], [APP],
                         "one taskbar button")

        self.assertLess(first[0] + first[1], 200, "the ball starts near the top-left corner")
        rest = toy.wait_for_rest()
        area = self.work_area()
        self.assertEqual(rest[3], area[3], "the ball rests on the floor of the work area")
        self.assertGreater(rest[0], first[0], "it flew to the right")
        self.assertLessEqual(rest[2], area[2])
        for name in (BACKBOARD, SCOREBOARD, BALL, NET):
            self.assertIsNotNone(toy.region(name), name + " is shaped")

    def where_the_ball_was_shown(self, report):
        """The ball's top-left corner as its window was first seen shown. The ball flies from the
        moment it is shown; a watch that could not look then (a busy machine) saw it too late to
        tell where it started."""
        self.assertIsNotNone(report.shown, f"the ball's window was shown: {report.places[:5]}")
        hidden, shown, (_, x, y) = report.shown
        if shown - hidden > SHOWN_LOOK:
            raise InvalidCase(f"the watch first saw the ball shown at ({x}, {y}), "
                              f"{shown - hidden:.3f} s after it last saw it not shown")
        return x, y


class BasketJourney(ToyTestCase):
    def test_a_throw_and_a_drop_into_the_net_score_two_each(self):
        toy = self.play()
        reader = ScoreReader()
        self.assertEqual(reader.check(0, toy.digits()), [])

        toy.throw(scoring_launch(toy.rect(BACKBOARD)), SCORING_STEP, watch=True)
        self.assert_basket(toy, reader, 2)

        toy.drop_from(*drop_over_net(toy.rect(BACKBOARD)), watch=True)
        self.assert_basket(toy, reader, 4)

    def assert_basket(self, toy, reader, score):
        board = toy.rect(BACKBOARD)
        path = toy.watch_to_rest()
        self.assertTrue(toy.went_through_net(path),
                        f"the ball drops through the net {toy.rect(NET)}: {path[::4]}")
        rest = toy.ball()
        self.assertEqual(rest[0], board[0] + BASKET_LEFT, "it falls straight from the hoop")
        self.assertEqual(rest[3], self.work_area()[3])
        self.assertEqual(reader.check(score, toy.digits()), [], f"the scoreboard shows {score}")


class MissAndRimJourney(ToyTestCase):
    def test_a_miss_and_a_rim_hit_leave_the_score_alone(self):
        self.attempt(self.miss_and_hit_the_rim, "the press that catches the rebound came while "
                     "the ball was under the pointer all the while")

    def miss_and_hit_the_rim(self):
        toy = self.play()
        reader = ScoreReader()
        reader.check(0, toy.digits())

        # Thrown up and away from the hoop.
        toy.throw((600, 450), (6, -12))
        self.assertIsNotNone(toy.wait_for_rest())
        self.assertEqual(reader.check(0, toy.digits()), [], "a miss scores nothing")

        board = toy.rect(BACKBOARD)
        recording = Recording()
        since = recording.mark()
        toy.drop_from(*LEFT_RIM_DROP)
        bounce = self.catch_rebound(toy, board)
        self.assertTrue(toy.catch_ball(), "the rebound is caught")
        # The rebound can be caught before the sound of the hit reaches the recording.
        def heard():
            return [name for _, name in recording.sounds(since)]
        self.assertTrue(wait_until(lambda: "rim" in heard(), PLAY_LATENCY),
                        f"the rim is heard: {heard()}")
        toy.carry([FAR_FROM_HOOP])
        time.sleep(0.1)
        self.desktop.release()
        self.assertIsNotNone(toy.wait_for_rest())
        self.assertEqual(reader.check(0, toy.digits()), [], f"a rim hit at {bounce} scores nothing")

    def catch_rebound(self, toy, board):
        """Follows the dropped ball until it rises again off the rim; where it turned."""
        deadline = time.monotonic() + 5.0
        previous = toy.ball()
        while time.monotonic() < deadline:
            now = toy.ball()
            if now[1] < previous[1]:
                self.assertGreaterEqual(previous[3], board[1] + HOOP_TOP - STEP_TRAVEL,
                                        "it turned at the rim")
                self.assertTrue(board[0] + LEFT_RIM[0] <= previous[0] and
                                previous[2] <= board[0] + LEFT_RIM[1], "over the left rim")
                self.wait_for_the_top(toy, now, deadline)
                return previous
            previous = now
        self.fail("the ball never bounced off the rim")

    def wait_for_the_top(self, toy, rising, deadline):
        """Follows the rising ball to the top of its rebound, where it moves slowest and a press
        on it is surest to find it."""
        while time.monotonic() < deadline:
            now = toy.ball()
            if now[1] >= rising[1]:
                return
            rising = now


class BackboardDragJourney(ToyTestCase):
    def test_the_hoop_moves_as_one_and_the_ball_stays(self):
        toy = self.play()
        ball = toy.ball()
        board = toy.rect(BACKBOARD)
        face = self.board_face(toy, board)
        for dx, dy in ((400, 150), (-300, -120)):
            with self.subTest(by=(dx, dy)):
                self.assertTrue(toy.drag_backboard(dx, dy))
                board = toy.rect(BACKBOARD)
                self.assertEqual(offset(toy.rect(NET), board), NET_OFFSET)
                self.assertEqual(offset(toy.rect(SCOREBOARD), board), SCOREBOARD_OFFSET)
                self.assertEqual(toy.rect(APP)[:2], board[:2])
                self.assertEqual(toy.ball(), ball, "the ball stays where it was")
                self.assertEqual(self.board_face(toy, board), face, "the board is drawn there")

    def test_a_drag_that_loses_the_mouse_to_the_menu_ends_there(self):
        toy = self.play()
        board = toy.rect(BACKBOARD)
        grip = (board[0] + 93, board[1] + 60)
        self.desktop.move(*grip)
        self.desktop.press()
        self.desktop.glide([(grip[0] + 10, grip[1] + 5), (grip[0] + 20, grip[1] + 10)])
        dragged = [board[0] + 20, board[1] + 10]
        self.assertTrue(wait_until(lambda: toy.rect(BACKBOARD)[:2] == dragged, REACTION_TIMEOUT))
        # A right press in the middle of the drag opens the menu, which takes the mouse.
        self.desktop.press(button=3)
        self.assertTrue(wait_until(lambda: self.probe.ask("menu")["rect"], REACTION_TIMEOUT),
                        "the menu opens")
        self.assertTrue(toy.close_menu())
        self.desktop.release(button=3)
        # The left button comes up away from the toy; then the pointer passes over the board.
        self.desktop.glide([FREE_DESKTOP])
        self.desktop.release()
        self.desktop.glide([(dragged[0] + 40, dragged[1] + 30), (dragged[0] + 60, dragged[1] + 40)])
        time.sleep(0.3)
        self.assertEqual(toy.rect(BACKBOARD)[:2], dragged, "the hoop stays where the drag ended")

    def board_face(self, toy, board):
        return board_face(self.desktop, toy, board)


def board_face(desktop, toy, board):
    """The backboard's pixels above the net, where its shape lets them show."""
    height = NET_OFFSET[1]
    picture = desktop.screenshot([board[0], board[1], board[2], board[1] + height])
    inside = [(x, y) for r in toy.region(BACKBOARD) for y in range(r[1], min(r[3], height))
              for x in range(r[0], r[2])]
    return [picture.getpixel(p) for p in inside]


class MenuJourney(ToyTestCase):
    def test_reset_score_sound_and_exit(self):
        toy = self.play()
        reader = ScoreReader()
        reader.check(0, toy.digits())
        toy.drop_from(*drop_over_net(toy.rect(BACKBOARD)))
        toy.wait_for_rest()
        self.assertEqual(reader.check(2, toy.digits()), [])

        self.assertTrue(toy.choose(RESET_SCORE_ITEM))
        # The menu closes before its command has come to the scoreboard's picture.
        wait_until(lambda: not reader.check(0, toy.digits()), REACTION_TIMEOUT)
        self.assertEqual(reader.check(0, toy.digits()), [], "Reset Score shows 00")

        self.assertTrue(self.sound_checked(toy), "Sound starts checked")
        self.assertTrue(toy.choose(SOUND_ITEM))
        self.assertFalse(self.sound_checked(toy), "Sound unchecked after choosing it")
        watch = Watch(Recording())
        toy.drop_from(*drop_over_net(toy.rect(BACKBOARD)))
        toy.wait_for_rest()
        self.assertEqual(watch.stop().sounds(), [], "the basket and its bounces are silent")
        self.assertEqual(reader.check(2, toy.digits()), [], "a silent basket still scores")
        self.assertTrue(toy.choose(SOUND_ITEM))
        self.assertTrue(self.sound_checked(toy), "Sound checked again")

        self.assertTrue(toy.choose(EXIT_ITEM))
        self.assertEqual(toy.exit_code(), 0)
        self.assertEqual(toy.windows(), [])

    def sound_checked(self, toy):
        """Whether the Sound entry shows a mark in front of its text, where Reset Score, never
        checked, shows none."""
        marks = toy.check_marks()
        self.assertFalse(marks[RESET_SCORE_ITEM])
        return marks[SOUND_ITEM]


class SoundJourney(ToyTestCase):
    def test_start_up_sound_bounces_after_the_guard_and_a_basket_silences_its_bounces(self):
        recording = Recording()
        self.assertTrue(recording.available(), "the test run records what is played")
        self.attempt(lambda: self.hear_the_start_and_a_basket(recording),
                     "a floor contact before the guard, closed by each basket sound, can have "
                     "opened")

    def hear_the_start_and_a_basket(self, recording):
        watch = Watch(recording)
        toy = self.start_toy()
        self.assertIsNotNone(toy.wait_for_splash())
        self.assertTrue(wait_until(watch.first_growth, REACTION_TIMEOUT),
                        "a sound plays during the splash")
        self.assertIsNotNone(toy.splash_rect(), "while the splash is still up")
        # Watched from outside, the ball is seen at every floor contact, however fast it moves.
        toy.watch_new(BALL)
        toy.dismiss_splash()
        toy.wait_for_toy()
        flight = toy.on_the_clock(toy.watch_to_rest())
        sounds = watch.stop().sounds()
        self.assertEqual(sounds[0][1], "basket_b", f"the start-up sound first: {sounds}")
        self.assert_bounces_heard_once_the_guard_opens(sounds[0][0], sounds[1:], flight)

        time.sleep(GUARD_SECONDS)
        watch = Watch(recording)
        toy.drop_from(*drop_over_net(toy.rect(BACKBOARD)), watch=True)
        flight = toy.on_the_clock(toy.watch_to_rest())
        sounds = watch.stop().sounds()
        baskets = [name for _, name in sounds if name in BASKET_SOUNDS]
        self.assertTrue(sounds and sounds[0][1] in BASKET_SOUNDS and len(baskets) == 1,
                        f"one basket sound: {sounds}")
        self.assert_bounces_heard_once_the_guard_opens(sounds[0][0], sounds[1:], flight)

    def assert_bounces_heard_once_the_guard_opens(self, heard, sounds, flight):
        """The basket sound that closed the guard reached the recording at heard, at most
        PLAY_LATENCY after the program played it. Floor contacts before the guard can have opened
        are silent; those after it has surely opened are heard; nothing else sounds. The case
        needs a contact while the guard is surely closed: one that came later (a busy machine
        dismissed the splash late, or let the ball fall late) tells nothing of the guard."""
        self.assertEqual({name for _, name in sounds}, {"floor"}, f"bounces heard: {sounds}")
        bounces = [at for at, _ in sounds]
        contacts = floor_contacts(flight, self.work_area()[3] - BALL_SIZE)
        earliest = heard - PLAY_LATENCY + GUARD_SECONDS - TIMING_SLACK
        latest = heard + GUARD_SECONDS + TIMING_SLACK
        relative = f"bounces heard at {[round(t - heard, 2) for t in bounces]} s and contacts at " \
                   f"{[round(t - heard, 2) for t in contacts]} s after the basket sound"
        if not [t for t in contacts if t < earliest]:
            raise InvalidCase(f"no contact before {earliest - heard:.2f} s, while the guard was "
                              f"surely closed; " + relative)
        self.assertGreater(bounces[0], earliest, "no bounce heard while closed; " + relative)
        for contact in (t for t in contacts if t > latest):
            self.assertTrue(any(contact - TIMING_SLACK < t < contact + TIMING_SLACK
                                for t in bounces), "each bounce heard once open; " + relative)


class EscJourney(ToyTestCase):
    def test_esc_in_each_window_ends_the_program_with_zero(self):
        for name in TOY_CLASSES:
            with self.subTest(window=name):
                toy = self.play()
                try:
                    self.focus(toy, name)
                    self.desktop.key("Escape")
                    self.assertEqual(toy.exit_code(), 0)
                    self.assertEqual(toy.windows(), [])
                finally:
                    self.end_toys()

    def focus(self, toy, name):
        """Clicks the window where its shape takes the click; the taskbar window, which has no
        size, is brought forward by the system instead."""
        if name == APP:
            self.probe.ask("activate", toy.program, APP)
        else:
            self.desktop.click(*toy.point_inside(name))
        wait_until(lambda: self.probe.ask("foreground")["class"] == name, SHOW_TIMEOUT)


class CopiesJourney(ToyTestCase):
    def test_a_second_copy_exits_and_brings_the_first_forward(self):
        first = self.start_toy()
        first.dismiss_splash()
        self.assertTrue(first.wait_for_toy())
        self.assertTrue(self.probe.ask("cover")["covered"])

        started = time.monotonic()
        second = self.start_toy()
        self.assertEqual(second.exit_code(), 0)
        print(f"\nthe second copy ended {time.monotonic() - started:.2f} s after it started")
        self.assertTrue(first.running())
        forward = wait_until(lambda: self.probe.ask("foreground")["pid"] == first.pid,
                             SHOW_TIMEOUT)
        self.assertTrue(forward, "the first copy comes forward")
        self.assertEqual(self.probe.ask("foreground")["class"], BACKBOARD)

    def test_a_second_copy_plays_nothing(self):
        self.play()
        recording = Recording()
        since = recording.quiet_mark()
        self.assertEqual(self.start_toy().exit_code(), 0)
        time.sleep(PLAY_LATENCY)
        self.assertEqual(recording.sounds(since), [], "nothing is heard")
        self.assertEqual(recording.mark(), since, "nothing at all is played")

    def test_ten_copies_started_at_once_leave_exactly_one(self):
        copies = [self.start_toy() for _ in range(10)]
        wait_until(lambda: sum(copy.running() for copy in copies) <= 1, 20.0, 0.1)
        running = [copy for copy in copies if copy.running()]
        self.assertEqual(len(running), 1)
        for copy in copies:
            if copy is not running[0]:
                self.assertEqual(copy.exit_code(0), 0)
        self.assertTrue(running[0].dismiss_splash())
        self.assertTrue(running[0].wait_for_toy())



class CursorJourney(ToyTestCase):
    def test_the_backboard_and_the_ball_show_the_hand_and_the_others_the_arrow(self):
        reader = CursorReader()
        self.addCleanup(reader.close)
        # The system arrow, as the toy's own splash shows it.
        toy = self.start_toy()
        splash = toy.wait_for_splash()
        self.assertIsNotNone(splash)
        self.desktop.move(splash[0] + 20, splash[1] + 20)
        time.sleep(CURSOR_SETTLE)
        arrow = reader.current()
        self.assertIsNotNone(arrow, "the pointer's picture can be read")
        self.assertIsNotNone(toy.start_playing(), "the ball came to rest")
        hands = []
        # Each window in turn, from the arrow to the hand and back, so that each change shows.
        for name, hand in ((BACKBOARD, True), (SCOREBOARD, False), (BALL, True), (NET, False)):
            with self.subTest(window=name):
                self.desktop.move(*toy.point_inside(name))
                if hand:
                    shown = wait_until(lambda: reader.current().hot_spot == HAND_HOT_SPOT,
                                       CURSOR_TIMEOUT)
                    self.assertTrue(shown, f"the hand over the {name}: {reader.current()}")
                    hands.append(reader.current())
                else:
                    shown = wait_until(lambda: reader.current() == arrow, CURSOR_TIMEOUT)
                    self.assertTrue(shown, f"the arrow {arrow} over the {name}: {reader.current()}")
        self.assertNotEqual(hands[0], arrow)
        self.assertEqual(hands[0], hands[1], "the same hand over the backboard and the ball")
        self.assertEqual(hands[0], drawn_hand(100), "the 32-pixel hand, pixel for pixel")


class MinimiseJourney(ToyTestCase):
    def test_the_taskbar_button_hides_the_four_sprites_and_brings_them_back(self):
        toy = self.play()
        places = {name: toy.rect(name) for name in SPRITES}
        face = board_face(self.desktop, toy, places[BACKBOARD])
        self.assertEqual(toy.click_taskbar_button(), "minimise")
        self.assertTrue(wait_until(toy.minimised, SHOW_TIMEOUT), f"all hidden: {toy.windows()}")
        self.assertEqual(toy.click_taskbar_button(), "restore")
        self.assertTrue(wait_until(toy.restored, SHOW_TIMEOUT), f"all back: {toy.windows()}")
        self.assertEqual({name: toy.rect(name) for name in SPRITES}, places, "where they were")
        self.assertTrue(wait_until(lambda: board_face(self.desktop, toy, places[BACKBOARD]) ==
                                   face, SHOW_TIMEOUT), "the board is drawn again")

    def test_a_second_copy_restores_a_minimised_toy_and_plays_nothing(self):
        first = self.play()
        self.assertEqual(first.click_taskbar_button(), "minimise")
        self.assertTrue(wait_until(first.minimised, SHOW_TIMEOUT), f"hidden: {first.windows()}")
        recording = Recording()
        since = recording.quiet_mark()

        self.assertEqual(self.start_toy().exit_code(), 0)
        self.assertTrue(wait_until(first.restored, SHOW_TIMEOUT), f"back: {first.windows()}")
        forward = wait_until(lambda: self.probe.ask("foreground")["class"] == BACKBOARD,
                             SHOW_TIMEOUT)
        self.assertTrue(forward, "the backboard comes forward")
        time.sleep(PLAY_LATENCY)
        self.assertEqual(recording.sounds(since), [], "nothing is heard")
        self.assertEqual(recording.mark(), since, "nothing at all is played")


class SmoothFlightJourney(ToyTestCase):
    """The flying ball, looked at every millisecond from outside, moves at the display's pace."""

    def test_a_throw_flies_at_the_display_pace_and_a_basket_is_heard_in_the_net(self):
        self.attempt(self.throw_and_score, f"the watch looked at the flying ball at least every "
                     f"{SMOOTH_GAP * 1000:.0f} ms, and the toy waited for a processor no more "
                     f"than {STARVED_SHARE:.0%} of its flight", SMOOTH_ATTEMPTS)

    def throw_and_score(self):
        toy = self.play()
        waited = toy.run_queue_wait()
        toy.throw(*HARD_THROW)
        toy.watch()
        rest = toy.wait_for_rest()
        report = toy.watch_report()
        waited = toy.run_queue_wait() - waited
        places = report.places
        self.assertIsNotNone(rest, "the throw comes to rest")
        self.assertEqual(rest[3], self.work_area()[3], "on the floor")
        moments = [at for at, _, _ in self.in_flight(places, rest[1])]
        self.assertGreater(len(moments), 10, f"the throw flew: {places}")
        flying = moments[-1] - moments[0]
        rate = (len(moments) - 1) / flying
        gaps = sorted(later - earlier for earlier, later in zip(moments, moments[1:]))
        summary = f"{rate:.1f} places a second over {flying:.2f} s, gaps (ms) " \
                  f"{[round(g * 1000, 1) for g in gaps[-10:]]} the longest; the toy waited " \
                  f"{waited * 1000:.0f} ms for a processor from the throw to the rest"
        print(summary)
        smooth = (rate >= MIN_PLACES_PER_SECOND and
                  gaps[int(len(gaps) * SMOOTH_SHARE) - 1] < SMOOTH_GAP)
        # A flight that kept the pace counts however busy the machine was; one that did not
        # counts only if the machine let the toy run. The watch needs a millisecond in each;
        # held off as long as the flight may wait between two places, it was starved by the
        # machine, and so may the toy have been.
        held_off = report.longest_look_gap(moments[0], moments[-1])
        if not smooth and held_off >= SMOOTH_GAP:
            raise InvalidCase(f"the watch was kept from looking for {held_off * 1000:.1f} ms; "
                              + summary)
        if not smooth and waited > STARVED_SHARE * flying:
            raise InvalidCase("the machine kept the toy waiting for a processor; " + summary)
        self.assertGreaterEqual(rate, MIN_PLACES_PER_SECOND, summary)
        self.assertLess(gaps[int(len(gaps) * SMOOTH_SHARE) - 1], SMOOTH_GAP, summary)
        self.assert_quiet(toy)

        recording = Recording()
        time.sleep(GUARD_SECONDS)
        watch = Watch(recording)
        toy.drop_from(*drop_over_net(toy.rect(BACKBOARD)), watch=True)
        started = toy.watch_began
        self.assertIsNotNone(toy.wait_for_rest())
        places = toy.watched()
        sounds = watch.stop().sounds()
        baskets = [at for at, name in sounds if name in BASKET_SOUNDS]
        self.assertEqual(len(baskets), 1, f"one basket sound: {sounds}")
        inside = self.in_net(toy, places, started)
        self.assertTrue(inside, f"the ball passed through the net: {places}")
        heard = f"the basket sound starts at {baskets[0] - started:.3f} s, while the ball " \
                f"is in the net from {inside[0] - started:.3f} to {inside[-1] - started:.3f} s"
        print(heard)
        self.assertTrue(inside[0] <= baskets[0] <= inside[-1], heard)

    def in_flight(self, places, floor_top):
        """The places the ball took after the watch began, up to its last bounce off the floor
        from at least the height that floor_contacts counts: after it, the ball hops and rolls
        slower than a pixel a refresh, and its window moves only now and then."""
        landed = floor_contacts(places, floor_top)
        return [place for place in places[1:] if landed and place[0] <= landed[-1]]

    def in_net(self, toy, places, started):
        """The moments at which the watched ball stood in the net, falling through it."""
        net = toy.rect(NET)
        return [started + at for at, x, y in places if net[0] <= x and x + BALL_SIZE <= net[2]
                and net[1] <= y + BALL_SIZE // 2 <= net[3]]

    def assert_quiet(self, toy):
        recording = Recording()
        since = recording.mark()
        toy.watch()
        time.sleep(QUIET_SECONDS)
        self.assertEqual(len(toy.watched()), 1, "the ball lies still")
        self.assertEqual(recording.mark(), since, "and nothing sounds")


if __name__ == "__main__":
    unittest.main()
