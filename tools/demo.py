"""The README's pictures, made by playing the real toy (tools/demo runs this on a virtual
display, in a Wine prefix of its own whose desktop has a taskbar):

    demo.py colour          prints the desktop's colour, as Wine's settings write it
    demo.py record FOLDER   scores a basket, then films a throw into the net as FOLDER/throw.gif
                            and keeps the moment the ball flies highest as FOLDER/screenshot.png

The frames are screenshots of the X display. A frame is kept only when the ball in it is drawn
whole: the screen may be caught between moving a window and painting it. The pointer, which
screenshots leave out, is drawn in from the toy's own cursor (res/hand.cur) where the script held
it."""

import os
import struct
import sys
import threading
import time

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))

from desktop import Desktop  # noqa: E402
from probe import Probe  # noqa: E402
from toy import (BACKBOARD, BALL, BALL_HALF, SCORING_STEP, Toy, drop_over_net,  # noqa: E402
                 scoring_launch)

DESKTOP_COLOUR = (38, 92, 128)
FRAME_INTERVAL = 0.04  # seconds between frames of the film
GIF_AREA = (70, 60, 790, 768)  # the part of the screen the throw crosses
GIF_SCALE = 0.75
GIF_COLOURS = 255
HOLD_LAST_FRAME = 1500  # milliseconds
WHOLE_BALL_RADIUS = BALL_HALF - 4  # pixels of the ball, from its centre, that must be drawn
CURSOR = os.path.join(os.path.dirname(__file__), "..", "res", "hand.cur")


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
    see where the ball is."""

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
            if self.probe.ask("find", BALL)["rect"] == before and whole_ball(picture, before):
                self.frames.append((started, picture, before))
            time.sleep(max(0.0, FRAME_INTERVAL - (time.monotonic() - started)))

    def stop(self):
        self.running = False
        self.thread.join()
        self.probe.close()
        return self.frames


def whole_ball(picture, ball):
    """Whether the ball is drawn all over: no desktop shows through it."""
    cx, cy = ball[0] + BALL_HALF, ball[1] + BALL_HALF
    for y in range(cy - WHOLE_BALL_RADIUS, cy + WHOLE_BALL_RADIUS):
        for x in range(cx - WHOLE_BALL_RADIUS, cx + WHOLE_BALL_RADIUS):
            inside = (x - cx) ** 2 + (y - cy) ** 2 <= WHOLE_BALL_RADIUS ** 2
            if inside and 0 <= x < picture.width and 0 <= y < picture.height and \
                    picture.getpixel((x, y)) == DESKTOP_COLOUR:
                return False
    return True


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
        desktop.move(900, 100)
        camera = Camera(desktop)
        time.sleep(0.5)
        toy.throw(scoring_launch(toy.rect(BACKBOARD)), SCORING_STEP)
        released = time.monotonic()
        toy.wait_for_rest(still=0.6)
        frames = camera.stop()
    finally:
        probe.close()
    cursor = load_cursor(CURSOR)
    pictures = [with_pointer(p, t, desktop, cursor, released) for t, p, _ in frames]
    durations = [int(round((b[0] - a[0]) * 1000)) for a, b in zip(frames, frames[1:])]
    write_gif(pictures, durations + [HOLD_LAST_FRAME], os.path.join(folder, "throw.gif"))
    flying = [k for k, (t, _, _) in enumerate(frames) if t > released]
    highest = min(flying, key=lambda k: frames[k][2][1])
    pictures[highest].save(os.path.join(folder, "screenshot.png"), optimize=True)
    print(f"{len(frames)} frames; the screenshot {frames[highest][0] - released:.2f} s after "
          f"the throw")


def main():
    if sys.argv[1:] == ["colour"]:
        print(" ".join(str(c) for c in DESKTOP_COLOUR))
    elif len(sys.argv) == 3 and sys.argv[1] == "record":
        record(sys.argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
