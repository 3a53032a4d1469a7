"""File writers for the resources: BMP, PNG, ICO, CUR, PCM and Microsoft ADPCM WAVE.

Everything is written field by field so the bytes depend only on the pixels and
samples: no timestamps, no encoder names, no optional chunks.
"""

import struct
import zlib

import numpy as np
from PIL import Image

BI_RGB = 0


def _row_stride(width, bits):
    return (width * bits + 31) // 32 * 4


def _info_header(width, height, bits, image_size, colours):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, BI_RGB, image_size, 2835, 2835,
                       colours, 0)


def _palette_bytes(palette, entries):
    table = bytearray()
    for r, g, b in palette:
        table += bytes((b, g, r, 0))
    table += bytes(4 * (entries - len(palette)))
    return bytes(table)


def _bottom_up_rows(rows, stride):
    return b"".join(bytes(row) + bytes(stride - len(row)) for row in reversed(rows))


def _bmp_file(info_and_bits, bits_offset):
    return struct.pack("<2sIHHI", b"BM", 14 + len(info_and_bits), 0, 0, 14 + bits_offset) + info_and_bits


def indexed_bmp(indices, palette):
    """8 bpp, bottom-up, uncompressed, full 256-entry palette. indices: (h, w) uint8."""
    height, width = indices.shape
    stride = _row_stride(width, 8)
    bits = _bottom_up_rows([indices[y].tobytes() for y in range(height)], stride)
    header = _info_header(width, height, 8, len(bits), 256) + _palette_bytes(palette, 256)
    return _bmp_file(header + bits, len(header))


def rgb_bmp(rgb):
    """24 bpp, bottom-up, uncompressed, no palette. rgb: (h, w, 3) uint8."""
    height, width, _ = rgb.shape
    stride = _row_stride(width, 24)
    bits = _bottom_up_rows([rgb[y, :, ::-1].tobytes() for y in range(height)], stride)
    header = _info_header(width, height, 24, len(bits), 0)
    return _bmp_file(header + bits, len(header))


