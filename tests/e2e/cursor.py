"""The pointer's picture on the X display, as the XFixes extension tells it: Wine shows there the
cursor of the window under the pointer."""

import ctypes
import ctypes.util
import os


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
