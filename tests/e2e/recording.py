"""What the toy played, heard through the test run's recording (tools/alsa-record.conf): every
sound that Wine plays is appended to the file KESTROW_SOUND_RECORDING as 16-bit mono samples at
22050 Hz, one after another. A sound cut short by the next one is recorded only up to the cut.

The sounds are told apart by their opening: each of the program's wave resources, decoded from
res/ with sox, is looked for in the recording by normalised cross-correlation of its first
HEAD_SECONDS."""

import os
import subprocess
import threading
import time

import numpy

RATE = 22050  # samples per second
HEAD_SECONDS = 0.05
MATCH = 0.9  # correlation of a sound's opening with the recording where it was played
RES_DIR = os.path.join(os.path.dirname(__file__), "..", "..", "res")
SOUNDS = {  # resource file by the names the tests use
    "floor": "floor.wav",  # IDW_FLOOR
    "wall": "wall.wav",  # IDW_WALL
    "basket_a": "basket_a.wav",  # IDW_BASKET_A
    "basket_b": "basket_b.wav",  # IDW_BASKET_B, also the start-up sound
    "rim": "rim.wav",  # IDW_RIM
}
BASKET_SOUNDS = ("basket_a", "basket_b")
WATCH_INTERVAL = 0.005  # seconds between looks at the recording's size


def _decode(path):
    raw = subprocess.run(["sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-c", "1",
                          "-r", str(RATE), "-"], capture_output=True, check=True).stdout
    return numpy.frombuffer(raw, dtype="<i2").astype(numpy.float64)


def _heads():
    size = int(RATE * HEAD_SECONDS)
    heads = {}
    for name, file in SOUNDS.items():
        samples = _decode(os.path.join(RES_DIR, file))
        start = int(numpy.argmax(numpy.abs(samples) > 0))  # from the first sound, not silence
        heads[name] = samples[start:start + size]
    return heads


def _correlation(signal, head):
    """Normalised cross-correlation of head at every offset of signal."""
    n = len(signal) + len(head)
    size = 1 << (n - 1).bit_length()
    product = numpy.fft.irfft(numpy.fft.rfft(signal, size) *
                              numpy.conj(numpy.fft.rfft(head, size)), size)
    sliding = numpy.concatenate(([0.0], numpy.cumsum(signal * signal)))
    energy = sliding[len(head):] - sliding[:-len(head)]
    dot = product[:len(energy)]
    return dot / (numpy.sqrt(numpy.maximum(energy, 1e-9)) * numpy.linalg.norm(head))


class Recording:
    heads = None

    def __init__(self, path=None):
        self.path = path or os.environ.get("KESTROW_SOUND_RECORDING")
        if Recording.heads is None:
            Recording.heads = _heads()

    def available(self):
        return bool(self.path)

    def mark(self):
        """Where the recording ends now; sounds played from here on come after it."""
        return os.path.getsize(self.path) if os.path.exists(self.path) else 0

    def quiet_mark(self, quiet=1.0, timeout=15.0):
        """Waits until nothing has been recorded for quiet seconds (or timeout seconds have
        passed); the mark then."""
        deadline = time.monotonic() + timeout
        last, since = self.mark(), time.monotonic()
        while time.monotonic() < deadline and time.monotonic() - since < quiet:
            time.sleep(WATCH_INTERVAL)
            now = self.mark()
            if now != last:
                last, since = now, time.monotonic()
        return last

    def samples(self, since, until=None):
        if not os.path.exists(self.path):
            return numpy.zeros(0)
        with open(self.path, "rb") as f:
            f.seek(since)
            data = f.read(-1 if until is None else until - since)
        return numpy.frombuffer(data[:len(data) // 2 * 2], dtype="<i2").astype(numpy.float64)

    def sounds(self, since, until=None):
        """The sounds played between two marks, in order: a list of (seconds into the stretch,
        name)."""
        signal = self.samples(since, until)
        found = []
        for name, head in self.heads.items():
            if len(signal) < len(head):
                continue
            score = _correlation(signal, head)
            for offset in _peaks(score, len(head)):
                found.append((offset / RATE, name))
        return sorted(found)


def _peaks(score, spacing):
    """Offsets where score passes MATCH, one for each place (the best within spacing)."""
    offsets = []
    for offset in numpy.flatnonzero(score > MATCH):
        if offsets and offset - offsets[-1] < spacing:
            if score[offset] > score[offsets[-1]]:
                offsets[-1] = offset
        else:
            offsets.append(int(offset))
    return offsets


class Watch:
    """Notes when the recording grows, so that a sound's place in it can be given a time: a
    sound is appended as it plays."""

    def __init__(self, recording):
        self.recording = recording
        self.start = recording.mark()
        self.growth = []  # (monotonic time, size) whenever the size changed
        self.running = True
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        last = self.start
        while self.running:
            size = self.recording.mark()
            if size != last:
                self.growth.append((time.monotonic(), size))
                last = size
            time.sleep(WATCH_INTERVAL)

    def stop(self):
        self.running = False
        self.thread.join()
        return self

    def first_growth(self):
        """When the first sound after the start began to be recorded, or None."""
        return self.growth[0][0] if self.growth else None

    def time_of(self, seconds):
        """When the sound that lies seconds into the watched stretch began to be recorded."""
        offset = self.start + 2 * int(seconds * RATE)
        for moment, size in self.growth:
            if size > offset:
                return moment
        return None

    def sounds(self):
        """The sounds recorded while watching: a list of (time they began, name)."""
        return [(self.time_of(at), name) for at, name in self.recording.sounds(self.start)]
