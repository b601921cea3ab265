#!/usr/bin/env python3
# Takes the keyboard focus from the windows of the program under test as another program does:
# a small window of its own at the given place, which a window manager (when one runs) is asked
# to activate; without a window manager the focus goes back to the pointer (PointerRoot, as the
# X server has it at start), so that the window under the pointer has it and the pointer
# entering another window gives that one the focus. Kept until the process is ended; prints
# "ready" once the window is mapped. Through libX11 by ctypes. Usage: focus-elsewhere.py <x> <y>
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
x11.XCreateSimpleWindow.restype = ctypes.c_ulong
x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                    ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                    ctypes.c_ulong]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XGetSelectionOwner.restype = ctypes.c_ulong
x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                           ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE = 33
POINTER_ROOT = 1
REVERT_TO_POINTER_ROOT = 1
SUBSTRUCTURE_REDIRECT_AND_NOTIFY = (1 << 20) | (1 << 19)
FROM_PAGER = 2

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("focus-elsewhere: no display")
screen = x11.XDefaultScreen(display)
root = x11.XRootWindow(display, screen)
window = x11.XCreateSimpleWindow(display, root, int(sys.argv[1]), int(sys.argv[2]), 120, 90, 0,
                                 0x404040, 0x404040)
x11.XMapWindow(display, window)
x11.XSync(display, 0)
time.sleep(0.3)
manager = x11.XGetSelectionOwner(display, x11.XInternAtom(display, b"WM_S%d" % screen, 0))
if manager:
    event = Event()
    event.client.type = CLIENT_MESSAGE
    event.client.window = window
    event.client.message_type = x11.XInternAtom(display, b"_NET_ACTIVE_WINDOW", 0)
    event.client.format = 32
    event.client.data[0] = FROM_PAGER
    x11.XSendEvent(display, root, 0, SUBSTRUCTURE_REDIRECT_AND_NOTIFY, ctypes.byref(event))
else:
    x11.XSetInputFocus(display, POINTER_ROOT, REVERT_TO_POINTER_ROOT, 0)
x11.XSync(display, 0)
time.sleep(0.2)
print("ready", flush=True)
while True:
    time.sleep(1)
