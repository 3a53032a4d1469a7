"""The README's pictures, made by playing the real toy (tools/demo runs this on a virtual
display, in a Wine prefix of its own whose desktop has a taskbar):

    demo.py colour          prints the desktop's colour, as Wine's settings write it
    demo.py record FOLDER   scores a basket, then films a throw into the net as FOLDER/throw.gif
                            and keeps the moment the ball flies highest as FOLDER/screenshot.png
    demo.py check GIF       counts the balls in every frame of the film; fails unless each
                            shows exactly one

The frames are screenshots of the X display. The screen may be caught after a window moved and
before what it uncovered is painted again, which leaves a ghost of the ball, so a screenshot is
kept only when it is whole: outside the ball window it shows exactly what pictures of the screen
at rest show (the scoreboard with the score before or after the basket), and the ball window
shows the ball. The pointer, which screenshots leave out, is drawn in from the toy's
own cursor (res/hand.cur) where the script held it."""

import os
import struct
import sys
import threading
import time

import numpy
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))

from desktop import Desktop  # noqa: E402
from probe import Probe  # noqa: E402
from toy import (BACKBOARD, BALL, BALL_SIZE, NET, SCOREBOARD, SCORING_STEP, Toy,  # noqa: E402
                 drop_over_net, scoring_launch)

DESKTOP_COLOUR = (38, 92, 128)
FRAME_INTERVAL = 0.02  # seconds between screenshots of the film; not every one is whole
GIF_AREA = (70, 60, 790, 768)  # the part of the screen the throw crosses
GIF_SCALE = 0.75
GIF_COLOURS = 255
HOLD_LAST_FRAME = 1500  # milliseconds
AWAY = (900, 100)  # where the pointer waits, outside the film
ASIDE = (600, 400)  # where the ball is dropped after the film, to see what lay under it
SETTLE = 0.5  # seconds of rest before a still
# Counting balls in the film: pixels that differ by more than BALL_CHANGE (sum over red, green and
# blue) from the film's median frame, in the ball's browns and oranges (red above green above
# blue, and red above blue by more than BALL_WARMTH), joined across the net's strings by BALL_JOIN
# pixels. A patch of at least BALL_MIN_SHARE of a ball is one; one wider or
# taller than BALL_MAX_SPAN balls is a ball with its ghost.
BALL_CHANGE = 60
BALL_WARMTH = 40
BALL_JOIN = 3
BALL_MIN_SHARE = 0.15
BALL_MAX_SPAN = 1.2
CURSOR = os.path.join(os.path.dirname(__file__), "..", "res", "hand.cur")
BALL_PICTURE = os.path.join(os.path.dirname(__file__), "..", "res", "ball.bmp")


def load_cursor(path):
    """The cursor's picture with its transparency, and its hot spot: the first image of a cursor
    file, a bitmap of two colours followed by its mask, both bottom-up."""
    data = open(path, "rb").read()
    hot_x, hot_y, _, offset = struct.unpack_from("<HHII", data, 10)
    header_size, width, double_height = struct.unpack_from("<Iii", data, offset)
    height = double_height // 2
    palette = [data[offset + header_size + 4 * i:offset + header_size + 4 * i + 3][::-1]
               for i in range(2)]
    stride = (width + 31) // 32 * 4
    colours = offset + header_size + 8
    mask = colours + stride * height
    picture = Image.new("RGBA", (width, height))
    for row in range(height):
        for column in range(width):
            bit = 0x80 >> (column % 8)
            at = (height - 1 - row) * stride + column // 8
            colour = palette[1 if data[colours + at] & bit else 0]
            clear = data[mask + at] & bit
            picture.putpixel((column, row), (*colour, 0 if clear else 255))
    return picture, (hot_x, hot_y)


class FilmingDesktop(Desktop):
    """The desktop, noting where the pointer is, so that the film can show it."""

    def __init__(self):
        super().__init__()
        self.pointer = []  # (monotonic time, x, y)

    def move(self, x, y):
        super().move(x, y)
        self.pointer.append((time.monotonic(), x, y))

    def pointer_at(self, moment):
        before = [(x, y) for t, x, y in self.pointer if t <= moment]
        return before[-1] if before else None


