"""The virtual X server of an end-to-end case and the X tools that drive and read it: xdotool for
keys, clicks and windows, xwd for the screen, xprop and xwininfo for the windows' state, and
Xlib through ctypes for a close request and the pointer's image."""

import ctypes
import ctypes.util
import os
import re
import shutil
import subprocess
import time

import xvfb
from images import read_xwd
from outcome import Failure, Skip

DEFAULT_SIZE = (1280, 1024)


class _CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


class Display:
    """The test's own X server (see xvfb.py) of `size` (width, height) and the X tools that drive
    and read it."""

    def __init__(self, window_manager, log_dir, size=DEFAULT_SIZE):
        self.size = tuple(size)
        self.server = xvfb.XServer(self.size[0], self.size[1], window_manager, log_dir)

    def __enter__(self):
        try:
            self.server.__enter__()
        except xvfb.XServerError as e:
            if shutil.which("Xvfb") is None:
                raise Skip(str(e))
            raise Failure(str(e))
        self.display, self.env = self.server.display, self.server.env
        return self

    def __exit__(self, *exc):
        self.server.__exit__(*exc)

    def run(self, *argv):
        result = subprocess.run(list(argv), env=self.env, capture_output=True)
        if result.returncode != 0:
            raise Failure(f"{' '.join(argv)} failed: {result.stderr.decode(errors='replace')}")
        return result.stdout

    def screen_size(self):
        """The screen's size as the server tells it now."""
        out = self.run("xdpyinfo").decode(errors="replace")
        found = re.search(r"dimensions:\s+(\d+)x(\d+) pixels", out)
        if not found:
            raise Failure("xdpyinfo names no screen size")
        return int(found.group(1)), int(found.group(2))

    def screenshot(self):
        # xwd looks at every top-level window; one that goes away meanwhile (a mode switch, the
        # program ending) fails the dump, and the next try is fine.
        for attempt in range(5):
            try:
                return read_xwd(self.run("xwd", "-root", "-silent", "-display", self.display))
            except Failure:
                if attempt == 4:
                    raise
                time.sleep(0.05)

    def key(self, name):
        self.run("xdotool", "key", "--clearmodifiers", name)

    def click(self, x, y, button=1):
        self.run("xdotool", "mousemove", str(x), str(y), "click", str(button))

    def move(self, x, y):
        self.run("xdotool", "mousemove", str(x), str(y))

    def windows_of(self, pid):
        out = subprocess.run(["xdotool", "search", "--pid", str(pid)], env=self.env,
                             capture_output=True, text=True).stdout
        return [int(w) for w in out.split()]

    def send_wm_delete(self, window):
        """What a window manager's close button does: a WM_DELETE_WINDOW client message."""
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                        ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                        ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

        class XEvent(ctypes.Union):
            _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

        dpy = x11.XOpenDisplay(self.display.encode())
        if not dpy:
            raise Failure(f"cannot open {self.display} to send WM_DELETE_WINDOW")
        event = XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        x11.XSendEvent(dpy, window, 0, 0, ctypes.byref(event))
        x11.XFlush(dpy)
        x11.XCloseDisplay(dpy)

    def window_state(self, window):
        """(x, y, width, height, viewable) of a window on the screen; None once it is gone."""
        result = subprocess.run(["xwininfo", "-id", str(window)], env=self.env,
                                capture_output=True, text=True)
        if result.returncode != 0:
            return None
        fields = dict(line.strip().split(":", 1) for line in result.stdout.splitlines()
                      if ":" in line)
        try:
            x, y = int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"])
            w, h = int(fields["Width"]), int(fields["Height"])
        except (KeyError, ValueError):
            return None
        return x, y, w, h, fields.get("Map State", "").strip() == "IsViewable"

    def wait_for_sole_window(self, pid, timeout):
        """Polls X until `pid` shows exactly one window and it covers the screen: the frame of
        the last mode set is in place and its predecessor gone."""
        deadline = time.monotonic() + timeout
        while True:
            states = [self.window_state(w) for w in self.windows_of(pid)]
            shown = [s for s in states if s is not None and s[4]]
            if len(shown) == 1 and shown[0][:4] == (0, 0, *self.size):
                return
            if time.monotonic() > deadline:
                raise Failure(f"the program's windows are not one covering the screen after "
                              f"{timeout:.0f} s: {states}")
            time.sleep(0.01)

    def protocol_window(self, pid):
        """The top-level window of `pid` that takes WM_DELETE_WINDOW."""
        for window in self.windows_of(pid):
            out = subprocess.run(["xprop", "-id", str(window), "WM_PROTOCOLS"], env=self.env,
                                 capture_output=True, text=True).stdout
            if "WM_DELETE_WINDOW" in out:
                return window
        raise Failure(f"no window of process {pid} takes WM_DELETE_WINDOW")

    def pointer_look(self):
        """Where the X server shows the pointer, and whether its image is an arrow: drawn, with the
        hot spot at its tip in the top left (the server's own cross, which shows where no window
        sets a cursor, has it in the middle)."""
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x11.XFree.argtypes = [ctypes.c_void_p]
        xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_CursorImage)
        xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        display = x11.XOpenDisplay(self.display.encode())
        if not display:
            raise Failure(f"cannot open display {self.display}")
        try:
            image = xfixes.XFixesGetCursorImage(display)
            if not image:
                raise Failure("the X server gives no cursor image")
            c = image.contents
            drawn = any(c.pixels[i] >> 24 for i in range(c.width * c.height))
            look = (c.x, c.y, drawn and c.xhot * 4 < c.width and c.yhot * 4 < c.height)
            x11.XFree(image)
            return look
        finally:
            x11.XCloseDisplay(display)


