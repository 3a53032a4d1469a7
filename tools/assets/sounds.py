"""The five effects, synthesised from fixed seeds.

Each function returns float samples in -1..1 at 22050 Hz, exactly as long as
the effect's resource must be; finish() fades the ends and sets the peak.
"""

import math

import numpy as np

from formats import ADPCM_SAMPLES_PER_BLOCK

RATE = 22050
PEAK = 10 ** (-3 / 20)  # -3 dBFS, headroom for the ADPCM encoder's overshoot

FLOOR_SAMPLES = 15424
WALL_SAMPLES = 12312
RIM_SAMPLES = 14272
BASKET_A_SAMPLES = 70049
BASKET_B_SAMPLES = 72064


def _time(count):
    return np.arange(count) / RATE


def _noise(rng, count):
    return rng.random(count) * 2 - 1


def _biquad(signal, b, a):
    out = np.empty_like(signal)
    x1 = x2 = y1 = y2 = 0.0
    b0, b1, b2 = b
    _, a1, a2 = a
    for i, x in enumerate(signal.tolist()):
        y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        out[i] = y
    return out


def _coefficients(kind, frequency, q):
    w = 2 * math.pi * frequency / RATE
    alpha = math.sin(w) / (2 * q)
    cos_w = math.cos(w)
    if kind == "low":
        b = ((1 - cos_w) / 2, 1 - cos_w, (1 - cos_w) / 2)
    elif kind == "high":
        b = ((1 + cos_w) / 2, -(1 + cos_w), (1 + cos_w) / 2)
    else:  # band, unit gain at the centre
        b = (alpha, 0.0, -alpha)
    a0 = 1 + alpha
    return tuple(v / a0 for v in b), (1.0, -2 * cos_w / a0, (1 - alpha) / a0)


def lowpass(signal, frequency, q=0.707):
    return _biquad(signal, *_coefficients("low", frequency, q))


def highpass(signal, frequency, q=0.707):
    return _biquad(signal, *_coefficients("high", frequency, q))


def bandpass(signal, frequency, q):
    return _biquad(signal, *_coefficients("band", frequency, q))


def _sweep_phase(frequency):
    return 2 * math.pi * np.cumsum(frequency) / RATE


def _envelope(t, attack, decay):
    return np.minimum(t / attack, 1.0) * np.exp(-np.maximum(t - attack, 0) / decay)


def finish(signal, fade_in=0.004, fade_out=0.04, silent_tail=0):
    """Raised-cosine fades at both ends, then scale the peak to -3 dBFS.

    The fade-out ends silent_tail samples before the end; from there on the
    sound is exact silence.
    """
    signal = np.array(signal, float)
    end = len(signal) - silent_tail
    count_in, count_out = int(fade_in * RATE), int(fade_out * RATE)
    signal[:count_in] *= 0.5 - 0.5 * np.cos(np.pi * np.arange(count_in) / count_in)
    signal[end - count_out:end] *= 0.5 + 0.5 * np.cos(np.pi * (np.arange(count_out) + 1) /
                                                      count_out)
    signal[end:] = 0.0
    signal[0] = signal[-1] = 0.0
    return signal * (PEAK / np.max(np.abs(signal)))


def _adpcm_tail(count):
    """Samples in the partly filled last ADPCM block: players that skip it lose only silence."""
    return count % ADPCM_SAMPLES_PER_BLOCK


def floor_bounce():
    """A rubbery thud: a low body tone whose pitch drops as the ball flattens and recovers."""
    rng = np.random.default_rng(109)
    t = _time(FLOOR_SAMPLES)
    pitch = 62 + 95 * np.exp(-t / 0.018)
    body = np.sin(_sweep_phase(pitch)) * _envelope(t, 0.002, 0.075)
    shell = np.sin(_sweep_phase(290 + 60 * np.exp(-t / 0.01))) * _envelope(t, 0.001, 0.035) * 0.35
    slap = lowpass(_noise(rng, len(t)), 1400) * _envelope(t, 0.0005, 0.006) * 0.9
    ring = np.sin(2 * math.pi * 520 * t) * _envelope(t, 0.001, 0.05) * 0.05
    return finish(lowpass(body + shell + slap + ring, 2500), fade_out=0.06)


def wall_bounce():
    """A drier knock: short, higher modes and a crisp click, nearly no ring."""
    rng = np.random.default_rng(110)
    t = _time(WALL_SAMPLES)
    modes = ((185, 1.0, 0.028), (410, 0.6, 0.018), (930, 0.35, 0.010), (1780, 0.18, 0.006))
    knock = sum(a * np.sin(2 * math.pi * f * (1 + 0.08 * np.exp(-t / 0.004)) * t) *
                _envelope(t, 0.0008, d) for f, a, d in modes)
    click = bandpass(_noise(rng, len(t)), 2600, 1.2) * _envelope(t, 0.0003, 0.003) * 2.0
    return finish(knock + click, fade_out=0.05)


def rim_clang():
    """A metallic clang: inharmonic partials of the ring, each a slightly beating pair."""
    rng = np.random.default_rng(114)
    t = _time(RIM_SAMPLES)
    partials = ((587, 1.0, 0.32), (1391, 0.75, 0.22), (2113, 0.5, 0.16), (2942, 0.38, 0.11),
                (3857, 0.25, 0.08), (4702, 0.15, 0.05))
    ring = np.zeros(len(t))
    for frequency, amplitude, decay in partials:
        beat = 1 + 0.004 * (rng.random() + 0.5)
        phase = rng.random() * 2 * math.pi
        pair = np.sin(2 * math.pi * frequency * t + phase) + 0.6 * np.sin(
            2 * math.pi * frequency * beat * t)
        ring += amplitude * pair * _envelope(t, 0.0008, decay)
    strike = highpass(_noise(rng, len(t)), 1800) * _envelope(t, 0.0003, 0.004) * 1.2
    thump = np.sin(_sweep_phase(130 + 80 * np.exp(-t / 0.01))) * _envelope(t, 0.001, 0.03) * 0.9
    return finish(ring + strike + thump, fade_out=0.12)