class Camera:
    """Screenshots taken every FRAME_INTERVAL on a thread of its own, with a probe of its own to
    see where the ball is; a screenshot counts only if the ball did not move while it was taken."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.probe = Probe(os.environ["KESTROW_BIN"])
        self.frames = []  # (monotonic time, image, ball rectangle)
        self.running = True
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while self.running:
            started = time.monotonic()
            before = self.probe.ask("find", BALL)["rect"]
            picture = self.desktop.screenshot()
            if self.probe.ask("find", BALL)["rect"] == before:
                self.frames.append((started, picture, before))
            time.sleep(max(0.0, FRAME_INTERVAL - (time.monotonic() - started)))

    def stop(self):
        self.running = False
        self.thread.join()
        self.probe.close()
        return self.frames


def pixels(picture):
    return numpy.asarray(picture, dtype=numpy.int16)


def region_mask(rects, origin, size):
    """A screen-sized mask of a window's region, whose rectangles are in the window's own pixels
    with its top-left corner at origin."""
    mask = numpy.zeros((size[1], size[0]), dtype=bool)
    for left, top, right, bottom in rects:
        mask[max(top + origin[1], 0):max(bottom + origin[1], 0),
             max(left + origin[0], 0):max(right + origin[0], 0)] = True
    return mask


def screen_box(rect):
    """The rows and columns of a screen rectangle, for indexing a picture's pixels."""
    return slice(max(rect[1], 0), max(rect[3], 0)), slice(max(rect[0], 0), max(rect[2], 0))


class Scene:
    """What a whole frame shows: in the ball window's shape, one turn of the ball's picture, or
    where the net lies over the ball, the net; everywhere else what the stills show, pictures of
    the screen at rest with the ball in different places. Each pixel is taken from a still whose
    ball is not there; the scoreboard may show the score of any still."""

    def __init__(self, stills, scoreboard, ball_region, net_region):
        shown = [pixels(picture) for picture, _ in stills]
        height, width = shown[0].shape[:2]
        self.size = (width, height)
        self.background = shown[-1].copy()
        self.known = numpy.zeros((height, width), dtype=bool)
        for picture, (_, ball) in zip(reversed(shown), reversed(stills)):
            free = ~region_mask([[0, 0, BALL_SIZE, BALL_SIZE]], ball, self.size) & ~self.known
            self.background[free] = picture[free]
            self.known |= free
        self.scoreboard = screen_box(scoreboard)
        self.scores = [picture[self.scoreboard] for picture in shown]
        self.ball_region = ball_region
        self.net = net_region
        turns = pixels(Image.open(BALL_PICTURE).convert("RGB"))
        self.turns = [turns[k:k + BALL_SIZE] for k in range(0, turns.shape[0], BALL_SIZE)]
        self.film = numpy.zeros((height, width), dtype=bool)
        self.film[screen_box(GIF_AREA)] = True

    def whole(self, picture, ball):
        """Whether the screenshot, with the ball window at ball, is a whole frame."""
        shown = pixels(picture)
        ball_window = region_mask(self.ball_region, ball, self.size) & self.film
        wrong = (shown != self.background).any(axis=2) & self.known & self.film & ~ball_window
        if any((shown[self.scoreboard] == score).all() for score in self.scores):
            wrong[self.scoreboard] = False
        return not wrong.any() and self.shows_ball(shown, ball, ball_window)

    def shows_ball(self, shown, ball, ball_window):
        rows, columns = numpy.nonzero(ball_window)
        seen = shown[rows, columns]
        net = self.net[rows, columns] & (seen == self.background[rows, columns]).all(axis=1)
        return any(((seen == turn[rows - ball[1], columns - ball[0]]).all(axis=1) | net).all()
                   for turn in self.turns)


def still(desktop):
    """A picture of the screen at rest: two screenshots taken SETTLE apart that are the same."""
    while True:
        time.sleep(SETTLE)
        first = desktop.screenshot()
        time.sleep(SETTLE)
        if (pixels(desktop.screenshot()) == pixels(first)).all():
            return first


def with_pointer(frame, moment, desktop, cursor, released):
    at = desktop.pointer_at(moment) if moment < released else None
    if at is None:
        return frame
    picture, (hot_x, hot_y) = cursor
    frame = frame.copy()
    frame.paste(picture, (at[0] - hot_x, at[1] - hot_y), picture)
    return frame


def write_gif(pictures, durations, path):
    size = (int((GIF_AREA[2] - GIF_AREA[0]) * GIF_SCALE),
            int((GIF_AREA[3] - GIF_AREA[1]) * GIF_SCALE))
    scaled = [p.crop(GIF_AREA).resize(size, Image.LANCZOS) for p in pictures]
    # One palette for the whole film, from all of it, so that no colour flickers.
    strip = Image.new("RGB", (size[0], size[1] * len(scaled[::10])))
    for k, picture in enumerate(scaled[::10]):
        strip.paste(picture, (0, k * size[1]))
    palette = strip.quantize(GIF_COLOURS, method=Image.Quantize.MEDIANCUT)
    coloured = [p.quantize(palette=palette, dither=Image.Dither.NONE) for p in scaled]
    coloured[0].save(path, save_all=True, append_images=coloured[1:], duration=durations,
                     loop=0, optimize=False)


