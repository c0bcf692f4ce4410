#!/usr/bin/env python3
"""Time from starting `rastex /v256 /nologo` to its first menu frame on a virtual X screen.

With --title, `rastex /v256` instead, to its first frame of the title screen (which then waits for
a key): the first middle row that shows something other than the empty screen and black.

Starts its own Xvfb (1280x1024x24, see tests/e2e/xvfb.py), launches rastex several times and
watches the screen's middle row for the menu panel's light grey (DAC 42,42,42 = #AAAAAA), which
nothing before the menu shows with /nologo. The frame is centred on the screen and the panel spans
its middle at every size, so one row is enough, and reading one row barely loads the X server the
program draws on. Prints each run and the median, a figure for the README's table: run it on an
idle machine. Exit code 1 when a run shows no menu or does not end in order, 77 without Xvfb.

With --wayland, rastex runs on weston instead (its X11 backend as a window that covers the Xvfb
screen, output 1280x1024 at --scale), with no X display of its own: the Wayland host, watched the
same way through weston's window.
"""

import argparse
import ctypes
import os
import signal
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "wayland"))
import weston  # noqa: E402
import xvfb  # noqa: E402

PANEL_GREY = b"\xaa\xaa\xaa"


# The head of Xlib's XImage, as far as the pixel data goes.
class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int),
                ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
                ("blue_mask", ctypes.c_ulong)]


class Screen:
    """The root window of an X display, read with XGetImage."""

    def __init__(self, display_name):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.c_void_p
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XDestroyImage.argtypes = [ctypes.c_void_p]
        self.x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.display = self.x11.XOpenDisplay(display_name.encode())
        if not self.display:
            raise RuntimeError(f"cannot open X display {display_name}")
        self.root = self.x11.XDefaultRootWindow(self.display)
        self.width = self.x11.XDisplayWidth(self.display, 0)
        self.height = self.x11.XDisplayHeight(self.display, 0)

    def middle_row(self):
        """The screen's middle row as 32-bit BGRX pixels."""
        z_pixmap, all_planes = 2, 0xFFFFFFFF
        image = self.x11.XGetImage(self.display, self.root, 0, self.height // 2, self.width, 1,
                                   all_planes, z_pixmap)
        if not image:
            return b""
        img = XImage.from_address(image)
        data = ctypes.string_at(img.data, img.bytes_per_line * img.height)
        self.x11.XDestroyImage(image)
        return data


def shows_title(row, empty_row):
    """The row has left the empty screen and holds a pixel that is not black (BGRX)."""
    return row != empty_row and any(row[i] or row[i + 1] or row[i + 2]
                                    for i in range(0, len(row) - 3, 4))


def time_one_start(rastex, screen, env, timeout_s, title=False, empty_row=None):
    """Milliseconds from spawning rastex to the first screen that shows the panel (or the title
    screen), and its exit."""
    argv = [rastex, "/v256"] if title else [rastex, "/v256", "/nologo"]
    start = time.monotonic()
    program = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    shown_ms = None
    while time.monotonic() - start < timeout_s:
        if program.poll() is not None:
            break
        row = screen.middle_row()
        if shows_title(row, empty_row) if title else PANEL_GREY in row:
            shown_ms = (time.monotonic() - start) * 1000.0
            break
    if program.poll() is None:
        program.send_signal(signal.SIGTERM)
    try:
        _, errors = program.communicate(timeout=10)
    except subprocess.TimeoutExpired:
        program.kill()
        _, errors = program.communicate()
    return shown_ms, program.returncode, errors.decode(errors="replace")


class WestonOnXvfb:
    """weston's window covering an Xvfb screen: the X display to watch, the Wayland client's
    environment."""

    def __init__(self, scale, log_dir=None):
        self.weston = weston.Weston("x11", 1280, 1024, scale, log_dir, margin=0).__enter__()
        self.display = self.weston.xserver.display
        self.env = self.weston.env
        self.size = self.weston.size
        self.key = self.weston.key
        self.weston.park_pointer()
        self.await_desktop()

    def await_desktop(self):
        """weston fades its desktop in from black at its start; a run timed meanwhile would count
        the fade. Waits until the middle row shows the desktop and holds still."""
        screen = Screen(self.display)
        deadline = time.monotonic() + 60
        last = None
        while time.monotonic() < deadline:
            row = screen.middle_row()
            if row == last and any(row[i:i + 3] != b"\0\0\0" for i in range(0, len(row), 4)):
                return
            last = row
            time.sleep(0.1)
        raise weston.WestonError("weston's desktop did not settle within 60 s")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.weston.__exit__(*exc)


def open_display(args):
    """The display rastex runs on, with .display (the X display to watch) and .env."""
    if args.wayland:
        return WestonOnXvfb(args.scale)
    return xvfb.XServer(1280, 1024, args.wm).__enter__()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--rastex", required=True, help="the rastex executable")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--wm", choices=["none", "openbox"], default="none",
                        help="window manager on the virtual screen")
    parser.add_argument("--title", action="store_true",
                        help="start with the title screen (no /nologo), to its first frame")
    parser.add_argument("--wayland", action="store_true", help="on weston, as said above")
    parser.add_argument("--scale", type=int, default=1, help="--wayland: the output's scale")
    args = parser.parse_args()

    try:
        server = open_display(args)
    except (xvfb.XServerError, weston.WestonError) as error:
        print(f"skipped: no virtual display ({error})")
        return 77
    try:
        screen = Screen(server.display)
        # How long one look at the screen takes: the resolution of every figure below.
        look = time.monotonic()
        screen.middle_row()
        look_ms = (time.monotonic() - look) * 1000.0
        empty_row = screen.middle_row()
        what = "title screen" if args.title else "menu"
        times = []
        for run in range(1, args.runs + 1):
            settle = time.monotonic() + 5  # the last run's window may still be going
            while screen.middle_row() != empty_row and time.monotonic() < settle:
                time.sleep(0.01)
            shown_ms, code, errors = time_one_start(args.rastex, screen, server.env, timeout_s=60,
                                                    title=args.title, empty_row=empty_row)
            if shown_ms is None:
                print(f"run {run}: no {what} frame seen (exit {code}) {errors.strip()}")
                return 1
            if code != 0:
                print(f"run {run}: {what} after {shown_ms:.0f} ms, but SIGTERM gave exit {code}"
                      f" {errors.strip()}")
                return 1
            print(f"run {run}: first {what} frame after {shown_ms:.0f} ms")
            times.append(shown_ms)
        median = statistics.median(times)
        print(f"start-up to first {what} frame: median {median:.0f} ms, min {min(times):.0f}, "
              f"max {max(times):.0f} over {len(times)} runs (screen read {look_ms:.1f} ms; "
              f"{'weston at scale %d' % args.scale if args.wayland else 'window manager ' + args.wm})")
        return 0
    finally:
        server.__exit__(None, None, None)


if __name__ == "__main__":
    sys.exit(main())
