#!/usr/bin/env python3
"""Watches the X screen through the DAMAGE extension and answers, on standard output, commands
read from standard input, one a line, so that a script waits for what is drawn rather than for
time, and never grabs the screen to find out:

  mark            forget what was drawn so far; answers "marked"
  drawn SECONDS   waits until something is drawn after the mark; answers "drawn", or "timeout"
                  once SECONDS have passed without a drawing
  quiet SECONDS   after a drawing, waits until the drawing stops: until two round trips of ours
                  in a row find that the server, having handled every request that reached it
                  before them, reported no drawing; answers "quiet", or "timeout" after SECONDS
                  of drawing

It answers "ready" once it watches. Usage: screen_watch.py (with DISPLAY set)."""
import ctypes
import select
import sys
import time

# One event for every rectangle drawn: nothing to acknowledge, so no drawing goes unreported.
DAMAGE_REPORT_RAW_RECTANGLES = 0
DAMAGE_NOTIFY = 0


class AnyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 23)]


xlib = ctypes.CDLL("libX11.so.6")
damage = ctypes.CDLL("libXdamage.so.1")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XConnectionNumber.argtypes = [ctypes.c_void_p]
xlib.XPending.argtypes = [ctypes.c_void_p]
xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(AnyEvent)]
xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                         ctypes.POINTER(ctypes.c_int)]
damage.XDamageCreate.restype = ctypes.c_ulong
damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]


def main() -> int:
    display = xlib.XOpenDisplay(None)
    if not display:
        print("cannot open the display", file=sys.stderr)
        return 1
    event_base, error_base = ctypes.c_int(), ctypes.c_int()
    if not damage.XDamageQueryExtension(display, ctypes.byref(event_base),
                                        ctypes.byref(error_base)):
        print("the display has no DAMAGE extension", file=sys.stderr)
        return 1
    notify = event_base.value + DAMAGE_NOTIFY
    damage.XDamageCreate(display, xlib.XDefaultRootWindow(display), DAMAGE_REPORT_RAW_RECTANGLES)
    connection = xlib.XConnectionNumber(display)
    event = AnyEvent()

    def drawings():
        """How many drawings the server has reported since this was last asked."""
        count = 0
        while xlib.XPending(display):
            xlib.XNextEvent(display, ctypes.byref(event))
            count += event.type == notify
        return count

    def wait_for_events(deadline):
        remaining = deadline - time.monotonic()
        if remaining > 0:
            select.select([connection], [], [], remaining)

    def round_trip():
        """Everything the server received before now has been handled, its drawings reported."""
        xlib.XSync(display, 0)
        return drawings()

    round_trip()
    print("ready", flush=True)
    seen = 0
    for line in sys.stdin:
        command, *argument = line.split()
        if command == "mark":
            round_trip()
            seen = 0
            print("marked", flush=True)
        elif command == "drawn":
            deadline = time.monotonic() + float(argument[0])
            seen += round_trip()
            while not seen and time.monotonic() < deadline:
                wait_for_events(deadline)
                seen += drawings()
            print("drawn" if seen else "timeout", flush=True)
        elif command == "quiet":
            deadline = time.monotonic() + float(argument[0])
            # Two round trips in a row without a drawing: the server takes its clients' requests
            # in turns, so one round trip of ours may pass before the rest of a drawing.
            calm = 0
            while calm < 2 and time.monotonic() < deadline:
                if round_trip():
                    calm = 0
                    # The program may be drawing on: its next drawing wakes this wait at once.
                    wait_for_events(min(deadline, time.monotonic() + 0.05))
                else:
                    calm += 1
            print("quiet" if calm == 2 else "timeout", flush=True)
        else:
            print(f"unknown command {command}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