def quantize(rgb, reserved=((0, 0, 0), (255, 255, 255))):
    """Map an RGB picture onto a 256-entry palette.

    The reserved colours keep their own exact entries (black first, so the
    background outside a window's shape stays exactly black); every other pixel
    takes one of the remaining entries, chosen by median cut without dithering
    so that text and strands stay crisp.
    """
    height, width, _ = rgb.shape
    flat = rgb.reshape(-1, 3)
    reserved = [tuple(c) for c in reserved]
    is_reserved = np.zeros(len(flat), bool)
    indices = np.zeros(len(flat), np.uint8)
    for i, colour in enumerate(reserved):
        hit = np.all(flat == colour, axis=1)
        indices[hit] = i
        is_reserved |= hit
    rest = flat[~is_reserved]
    palette = list(reserved)
    if len(rest):
        free = 256 - len(reserved)
        strip = Image.fromarray(rest.reshape(1, -1, 3).astype(np.uint8), "RGB")
        quantized = strip.quantize(colors=free, method=Image.Quantize.MAXCOVERAGE,
                                   dither=Image.Dither.NONE)
        used = quantized.getpalette()[:3 * free]
        own = [tuple(used[3 * i:3 * i + 3]) for i in range(len(used) // 3)]
        # A quantized colour equal to black would make a picture pixel
        # indistinguishable from the background; lift it by one step.
        own = [(1, 1, 1) if c == (0, 0, 0) else c for c in own]
        palette += own
        indices[~is_reserved] = np.asarray(quantized, np.uint8).reshape(-1) + len(reserved)
    palette += [(0, 0, 0)] * (256 - len(palette))
    return indices.reshape(height, width), palette[:256]


def indexed_to_rgb(indices, palette):
    return np.asarray(palette, np.uint8)[indices]


def _and_mask_bits(transparent):
    height, width = transparent.shape
    stride = _row_stride(width, 1)
    rows = [np.packbits(transparent[y].astype(np.uint8)).tobytes() for y in range(height)]
    return _bottom_up_rows(rows, stride)


def _icon_image(indices, transparent, palette, bits):
    """One ICO/CUR image: BITMAPINFOHEADER with doubled height, palette, XOR bits, AND mask."""
    height, width = indices.shape
    stride = _row_stride(width, bits)
    if bits == 4:
        packed = [bytes((row[i] << 4) | row[i + 1] for i in range(0, width, 2))
                  for row in indices.tolist()]
    elif bits == 1:
        packed = [np.packbits(indices[y].astype(np.uint8)).tobytes() for y in range(height)]
    else:
        raise ValueError("unsupported depth %d" % bits)
    xor = _bottom_up_rows(packed, stride)
    and_mask = _and_mask_bits(transparent)
    colours = 1 << bits
    header = _info_header(width, 2 * height, bits, len(xor) + len(and_mask), 0)
    return header + _palette_bytes(palette, colours) + xor + and_mask


def _container(kind, images, entry_fields):
    directory = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for (width, height, colour_count, field1, field2), blob in zip(entry_fields, images):
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, colour_count, 0, field1,
                               field2, len(blob), offset)
        offset += len(blob)
        blobs += blob
    return directory + entries + blobs


def ico(images):
    """images: list of (indices (h, w) 0..15, transparent (h, w) bool, 16-colour palette)."""
    blobs, fields = [], []
    for indices, transparent, palette in images:
        indices = np.where(transparent, 0, indices)
        blobs.append(_icon_image(indices, transparent, palette, 4))
        fields.append((indices.shape[1], indices.shape[0], 16, 1, 4))
    return _container(1, blobs, fields)


def cur(white, transparent, hotspot):
    """One monochrome cursor: white (h, w) bool for white pixels, transparent (h, w) bool."""
    white = white & ~transparent
    blob = _icon_image(white.astype(np.uint8), transparent, [(0, 0, 0), (255, 255, 255)], 1)
    height, width = white.shape
    return _container(2, [blob], [(width, height, 2, hotspot[0], hotspot[1])])


RATE = 22050


def _chunk(tag, payload):
    pad = b"\0" if len(payload) % 2 else b""
    return tag + struct.pack("<I", len(payload)) + payload + pad


def _riff(chunks):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def pcm_wav(samples):
    """Mono 16-bit PCM at 22050 Hz. samples: int16 array."""
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    return _riff([_chunk(b"fmt ", fmt), _chunk(b"data", samples.astype("<i2").tobytes())])


ADPCM_BLOCK_ALIGN = 512
ADPCM_SAMPLES_PER_BLOCK = 1012
ADPCM_COEFFICIENTS = ((256, 0), (512, -256), (0, 0), (192, 64), (240, 0), (460, -208),
                      (392, -232))
# Decoders differ in how they round the prediction (sox shifts, others divide, which
# differs for negative sums), and the difference builds up through the predictor.
# With the pairs (256, 0) and (0, 0) the prediction is an exact integer, so every
# decoder hears the same samples; the other five would gain little (about 1 dB).
ADPCM_EXACT_PREDICTORS = (0, 2)
ADPCM_ADAPTATION = (230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230)


def _clamp16(value):
    return -32768 if value < -32768 else 32767 if value > 32767 else value


def _encode_block(samples, predictor, delta):
    """Greedy encoding of one block; returns (header and nibbles, decoded samples, error)."""
    coef1, coef2 = ADPCM_COEFFICIENTS[predictor]
    # The header holds the first two samples verbatim: sample2 is played first.
    sample2, sample1 = samples[0], samples[1] if len(samples) > 1 else samples[0]
    decoded = [sample2, sample1]
    nibbles = []
    error = 0
    for target in samples[2:]:
        prediction = (sample1 * coef1 + sample2 * coef2) >> 8
        code = int(round((target - prediction) / delta))
        code = max(-8, min(7, code))
        value = _clamp16(prediction + code * delta)
        nibble = code & 0xF
        delta = max(16, (ADPCM_ADAPTATION[nibble] * delta) >> 8)
        sample2, sample1 = sample1, value
        nibbles.append(nibble)
        decoded.append(value)
        error += (value - target) ** 2
    return nibbles, decoded, error


def _block_bytes(samples, predictor, delta, nibbles):
    sample1 = samples[1] if len(samples) > 1 else samples[0]
    header = struct.pack("<Bhhh", predictor, delta, sample1, samples[0])
    if len(nibbles) % 2:
        nibbles = nibbles + [0]
    data = bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, len(nibbles), 2))
    return header + data