def record(folder):
    os.makedirs(folder, exist_ok=True)
    probe = Probe(os.environ["KESTROW_BIN"])
    desktop = FilmingDesktop()
    try:
        toy = Toy.start(probe, desktop)
        toy.start_playing()
        toy.drop_from(*drop_over_net(toy.rect(BACKBOARD)))  # the scoreboard shows a score
        toy.wait_for_rest()
        desktop.move(*AWAY)
        stills = [(still(desktop), toy.ball())]
        camera = Camera(desktop)
        time.sleep(SETTLE)
        toy.throw(scoring_launch(toy.rect(BACKBOARD)), SCORING_STEP)
        released = time.monotonic()
        toy.wait_for_rest(still=0.6)
        taken = camera.stop()
        # The ball rests where it rested before the throw; a still with it elsewhere shows what
        # lies under it there.
        toy.drop_from(*ASIDE)
        toy.wait_for_rest()
        desktop.move(*AWAY)
        stills.append((still(desktop), toy.ball()))
        net = toy.rect(NET)
        scene = Scene(stills, toy.rect(SCOREBOARD), toy.region(BALL),
                      region_mask(toy.region(NET), net, desktop.size))
    finally:
        probe.close()
    frames = [frame for frame in taken if scene.whole(frame[1], frame[2])]
    cursor = load_cursor(CURSOR)
    pictures = [with_pointer(p, t, desktop, cursor, released) for t, p, _ in frames]
    durations = [int(round((b[0] - a[0]) * 1000)) for a, b in zip(frames, frames[1:])]
    write_gif(pictures, durations + [HOLD_LAST_FRAME], os.path.join(folder, "throw.gif"))
    flying = [k for k, (t, _, _) in enumerate(frames) if t > released]
    highest = min(flying, key=lambda k: frames[k][2][1])
    pictures[highest].save(os.path.join(folder, "screenshot.png"), optimize=True)
    print(f"{len(frames)} whole frames of {len(taken)} screenshots; the screenshot "
          f"{frames[highest][0] - released:.2f} s after the throw")


def ball_counts(path):
    """How many balls each frame of the film shows, counted by colour against the film's median
    frame, where the ball is hardly ever."""
    film = Image.open(path)
    frames = []
    for k in range(film.n_frames):
        film.seek(k)
        frames.append(pixels(film.convert("RGB")))
    background = numpy.median(numpy.stack(frames), axis=0)
    ball = BALL_SIZE * GIF_SCALE  # pixels across, in the film
    return [len(ball_patches(frame, background, ball)) for frame in frames]


def ball_patches(frame, background, ball):
    """The ball-coloured patches that are not in the background, each as big as a ball counted
    once and one bigger than a ball counted twice."""
    red, green, blue = frame[..., 0], frame[..., 1], frame[..., 2]
    changed = numpy.abs(frame - background).sum(axis=2) > BALL_CHANGE
    coloured = changed & (red > green) & (green > blue) & (red - blue > BALL_WARMTH)
    patches = []
    for patch in connected(widen(coloured, BALL_JOIN)):
        rows, columns = zip(*patch)
        if (coloured[rows, columns]).sum() < BALL_MIN_SHARE * ball * ball:
            continue
        span = max(max(rows) - min(rows), max(columns) - min(columns)) + 1 - 2 * BALL_JOIN
        patches += [patch] * (2 if span > BALL_MAX_SPAN * ball else 1)
    return patches


def widen(mask, by):
    """The mask grown by `by` pixels in each direction."""
    height, width = mask.shape
    padded = numpy.pad(mask, by)
    grown = numpy.zeros_like(mask)
    for dy in range(2 * by + 1):
        for dx in range(2 * by + 1):
            grown |= padded[dy:dy + height, dx:dx + width]
    return grown


def connected(mask):
    """The mask's patches of 4-connected pixels, each a list of (row, column)."""
    unseen = {tuple(p) for p in numpy.argwhere(mask)}
    patches = []
    while unseen:
        patch, edge = [], [unseen.pop()]
        while edge:
            row, column = edge.pop()
            patch.append((row, column))
            for step in ((row + 1, column), (row - 1, column), (row, column + 1),
                         (row, column - 1)):
                if step in unseen:
                    unseen.remove(step)
                    edge.append(step)
        patches.append(patch)
    return patches


def check(path):
    counts = ball_counts(path)
    wrong = [k for k, count in enumerate(counts) if count != 1]
    print(f"{path}: {len(counts)} frames; balls per frame: "
          f"{' '.join(str(c) for c in counts)}")
    if wrong:
        sys.exit(f"frames without exactly one ball: {wrong}")


def main():
    if sys.argv[1:] == ["colour"]:
        print(" ".join(str(c) for c in DESKTOP_COLOUR))
    elif len(sys.argv) == 3 and sys.argv[1] == "record":
        record(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "check":
        check(sys.argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