def _swish(rng, t, start, length, loudness):
    """The ball dropping clean through the net: noise brushing up through the treble."""
    local = t - start
    active = (local >= 0) & (local < length)
    shape = np.where(active, np.sin(np.pi * np.clip(local / length, 0, 1)) ** 1.5, 0.0)
    noise = _noise(rng, len(t))
    bright = highpass(noise, 2500)
    body = bandpass(noise, 1500, 0.8)
    # Two strokes: the ball enters the net, then the strings snap back.
    flutter = 0.75 + 0.25 * np.sin(2 * math.pi * 11 * np.clip(local, 0, None))
    return loudness * shape * flutter * (0.8 * bright + 0.5 * body)


def _crowd(rng, t, start, end):
    """A small, happy crowd: voices gliding up into a cheer, then applause."""
    out = np.zeros(len(t))
    vowels = ((730, 1090), (530, 1840), (660, 1700), (570, 840))
    for _ in range(34):
        onset = start + rng.random() * 0.35
        hold = 0.5 + rng.random() * 1.0
        release = 0.25 + rng.random() * 0.4
        base = 160 + rng.random() * 260
        local = t - onset
        glide = 1 + 0.18 * (1 - np.exp(-np.clip(local, 0, None) / 0.12))
        vibrato = 1 + 0.018 * np.sin(2 * math.pi * (4.5 + rng.random() * 2.5) * t +
                                     rng.random() * 6.3)
        phase = _sweep_phase(base * glide * vibrato)
        voice = sum(np.sin(k * phase) / k for k in range(1, 9))
        envelope = np.clip(local / 0.08, 0, 1) * np.clip((onset + hold + release - t) / release, 0,
                                                          1)
        first, second = vowels[int(rng.random() * len(vowels))]
        sung = bandpass(voice, first, 4) + 0.6 * bandpass(voice, second, 5)
        out += sung * envelope * (0.6 + 0.4 * rng.random())
    out /= np.max(np.abs(out))
    claps = np.zeros(len(t))
    clap_noise = highpass(_noise(rng, len(t)), 900)
    for _ in range(260):
        when = start + 0.25 + (rng.random() ** 0.8) * (end - start - 0.45)
        index = int(when * RATE)
        length = int(0.012 * RATE)
        shape = np.exp(-np.arange(length) / (0.0025 * RATE)) * (0.5 + rng.random() * 0.5)
        claps[index:index + length] += shape * clap_noise[index:index + length]
    murmur = bandpass(_noise(rng, len(t)), 900, 0.5)
    swell = np.clip((t - start) / 0.4, 0, 1) * np.clip((end - t) / 0.9, 0, 1)
    return swell * (0.75 * out + 0.45 * claps / np.max(np.abs(claps)) + 0.25 * murmur)


def basket_a():
    """Swish, then a little crowd cheer."""
    rng = np.random.default_rng(112)
    t = _time(BASKET_A_SAMPLES)
    sound = _swish(rng, t, 0.0, 0.55, 1.0) + 0.8 * _crowd(rng, t, 0.35, 3.1)
    return finish(lowpass(sound, 7500), fade_in=0.005, fade_out=0.25,
                  silent_tail=_adpcm_tail(BASKET_A_SAMPLES))


def _chime(t, start, midi, length, loudness):
    """A soft mallet-bell tone."""
    frequency = 440 * 2 ** ((midi - 69) / 12)
    local = t - start
    on = local >= 0
    local = np.clip(local, 0, None)
    attack = np.clip(local / 0.003, 0, 1)
    tone = (np.sin(2 * math.pi * frequency * local) * np.exp(-local / length) +
            0.35 * np.sin(2 * math.pi * 2 * frequency * local) * np.exp(-local / (length * 0.5)) +
            0.12 * np.sin(2 * math.pi * 3 * frequency * local) * np.exp(-local / (length * 0.3)) +
            0.08 * np.sin(2 * math.pi * 6.8 * frequency * local) * np.exp(-local / 0.02))
    return np.where(on, loudness * attack * tone, 0.0)


def basket_b():
    """Swish, then a cheerful rising jingle that ends on a bright major chord."""
    rng = np.random.default_rng(113)
    t = _time(BASKET_B_SAMPLES)
    sound = 0.9 * _swish(rng, t, 0.0, 0.5, 1.0)
    melody = ((0.38, 67, 0.25), (0.50, 72, 0.25), (0.62, 76, 0.25), (0.74, 79, 0.3),
              (0.92, 76, 0.22), (1.04, 79, 0.3), (1.22, 84, 0.75))
    for start, midi, length in melody:
        sound += _chime(t, start, midi, length, 0.55)
    for midi in (72, 76, 79, 60):
        sound += _chime(t, 1.22, midi, 0.7, 0.28)
    # A light shaker under the tune keeps it lively.
    shaker_noise = highpass(_noise(rng, len(t)), 5000)
    beat = np.zeros(len(t))
    for k in range(9):
        index = int((0.38 + 0.12 * k) * RATE)
        length = int(0.05 * RATE)
        beat[index:index + length] += np.exp(-np.arange(length) / (0.012 * RATE))
    sound += 0.12 * beat * shaker_noise
    return finish(sound, fade_in=0.005, fade_out=0.4, silent_tail=_adpcm_tail(BASKET_B_SAMPLES))