def adpcm_encode(samples):
    """Microsoft ADPCM, mono, 512-byte blocks of 1012 samples.

    Every block tries the exact predictors and a few starting step sizes and
    keeps the encoding closest to the input. The last block holds only the
    samples that remain; the exact count goes into the fact chunk.
    Returns (data bytes, decoded samples as the player will hear them).
    """
    values = [int(v) for v in samples]
    data, heard = b"", []
    for start in range(0, len(values), ADPCM_SAMPLES_PER_BLOCK):
        block = values[start:start + ADPCM_SAMPLES_PER_BLOCK]
        best = None
        for predictor in ADPCM_EXACT_PREDICTORS:
            for delta in (16, 48, 128, 384, 1024):
                nibbles, decoded, error = _encode_block(block, predictor, delta)
                if best is None or error < best[0]:
                    best = (error, predictor, delta, nibbles, decoded)
        _, predictor, delta, nibbles, decoded = best
        data += _block_bytes(block, predictor, delta, nibbles)
        heard += decoded
    return data, np.asarray(heard[:len(values)], np.int16)


def adpcm_wav(samples):
    """Mono Microsoft ADPCM WAVE at 22050 Hz with the standard coefficient table."""
    data, heard = adpcm_encode(samples)
    extra = struct.pack("<HH", ADPCM_SAMPLES_PER_BLOCK, len(ADPCM_COEFFICIENTS))
    extra += b"".join(struct.pack("<hh", c1, c2) for c1, c2 in ADPCM_COEFFICIENTS)
    bytes_per_second = RATE * ADPCM_BLOCK_ALIGN // ADPCM_SAMPLES_PER_BLOCK
    fmt = struct.pack("<HHIIHHH", 2, 1, RATE, bytes_per_second, ADPCM_BLOCK_ALIGN, 4, len(extra))
    fact = struct.pack("<I", len(samples))
    wav = _riff([_chunk(b"fmt ", fmt + extra), _chunk(b"fact", fact), _chunk(b"data", data)])
    return wav, heard


def _png_chunk(tag, payload):
    return struct.pack(">I", len(payload)) + tag + payload + struct.pack(
        ">I", zlib.crc32(tag + payload))


def _png_filtered_rows(pixels):
    """Each row behind the PNG filter (0 to 4) whose bytes sum smallest as signed values."""
    height, stride = pixels.shape[0], pixels.shape[1] * pixels.shape[2]
    rows = pixels.reshape(height, stride).astype(np.int16)
    bpp = pixels.shape[2]
    above = np.vstack([np.zeros((1, stride), np.int16), rows[:-1]])
    left = np.hstack([np.zeros((height, bpp), np.int16), rows[:, :-bpp]])
    upper_left = np.hstack([np.zeros((height, bpp), np.int16), above[:, :-bpp]])
    estimate = left + above - upper_left
    to_left, to_above, to_corner = (np.abs(estimate - p) for p in (left, above, upper_left))
    paeth = np.where((to_left <= to_above) & (to_left <= to_corner), left,
                     np.where(to_above <= to_corner, above, upper_left))
    candidates = [rows, rows - left, rows - above, rows - (left + above) // 2, rows - paeth]
    candidates = [(c & 0xFF).astype(np.uint8) for c in candidates]
    cost = np.stack([np.abs(c.astype(np.int8).astype(int)).sum(axis=1) for c in candidates])
    best = cost.argmin(axis=0)
    return b"".join(bytes((int(f),)) + candidates[f][y].tobytes() for y, f in enumerate(best))


def png(pixels):
    """An RGB (h, w, 3) or RGBA (h, w, 4) uint8 picture as a PNG: 8 bits a channel, no
    interlace, no optional chunks, so the bytes depend only on the pixels."""
    height, width, channels = pixels.shape
    colour_type = {3: 2, 4: 6}[channels]
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    data = zlib.compress(_png_filtered_rows(pixels), 9)
    return (b"\x89PNG\r\n\x1a\n" + _png_chunk(b"IHDR", header) + _png_chunk(b"IDAT", data) +
            _png_chunk(b"IEND", b""))
