#!/usr/bin/python3
"""Regenerates every picture and sound of the program into res/.

    /usr/bin/python3 tools/assets/generate.py

The output depends only on this code, the outline tables in court/Outlines.cpp
and the DejaVu fonts: fixed seeds, no timestamps, so two runs write the same
bytes. When sox is installed, each ADPCM sound is also decoded by sox and
compared with what the encoder meant to play.
"""

import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import numpy as np

sys.path.insert(0, str(Path(__file__).resolve().parent))

import ball  # noqa: E402
import court  # noqa: E402
import formats  # noqa: E402
import icons  # noqa: E402
import outlines  # noqa: E402
import sounds  # noqa: E402
import splash  # noqa: E402

RES = outlines.REPO / "res"


def pictures():
    """Every picture as (file name, RGB array, picture mask or None, bits per pixel)."""
    masks = outlines.masks()
    shapes = outlines.Outlines()
    return [
        ("ball.bmp", ball.render(masks["ball"]), np.tile(masks["ball"], (ball.FRAMES, 1)), 8),
        ("backboard.bmp", court.backboard(masks["backboard"]), masks["backboard"], 8),
        ("net.bmp", court.net(masks["net"]), masks["net"], 8),
        ("scoreboard.bmp", court.scoreboard(masks["scoreboard"]), masks["scoreboard"], 24),
        ("splash.bmp", splash.render(shapes.backboard), None, 8),
    ]


def write_bitmaps():
    for name, rgb, mask, bits in pictures():
        if mask is not None:
            assert not rgb[~mask].any(), name + ": paint outside the window's shape"
        if bits == 8:
            indices, palette = formats.quantize(rgb)
            data = formats.indexed_bmp(indices, palette)
            shown = formats.indexed_to_rgb(indices, palette)
            error = np.abs(shown.astype(int) - rgb).max()
            note = "8 bpp, %d colours used, max palette error %d" % (len(np.unique(indices)), error)
        else:
            data = formats.rgb_bmp(rgb)
            note = "24 bpp"
        (RES / name).write_bytes(data)
        print("%-15s %3d x %3d  %s, %d bytes" % (name, rgb.shape[1], rgb.shape[0], note,
                                                  len(data)))


def write_icons():
    images = icons.icon_images()
    data = formats.ico(images)
    (RES / "app.ico").write_bytes(data)
    print("%-15s %s, 4 bpp with mask, %d bytes" % ("app.ico", " + ".join(
        "%dx%d" % (i.shape[1], i.shape[0]) for i, _, _ in images), len(data)))
    white, transparent = icons.cursor_image()
    data = formats.cur(white, transparent, icons.HOTSPOT)
    (RES / "hand.cur").write_bytes(data)
    print("%-15s 32x32, 1 bpp with mask, hot spot %s, %d bytes" % ("hand.cur", icons.HOTSPOT,
                                                                   len(data)))


def _to_int16(signal):
    return np.round(signal * 32767).astype(np.int16)


def _describe(name, encoding, samples):
    peak = np.max(np.abs(samples.astype(int)))
    rms = np.sqrt(np.mean(samples.astype(float) ** 2))
    print("%-15s %s, %d samples, %.3f s, peak %.1f dBFS, rms %.1f dBFS, ends %d/%d" %
          (name, encoding, len(samples), len(samples) / formats.RATE,
           20 * np.log10(peak / 32768), 20 * np.log10(rms / 32768), samples[0], samples[-1]))


def _sox_check(path, heard, original):
    """Decode with sox and compare with the encoder's own decoding and with the input."""
    if not shutil.which("sox"):
        return
    with tempfile.TemporaryDirectory() as folder:
        raw = Path(folder) / "decoded.raw"
        subprocess.run(["sox", str(path), "-t", "raw", "-e", "signed", "-b", "16", "-L", str(raw)],
                       check=True)
        decoded = np.frombuffer(raw.read_bytes(), "<i2")
    # sox ignores the fact chunk and also plays the padding nibble of an odd last block.
    assert len(heard) <= len(decoded) <= len(heard) + 1, "sox decodes %d samples" % len(decoded)
    decoded = decoded[:len(heard)]
    mismatch = np.abs(decoded.astype(int) - heard).max()
    noise = original.astype(float) - decoded
    snr = 10 * np.log10(np.sum(original.astype(float) ** 2) / np.sum(noise ** 2))
    print("%-15s sox decodes it to the same samples (max difference %d), SNR %.1f dB" %
          ("", mismatch, snr))
    assert mismatch == 0, "sox hears something other than what was encoded"


def write_sounds():
    for name, make in (("floor.wav", sounds.floor_bounce), ("wall.wav", sounds.wall_bounce),
                       ("rim.wav", sounds.rim_clang)):
        samples = _to_int16(make())
        (RES / name).write_bytes(formats.pcm_wav(samples))
        _describe(name, "PCM 16-bit", samples)
    for name, make in (("basket_a.wav", sounds.basket_a), ("basket_b.wav", sounds.basket_b)):
        samples = _to_int16(make())
        data, heard = formats.adpcm_wav(samples)
        (RES / name).write_bytes(data)
        _describe(name, "MS ADPCM", heard)
        _sox_check(RES / name, heard, samples)


def main():
    RES.mkdir(exist_ok=True)
    write_bitmaps()
    write_icons()
    write_sounds()


if __name__ == "__main__":
    main()
