"""The pointer's picture on the X display, as the XFixes extension tells it: Wine shows there the
cursor of the window under the pointer."""

import ctypes
import ctypes.util
import os
import struct

HAND_FILE = os.path.join(os.path.dirname(__file__), "..", "..", "res", "hand.cur")
HAND_SIZE = 32  # pixels of the hand at 100 %
LARGEST_DRAWN_STEP = 300  # above it the toy doubles the hand of half the step


class _CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


class Cursor:
    """What the pointer looks like now: its size, its hot spot and its ARGB pixels."""

    def __init__(self, size, hot_spot, pixels):
        self.size = size
        self.hot_spot = hot_spot
        self.pixels = pixels

    def __eq__(self, other):
        return (self.size, self.hot_spot, self.pixels) == (other.size, other.hot_spot,
                                                            other.pixels)

    def __repr__(self):
        return f"Cursor(size={self.size}, hot_spot={self.hot_spot})"


class CursorReader:
    def __init__(self):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xfixes.XFixesQueryVersion.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                   ctypes.POINTER(ctypes.c_int)]
        self.xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_CursorImage)
        self.xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(os.environ["DISPLAY"].encode())
        if not self.display:
            raise RuntimeError("cannot open the X display")
        major, minor = ctypes.c_int(2), ctypes.c_int(0)
        if not self.xfixes.XFixesQueryVersion(self.display, ctypes.byref(major),
                                              ctypes.byref(minor)):
            raise RuntimeError("the X display has no XFixes")

    def current(self):
        image = self.xfixes.XFixesGetCursorImage(self.display)
        if not image:
            return None
        c = image.contents
        pixels = tuple(c.pixels[i] & 0xFFFFFFFF for i in range(c.width * c.height))
        cursor = Cursor((c.width, c.height), (c.xhot, c.yhot), pixels)
        self.x11.XFree(image)
        return cursor

    def close(self):
        self.x11.XCloseDisplay(self.display)


OPAQUE_BLACK, OPAQUE_WHITE, CLEAR = 0xFF000000, 0xFFFFFFFF, 0x00000000  # as XFixes reports them


def _rows(data, at, stride, size):
    """size rows of stride bytes stored bottom row first, top row first."""
    return [data[at + stride * row:at + stride * (row + 1)] for row in reversed(range(size))]


def _stored_hand(size):
    """The hand of that size in res/hand.cur as XFixes reports a cursor: (hot spot, ARGB pixels,
    top row first). The 32-pixel hand is monochrome (white or black where its mask is clear), the
    larger ones 32-bit with an alpha of all or nothing, which premultiplying leaves as it is."""
    with open(HAND_FILE, "rb") as file:
        data = file.read()
    _, _, count = struct.unpack_from("<HHH", data, 0)
    for k in range(count):
        width, _, _, _, hot_x, hot_y, _, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * k)
        header_size, _, _, _, bits = struct.unpack_from("<IiiHH", data, offset)
        if width != size:
            continue
        if bits == 32:
            # B, G, R, A bytes: read as little-endian words, ARGB values.
            rows = _rows(data, offset + header_size, 4 * size, size)
            pixels = [pixel for row in rows for pixel in struct.unpack(f"<{size}I", row)]
        else:
            stride = (size + 31) // 32 * 4
            colours = offset + header_size + 2 * 4  # after the palette of black and white
            image = _rows(data, colours, stride, size)
            mask = _rows(data, colours + stride * size, stride, size)

            def bit(row, x):
                return row[x // 8] >> (7 - x % 8) & 1
            pixels = [CLEAR if bit(mask[y], x) else OPAQUE_WHITE if bit(image[y], x) else
                      OPAQUE_BLACK for y in range(size) for x in range(size)]
        return (hot_x, hot_y), tuple(pixels)
    raise LookupError(f"no {size}-pixel hand in {HAND_FILE}")


def drawn_hand(percent):
    """The hand the toy shows at a scale step, as a Cursor: the one drawn for the step, 32 x P / 100
    pixels, up to 300 %; above it the one of half the step, every pixel doubled."""
    doubling = 2 if percent > LARGEST_DRAWN_STEP else 1
    size = HAND_SIZE * percent // (100 * doubling)
    (hot_x, hot_y), pixels = _stored_hand(size)
    doubled = tuple(pixels[(y // doubling) * size + x // doubling]
                    for y in range(size * doubling) for x in range(size * doubling))
    return Cursor((size * doubling,) * 2, (hot_x * doubling, hot_y * doubling), doubled)
