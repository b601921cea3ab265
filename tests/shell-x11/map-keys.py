#!/usr/bin/env python3
# Gives key symbols that the keyboard map lacks a key of their own, on key codes that carry
# no symbol, so that xdotool types them without remapping a key for each press (a key
# remapped and put back at once can reach a client after the map changed back).
# Usage: map-keys.py <key symbol name>...
import ctypes
import ctypes.util
import sys

x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                 ctypes.POINTER(ctypes.c_int)]
x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                    ctypes.POINTER(ctypes.c_int)]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                       ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("map-keys: no display")
low, high = ctypes.c_int(), ctypes.c_int()
x11.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
per = ctypes.c_int()
count = high.value - low.value + 1
mapping = x11.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per))
free = [low.value + i for i in range(count)
        if all(mapping[i * per.value + j] == 0 for j in range(per.value))]
x11.XFree(mapping)
for name in sys.argv[1:]:
    symbol = x11.XStringToKeysym(name.encode())
    if symbol == 0:
        sys.exit("map-keys: no key symbol " + name)
    if x11.XKeysymToKeycode(display, symbol) != 0:
        continue
    if not free:
        sys.exit("map-keys: no free key code for " + name)
    symbols = (ctypes.c_ulong * 2)(symbol, symbol)
    x11.XChangeKeyboardMapping(display, free.pop(), 2, symbols, 1)
x11.XSync(display, 0)
x11.XCloseDisplay(display)
