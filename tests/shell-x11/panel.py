#!/usr/bin/env python3
# A desktop panel for the window manager tests: a dock window along the bottom of the screen
# that reserves its rows (a strut), painted in one colour, kept until the process is ended.
# Usage: panel.py <height> <0xRRGGBB>; prints "ready" once the panel is mapped.
import ctypes
import ctypes.util
import sys
import time

x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultScreen.argtypes = [ctypes.c_void_p]
x11.XRootWindow.restype = ctypes.c_ulong
x11.XRootWindow.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCreateSimpleWindow.restype = ctypes.c_ulong
x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                    ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                    ctypes.c_ulong]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XMoveWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int]

XA_ATOM = 4
XA_CARDINAL = 6
PROP_MODE_REPLACE = 0

height = int(sys.argv[1])
colour = int(sys.argv[2], 16)
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("panel: no display")
screen = x11.XDefaultScreen(display)
root = x11.XRootWindow(display, screen)
width = x11.XDisplayWidth(display, screen)
screen_height = x11.XDisplayHeight(display, screen)
top = screen_height - height
window = x11.XCreateSimpleWindow(display, root, 0, top, width, height, 0, colour, colour)

dock = (ctypes.c_ulong * 1)(x11.XInternAtom(display, b"_NET_WM_WINDOW_TYPE_DOCK", 0))
x11.XChangeProperty(display, window, x11.XInternAtom(display, b"_NET_WM_WINDOW_TYPE", 0), XA_ATOM,
                    32, PROP_MODE_REPLACE, dock, 1)
# left, right, top, bottom, then the start and end of each: the bottom rows across the width.
strut = (ctypes.c_long * 12)(0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1)
x11.XChangeProperty(display, window, x11.XInternAtom(display, b"_NET_WM_STRUT_PARTIAL", 0),
                    XA_CARDINAL, 32, PROP_MODE_REPLACE, strut, 12)
x11.XChangeProperty(display, window, x11.XInternAtom(display, b"_NET_WM_STRUT", 0), XA_CARDINAL,
                    32, PROP_MODE_REPLACE, strut, 4)
x11.XMapWindow(display, window)
x11.XSync(display, 0)
# A window manager places a new window where it likes; the panel asks for the bottom again.
time.sleep(0.2)
x11.XMoveWindow(display, window, 0, top)
x11.XSync(display, 0)
time.sleep(0.2)
print("ready", flush=True)
while True:
    time.sleep(1)