class ResizableDisplay(Display):
    """An X server whose screen `resize` changes while programs run on it, as a desktop's does:
    Xephyr -resizeable on an Xvfb of its own (see xvfb.py), driven by `xrandr -s`."""

    # The outer server holds Xephyr's window at the largest size a test asks for.
    OUTER_SIZE = (2048, 1536)

    def __init__(self, log_dir, size=DEFAULT_SIZE, window_manager="none"):
        super().__init__("none", log_dir, self.OUTER_SIZE)
        self.size = tuple(size)
        self.log_dir = log_dir
        self.inner_wm = window_manager
        self.xephyr = None
        self.wm = None

    def __enter__(self):
        super().__enter__()
        if shutil.which("Xephyr") is None:
            self.__exit__(None, None, None)
            raise Skip("Xephyr is not installed")
        read_fd, write_fd = os.pipe()
        with open(os.path.join(self.log_dir, "xephyr.log"), "ab") as log:
            self.xephyr = subprocess.Popen(
                ["Xephyr", "-displayfd", str(write_fd), "-resizeable", "-screen",
                 "%dx%d" % self.size, "-nolisten", "tcp", "-noreset"],
                pass_fds=[write_fd], env=self.env, stdin=subprocess.DEVNULL, stdout=log,
                stderr=log)
        os.close(write_fd)
        try:
            self.display = xvfb._read_display_number(read_fd, self.xephyr)
        except xvfb.XServerError as e:
            self.__exit__(None, None, None)
            raise Failure(str(e))
        finally:
            os.close(read_fd)
        self.env = xvfb.x_env(self.display)
        if self.inner_wm == "openbox":
            try:
                self.wm = xvfb.start_openbox(
                    self.env, open(os.path.join(self.log_dir, "openbox.log"), "ab"))
            except xvfb.XServerError as e:
                self.__exit__(None, None, None)
                raise Failure(str(e))
        return self

    def __exit__(self, *exc):
        for proc in (self.wm, self.xephyr):
            if proc is not None:
                xvfb.end_process(proc)
        super().__exit__(*exc)

    def resize(self, size):
        """The screen becomes `size` (width, height), as `xrandr -s` makes it."""
        self.run("xrandr", "-s", "%dx%d" % size)
        if self.screen_size() != tuple(size):
            raise Failure(f"xrandr -s {size[0]}x{size[1]} left the screen {self.screen_size()}")
        self.size = tuple(size)
