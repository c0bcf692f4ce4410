#!/usr/bin/env python3
"""End-to-end tests of the real rastex window.

Each case starts its own virtual X server (Xvfb, 1280x1024x24, see xvfb.py),
optionally a window manager (openbox), then `rastex` in it. It drives the window with xdotool,
reads the screen back with xwd and compares it pixel for pixel with what `rastex-shot` writes for
the same keys: the frame centred on a black screen when it is smaller than the screen.

Python 3 standard library only. Exit codes: 0 pass, 1 fail, 77 skip (no Xvfb).
"""

import argparse
import collections
import concurrent.futures
import ctypes
import ctypes.util
import os
import pty
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time
import zlib

import xvfb

SKIP = 77
SCREEN_W, SCREEN_H = 1280, 1024


class Failure(Exception):
    pass


class Skip(Exception):
    pass


# --------------------------------------------------------------------------------------------
# Images: RGB, 8 bits a channel, rows top to bottom.


class Image:
    def __init__(self, width, height, rgb):
        if len(rgb) != width * height * 3:
            raise ValueError(f"image {width}x{height} needs {width * height * 3} bytes, got {len(rgb)}")
        self.width, self.height, self.rgb = width, height, bytes(rgb)

    def __eq__(self, other):
        if not isinstance(other, Image):
            return False
        return (self.width, self.height, self.rgb) == (other.width, other.height, other.rgb)

    def __hash__(self):
        return hash((self.width, self.height, self.rgb))

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def with_pixel(self, x, y, rgb):
        data = bytearray(self.rgb)
        i = (y * self.width + x) * 3
        data[i:i + 3] = bytes(rgb)
        return Image(self.width, self.height, data)

    def centred_on_screen(self):
        """The screen as the real host must show this frame: centred 1:1 on black."""
        if (self.width, self.height) == (SCREEN_W, SCREEN_H):
            return self
        ox, oy = frame_origin(self.width, self.height)
        row_bytes = SCREEN_W * 3
        out = bytearray(row_bytes * SCREEN_H)
        for y in range(self.height):
            src = y * self.width * 3
            dst = (oy + y) * row_bytes + ox * 3
            out[dst:dst + self.width * 3] = self.rgb[src:src + self.width * 3]
        return Image(SCREEN_W, SCREEN_H, out)


def frame_origin(width, height):
    return (SCREEN_W - width) // 2, (SCREEN_H - height) // 2


def differences(actual, expected, limit=12):
    """(count, bounding box, first `limit` differing pixels) of two same-sized images."""
    if (actual.width, actual.height) != (expected.width, expected.height):
        raise Failure(f"size {actual.width}x{actual.height} differs from "
                      f"{expected.width}x{expected.height}")
    count, samples, box = 0, [], None
    row = actual.width * 3
    for y in range(actual.height):
        a = actual.rgb[y * row:(y + 1) * row]
        e = expected.rgb[y * row:(y + 1) * row]
        if a == e:
            continue
        for x in range(actual.width):
            if a[x * 3:x * 3 + 3] != e[x * 3:x * 3 + 3]:
                count += 1
                if len(samples) < limit:
                    samples.append((x, y, tuple(a[x * 3:x * 3 + 3]), tuple(e[x * 3:x * 3 + 3])))
                box = (x, y, x, y) if box is None else (
                    min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y))
    return count, box, samples


def describe_differences(actual, expected, origin=(0, 0)):
    count, box, samples = differences(actual, expected)
    ox, oy = origin
    lines = [f"{count} pixels differ, screen box {box}; frame = screen - ({ox},{oy})"]
    for x, y, a, e in samples:
        lines.append(f"  screen ({x},{y}) frame ({x - ox},{y - oy}): window {a}, rastex-shot {e}")
    return "\n".join(lines)


def read_xwd(data):
    """A ZPixmap XWD dump of a TrueColor screen with 8-bit channels (24 or 32 bits a pixel), as
    xwd writes it."""
    header = struct.unpack(">25I", data[:100])
    (header_size, _version, pixmap_format, depth, width, height, _xoff, byte_order, _unit,
     _bit_order, _pad, bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask,
     blue_mask, _bits_rgb, _entries, ncolors) = header[:20]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32) or depth < 24:
        raise Failure(f"xwd: unsupported format {pixmap_format}, {bits_per_pixel} bpp, depth {depth}")
    if (red_mask, green_mask, blue_mask) != (0xFF0000, 0xFF00, 0xFF):
        raise Failure(f"xwd: unexpected masks {red_mask:x} {green_mask:x} {blue_mask:x}")
    step = bits_per_pixel // 8
    start = header_size + ncolors * 12
    pixels = data[start:start + bytes_per_line * height]
    if bytes_per_line != width * step:
        pixels = b"".join(pixels[y * bytes_per_line:y * bytes_per_line + width * step]
                          for y in range(height))
    rgb = bytearray(width * height * 3)
    # LSB first: B G R (X) in memory; MSB first: (X) R G B.
    r, g, b = (2, 1, 0) if byte_order == 0 else (step - 3, step - 2, step - 1)
    rgb[0::3], rgb[1::3], rgb[2::3] = pixels[r::step], pixels[g::step], pixels[b::step]
    return Image(width, height, rgb)


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    """8-bit grey, RGB, palette or RGBA PNG (non-interlaced) to an Image."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure(f"{path}: not a PNG")
    pos, idat, palette, width = 8, [], None, None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, bit_depth, colour, _c, _f, interlace = struct.unpack(">IIBBBBB", body)
            if bit_depth != 8 or interlace != 0 or colour not in (0, 2, 3, 6):
                raise Failure(f"{path}: unsupported PNG (depth {bit_depth}, colour {colour})")
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    channels = {0: 1, 2: 3, 3: 1, 6: 4}[colour]
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, prev = [], bytes(stride)
    for y in range(height):
        base = y * (stride + 1)
        kind, line = raw[base], bytearray(raw[base + 1:base + 1 + stride])
        if kind == 2:
            line = bytearray((v + p) & 255 for v, p in zip(line, prev))
        elif kind in (1, 3, 4):
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                up = prev[i]
                if kind == 1:
                    line[i] = (line[i] + left) & 255
                elif kind == 3:
                    line[i] = (line[i] + (left + up) // 2) & 255
                else:
                    upleft = prev[i - channels] if i >= channels else 0
                    line[i] = (line[i] + _paeth(left, up, upleft)) & 255
        elif kind != 0:
            raise Failure(f"{path}: bad filter {kind} in row {y}")
        rows.append(bytes(line))
        prev = line
    pixels = b"".join(rows)
    if colour == 2:
        return Image(width, height, pixels)
    if colour == 6:
        rgb = bytearray(width * height * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = pixels[0::4], pixels[1::4], pixels[2::4]
        return Image(width, height, rgb)
    if colour == 0:
        return Image(width, height, bytes(v for v in pixels for _ in range(3)))
    table = [palette[i * 3:i * 3 + 3] for i in range(len(palette) // 3)]
    table += [b"\0\0\0"] * (256 - len(table))
    return Image(width, height, b"".join(table[v] for v in pixels))


def write_png(image, path):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    row = image.width * 3
    raw = b"".join(b"\0" + image.rgb[y * row:(y + 1) * row] for y in range(image.height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n"
                + chunk(b"IHDR", struct.pack(">IIBBBBB", image.width, image.height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


# --------------------------------------------------------------------------------------------
# The virtual X server and its window manager.


class XServer:
    """The test's own X server (see xvfb.py) and the X tools that drive and read it."""

    def __init__(self, window_manager, log_dir):
        self.server = xvfb.XServer(SCREEN_W, SCREEN_H, window_manager, log_dir)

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
            if len(shown) == 1 and shown[0][:4] == (0, 0, SCREEN_W, SCREEN_H):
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


# --------------------------------------------------------------------------------------------
# The two programs.


class RealProgram:
    """`rastex` in the X server, on a pseudo-terminal so that the terminal's state can be checked."""

    def __init__(self, exe, switches, xserver, log_dir, closed=()):
        """`closed`: standard descriptors (0, 1) the program starts without."""
        self.xserver = xserver
        self.master, self.slave = pty.openpty()
        self.tty_before = termios.tcgetattr(self.slave)
        self.output = bytearray()
        self.stderr_path = os.path.join(log_dir, "rastex.stderr")

        def close_fds():
            for fd in closed:
                os.close(fd)

        with open(self.stderr_path, "wb") as err:
            self.proc = subprocess.Popen([exe] + switches, stdin=self.slave, stdout=self.slave,
                                         stderr=err, env=xserver.env, start_new_session=True,
                                         preexec_fn=close_fds if closed else None)
        self._reader = threading.Thread(target=self._drain, daemon=True)
        self._reader.start()

    def _drain(self):
        while True:
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                return
            if not chunk:
                return
            self.output += chunk

    def stderr(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode(errors="replace")

    def alive(self):
        return self.proc.poll() is None

    def wait_exit(self, timeout=None):
        timeout = MATCH_TIMEOUT_S if timeout is None else timeout
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"rastex still running {timeout} s after it was asked to end")

    def check_terminal_restored(self):
        after = termios.tcgetattr(self.slave)
        if after != self.tty_before:
            raise Failure(f"terminal settings changed: before {self.tty_before}, after {after}")
        text = self.output.decode(errors="replace")
        # Modes a full-screen program might switch on the terminal: each must be off at the end.
        for mode, name in (("?25", "cursor visibility"), ("?1049", "alternate screen"),
                           ("?1047", "alternate screen"), ("?47", "alternate screen")):
            sets = [m.group(1) for m in re.finditer(r"\x1b\[" + re.escape(mode) + r"([hl])", text)]
            normal = "h" if mode == "?25" else "l"
            if sets and sets[-1] != normal:
                raise Failure(f"terminal left with {name} switched ({mode}{sets[-1]})")

    def stop(self):
        if self.alive():
            self.proc.kill()
            self.proc.wait()
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass


class ShotRun:
    """What rastex-shot says about one script: its end line, the PNG of the screen it waits on
    (None when the program ended), per step how long the program ran on before it looked for
    input again (virtual ms; None for a step after which it ended), and the menu's hit table."""

    def __init__(self, end, png, ready_ms, buttons):
        self.end, self.png, self.ready_ms, self.buttons = end, png, ready_ms, buttons


def parse_shot_output(text, steps):
    """The end line, the step report and the buttons from rastex-shot's stdout for a script of
    `steps` steps run with --report-steps --buttons. Both reports stand right before the end line,
    after whatever the program wrote to its console."""
    lines = text.rstrip("\n").split("\n") if text.strip() else []
    if not lines or (lines[-1] != "waiting" and not lines[-1].startswith("exit ")):
        raise Failure(f"rastex-shot gave no end line: {text!r}")
    end, pos = lines[-1], len(lines) - 1
    buttons = {}
    while pos > 0 and lines[pos - 1].startswith("button "):
        pos -= 1
        name, *box = lines[pos].split()[1:]
        buttons[name] = tuple(int(v) for v in box)
    report = lines[pos - steps:pos] if steps else []
    ready = []
    for number, line in enumerate(report, 1):
        words = line.split()
        if len(words) < 4 or words[:2] != ["step", str(number)]:
            raise Failure(f"rastex-shot's step report is cut short at {line!r}: {text!r}")
        ready.append(float(words[-1]) if words[-2] == "ready" else None)
    if len(ready) != steps:
        raise Failure(f"rastex-shot reported {len(ready)} of {steps} steps: {text!r}")
    return end, ready, buttons


class Shot:
    """`rastex-shot` for a key script. Runs are cached by script and switches as PNG files; the
    decoded images only for the last few, since a walk has hundreds of 4 MB screens."""

    def __init__(self, exe, work_dir, options=()):
        self.exe = exe
        self.work_dir = work_dir
        self.options = list(options)  # rastex-shot's own, before the keys (e.g. --display)
        self.runs = {}
        self.images = collections.OrderedDict()
        self.lock = threading.Lock()
        self.counter = 0
        # The program page changes with the date: give the headless run the window's date.
        self.date = time.strftime("%Y-%m-%dT%H:%M:%S")

    def run(self, keys, switches):
        """The ShotRun of `keys` (steps separated by blanks) with `switches`."""
        key = (keys, tuple(switches))
        with self.lock:
            if key in self.runs:
                return self.runs[key]
            self.counter += 1
            out = os.path.join(self.work_dir, f"shot-{self.counter}.png")
        argv = ([self.exe] + self.options + (["--keys", keys] if keys else [])
                + ["--report-steps", "--buttons", "--date", self.date, "--out", out, "--"]
                + list(switches))
        result = subprocess.run(argv, capture_output=True, timeout=120)
        if result.returncode != 0:
            raise Failure(f"rastex-shot failed ({result.returncode}) for {argv}: "
                          f"{result.stderr.decode(errors='replace')!r}")
        end, ready, buttons = parse_shot_output(result.stdout.decode(errors="replace"),
                                                len(keys.split()))
        found = ShotRun(end, out if end == "waiting" and os.path.exists(out) else None, ready,
                        buttons)
        with self.lock:
            self.runs[key] = found
        return found

    def image(self, keys, switches):
        """(the ShotRun, the frame as rastex-shot wrote it or None when the program ended)."""
        run = self.run(keys, switches)
        if run.png is None:
            return run, None
        if run.png not in self.images:
            self.images[run.png] = decode_png(run.png)
            while len(self.images) > 6:
                self.images.popitem(last=False)
        return run, self.images[run.png]

    def prefetch(self, jobs):
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            list(pool.map(lambda job: self.run(*job), jobs))


def decode_png(path):
    """ImageMagick decodes far faster than the pure-Python reader; both give the same bytes."""
    if shutil.which("convert") is None:
        return read_png(path)
    with open(path, "rb") as f:
        width, height = struct.unpack(">II", f.read(24)[16:24])
    rgb = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                         check=True).stdout
    return Image(width, height, rgb)


# --------------------------------------------------------------------------------------------
# Driving the window and comparing it.

XDOTOOL_KEYS = {
    "Enter": "Return", "Space": "space", "Escape": "Escape", "Left": "Left", "Right": "Right",
    "AltT": "alt+t", "AltP": "alt+p", "AltW": "alt+w", "AltM": "alt+m", "x": "x", "X": "X",
    "?": "question",
    **{f"F{n}": f"F{n}" for n in range(1, 13)},
}

RESOLUTION_STEPS = {"F1", "F2", "F3", "F4"}

# After a step the screen must show rastex-shot's frame, and the program must have run on as
# long as rastex-shot says it does before it looks for input again (its pauses): a step sent
# earlier would be flushed or, for a click, not be seen at all. The time counts from the first
# screen that matched, which is never before the program took the step when the step changes the
# screen; this much more covers the way of a step to a program whose screen it does not change,
# and a pause that ends a little late.
READY_MARGIN_S = 0.15
# A window that never shows what rastex-shot shows: failed after this long. Once a run has
# failed, its later screens get only the short wait, so a run that went astray ends soon.
MATCH_TIMEOUT_S = 60.0
MATCH_TIMEOUT_AFTER_FAILURE_S = 3.0


class Driver:
    """One run of the real program, compared stop by stop with rastex-shot."""

    def __init__(self, args, xserver, shot, switches, name, closed=()):
        self.args, self.xserver, self.shot, self.switches = args, xserver, shot, switches
        self.name = name
        self.script = []
        self.frame_size = None
        self.last_expected = None
        self.buttons = {}
        self.failures = []
        self.timeout = None  # None: MATCH_TIMEOUT_S, then the short one after a failure
        self.info_page = 0  # 0: not on the information pages
        self.program = RealProgram(args.rastex, switches, xserver, args.work_dir, closed)

    # The script so far, as rastex-shot takes it.
    def keys(self, extra=()):
        return " ".join(self.script + list(extra))

    def track_info_page(self, step):
        name = step[7:] if step.startswith("button:") else step
        if self.info_page == 0:
            self.info_page = 1 if name == "F11" else 0
        elif name in ("Right", "->"):
            self.info_page = (self.info_page + 1) % 4
        elif name in ("Left", "<-"):
            self.info_page = max(self.info_page - 1, 0)
        elif name == "Escape":
            self.info_page = 0

    def button_centre(self, name):
        """The middle of a button as the program's hit table has it on the current screen."""
        if name not in self.buttons:
            raise Failure(f"no button {name} on this screen; rastex-shot lists "
                          f"{sorted(self.buttons)}")
        x0, y0, x1, y1 = self.buttons[name]
        return (x0 + x1) // 2, (y0 + y1) // 2

    def send(self, step):
        self.track_info_page(step)
        if step.startswith("click:"):
            fx, fy = (int(v) for v in step[6:].split(","))
            ox, oy = frame_origin(*self.frame_size)
            self.xserver.click(ox + fx, oy + fy)
        elif step.startswith("button:"):
            self.send("click:%d,%d" % self.button_centre(step[7:]))
            return
        elif step.startswith("Alt+KP:"):  # a character typed as its code on the keypad
            self.xserver.run("xdotool", "keydown", "alt", "key",
                             *(f"KP_{d}" for d in step[7:]), "keyup", "alt")
        else:
            self.xserver.key(XDOTOOL_KEYS[step])
        self.script.append(step)

    def expect_screen(self, label, mask=None):
        """Waits until the window shows what rastex-shot shows for the script so far and the
        program is ready for the next step; reports it when the window never gets there."""
        run, image = self.shot.image(self.keys(), self.switches)
        if run.end != "waiting" or image is None:
            raise Failure(f"{label}: rastex-shot ended with '{run.end}' where a screen was "
                          "expected")
        expected = image.centred_on_screen()
        new_size = self.frame_size != (image.width, image.height)
        self.frame_size = (image.width, image.height)
        self.buttons = run.buttons
        ready_ms = run.ready_ms[-1] if run.ready_ms else 0.0
        actual = self.wait_for(expected, ready_ms or 0.0, mask)
        if actual != expected:
            self.report(label, actual, expected)
        elif new_size or (self.script and self.script[-1].split(":")[-1] in RESOLUTION_STEPS):
            # The next click must reach the new window, not the old one or one on its way.
            self.xserver.wait_for_sole_window(self.program.proc.pid, self.remaining_timeout())
        self.last_expected = expected
        return actual

    def remaining_timeout(self):
        if self.timeout is not None:
            return self.timeout
        return MATCH_TIMEOUT_AFTER_FAILURE_S if self.failures else MATCH_TIMEOUT_S

    def display_line_rows(self, expected):
        """The frame rows of the VESA page's manufacturer line ("rastex VBE on x11, ..."), which
        names the real display, so a headless run cannot know it; None when not found."""
        w, h = self.frame_size
        ox, oy = frame_origin(w, h)
        bands = text_bands(expected, ox + 20, ox + w - 20, oy + 8, oy + h - 8)
        if len(bands) < 2:
            return None
        # Lines of text may touch, so the first band can hold several lines: everything below the
        # version line's ink down to where the third line's cell begins is the maker's line.
        pitch = bands[1][0] - bands[0][0]
        return bands[0][1] + 1, bands[0][0] + 2 * pitch - 1

    def compared(self, screen, expected, masked_rows):
        """`screen`, or on the VESA page the screen with its inked display line taken from
        rastex-shot, when all else is equal."""
        if screen == expected or masked_rows is None:
            return screen
        top, bottom = masked_rows
        w = self.frame_size[0]
        ox = frame_origin(*self.frame_size)[0]
        row = SCREEN_W * 3
        masked = Image(screen.width, screen.height,
                       screen.rgb[:top * row] + expected.rgb[top * row:(bottom + 1) * row]
                       + screen.rgb[(bottom + 1) * row:])
        inked = any(has_black(screen, ox + 20, ox + w - 20, y) for y in range(top, bottom + 1))
        return masked if masked == expected and inked else screen

    def wait_for(self, expected, ready_ms, mask=None):
        """Polls the screen until it shows `expected` and has shown it for as long as the program
        runs on after the step; returns the last screen (not `expected` after the timeout).
        `mask(screen, expected)` may take parts the headless run cannot know from `expected`."""
        masked_rows = self.display_line_rows(expected) if self.info_page == 3 else None
        ready_s = ready_ms / 1000.0 + READY_MARGIN_S if ready_ms > 0 else 0.0
        deadline = time.monotonic() + self.remaining_timeout()
        matched_at = None
        while True:
            self.check_alive()
            screen = self.compared(self.xserver.screenshot(), expected, masked_rows)
            if mask is not None and screen != expected:
                screen = mask(screen, expected)
            now = time.monotonic()
            if screen == expected:
                matched_at = now if matched_at is None else matched_at
                if now >= matched_at + ready_s:
                    return screen
                time.sleep(matched_at + ready_s - now)  # then look again: it must still match
                continue
            matched_at = None
            if now > deadline:
                return screen

    def check_alive(self):
        if not self.program.alive():
            raise Failure(f"rastex ended with code {self.program.proc.returncode} while a "
                          f"screen was expected; stderr: {self.program.stderr()}")

    def report(self, label, actual, expected):
        stem = re.sub(r"[^A-Za-z0-9]+", "_", f"{self.name}-{len(self.failures)}-{label}")
        write_png(actual, os.path.join(self.args.work_dir, stem + "-window.png"))
        write_png(expected, os.path.join(self.args.work_dir, stem + "-shot.png"))
        text = (f"{label}: window differs from rastex-shot (keys '{self.keys()}')\n"
                + describe_differences(actual, expected, frame_origin(*self.frame_size)))
        self.failures.append(text)
        print("FAIL " + text, flush=True)

    def step(self, step):
        """Sends one step and checks the still screen it leads to."""
        self.send(step)
        run = self.shot.run(self.keys(), self.switches)
        if run.end != "waiting":
            raise Failure(f"after {step}: rastex-shot ended with '{run.end}' in the middle of "
                          "the walk")
        self.expect_screen(f"after {step}")

    def pump(self, step):
        """The pump image never stands still: from its first frame on every screen must be one
        of its two frames, and both must be seen. rastex-shot shows the dark one (the input test
        follows it); the bright one is the same with its two colours swapped."""
        self.send(step)
        run, dark = self.shot.image(self.keys(), self.switches)
        if run.end != "waiting" or dark is None:
            raise Failure(f"pump: rastex-shot ended with '{run.end}'")
        self.frame_size = (dark.width, dark.height)
        colours = {dark.rgb[i:i + 3] for i in range(0, len(dark.rgb), 3)}
        if len(colours) != 2:
            raise Failure(f"pump: rastex-shot's frame has {len(colours)} colours, expected 2")
        a, b = sorted(colours)
        if len(set(a)) == 1 and len(set(b)) == 1:  # greys (black, white): swap byte by byte
            table = bytearray(range(256))
            table[a[0]], table[b[0]] = b[0], a[0]
            swapped = dark.rgb.translate(bytes(table))
        else:
            swap = {a: b, b: a}
            swapped = b"".join(swap[dark.rgb[i:i + 3]] for i in range(0, len(dark.rgb), 3))
        bright = Image(dark.width, dark.height, swapped)
        frames = {dark.centred_on_screen(), bright.centred_on_screen()}
        ready_s = (run.ready_ms[-1] or 0.0) / 1000.0 + READY_MARGIN_S
        deadline = time.monotonic() + self.remaining_timeout()
        seen, first_at = set(), None
        while len(seen) < 2 or time.monotonic() < first_at + ready_s:
            self.check_alive()
            screen = self.xserver.screenshot()
            if screen in frames:
                seen.add(screen)
                first_at = time.monotonic() if first_at is None else first_at
            elif seen:
                closest = min(frames, key=lambda f: differences(screen, f, 0)[0])
                self.report("pump frame", screen, closest)
                return
            if time.monotonic() > deadline:
                self.failures.append(f"pump: the screen showed {len(seen)} of its two frames "
                                     f"in {self.remaining_timeout():.0f} s")
                print("FAIL " + self.failures[-1], flush=True)
                return
        self.last_expected = None

    def finish(self, step, code=0):
        self.send(step)
        run = self.shot.run(self.keys(), self.switches)
        if run.end != f"exit {code}":
            raise Failure(f"rastex-shot ends with '{run.end}' after {step}, expected exit {code}")
        got = self.program.wait_exit(self.remaining_timeout())
        if got != code:
            raise Failure(f"rastex ended with {got} after {step}, expected {code}; "
                          f"stderr: {self.program.stderr()}")
        self.program.check_terminal_restored()


def has_black(image, x1, x2, y):
    """Whether row y has a black pixel between x1 and x2 (exclusive)."""
    start = (y * image.width + x1) * 3
    part = image.rgb[start:start + (x2 - x1) * 3]
    r, g, b = (int.from_bytes(part[c::3], "big") for c in range(3))
    return b"\0" in (r | g | b).to_bytes(x2 - x1, "big")


def text_bands(image, x1, x2, y1, y2):
    """Row ranges (inclusive) between y1 and y2 with black pixels between x1 and x2."""
    bands, start = [], None
    for y in range(y1, y2 + 1):
        inked = has_black(image, x1, x2, y)
        if inked and start is None:
            start = y
        elif not inked and start is not None:
            bands.append((start, y - 1))
            start = None
    if start is not None:
        bands.append((start, y2))
    return bands


WALK_RESOLUTIONS = ("F1", "F2", "F3", "F4")


def walk_steps(resolutions=WALK_RESOLUTIONS):
    """Every menu command at every resolution, as (kind, step) pairs; the title comes first."""
    steps = [("still", "Enter")]
    per_resolution = [
        ("still", "F5"), ("still", "Enter"),
        ("still", "AltT"), ("still", "F5"), ("still", "Enter"),
        ("still", "AltP"), ("still", "F5"), ("still", "Enter"),
        ("still", "F10"), ("still", "Enter"),
        ("still", "AltT"), ("still", "F5"), ("still", "Enter"),
        ("still", "AltP"), ("still", "F10"), ("still", "Enter"),
        ("still", "F6"), ("still", "Enter"),
        ("still", "F7"), ("still", "Enter"), ("still", "Enter"), ("still", "Enter"),
        ("still", "Enter"),
        ("pump", "F8"), ("still", "Enter"),
        ("still", "F9"), ("still", "Enter"),
        ("still", "F11"), ("still", "Right"), ("still", "F5"), ("still", "x"),
        ("still", "Right"), ("still", "Left"), ("still", "Left"), ("still", "Left"),
        ("still", "F11"), ("still", "Right"), ("still", "Right"), ("still", "Right"),
        ("still", "X"), ("still", "AltT"),  # the toggle must be off after the next switch
    ]
    for resolution in resolutions:
        steps.append(("still", resolution))
        steps += per_resolution
        steps.append(("still", resolution))  # asking for the mode in force does nothing
    return steps


def prefetch_walk(shot, switches, steps, prefix=()):
    """Runs rastex-shot for every stop ahead of time, four at a time."""
    script, jobs = list(prefix), []
    for kind, step in steps:
        script.append(step)
        keys = " ".join(script)
        jobs.append((keys, switches))
    shot.prefetch(jobs)


# --------------------------------------------------------------------------------------------
# The cases.


def case_walk(args, xserver, shot):
    """Every menu command at each resolution; --part N only at the Nth, and then the switch to
    the next one (parts run side by side)."""
    switches = ["/v256"]
    if args.part:
        n = len(WALK_RESOLUTIONS)
        steps = walk_steps((WALK_RESOLUTIONS[args.part - 1],))
        steps.append(("still", WALK_RESOLUTIONS[args.part % n]))
    else:
        steps = walk_steps()
    prefetch = threading.Thread(target=prefetch_walk, args=(shot, switches, steps), daemon=True)
    prefetch.start()
    drv = Driver(args, xserver, shot, switches, f"walk-{args.wm}")
    try:
        drv.expect_screen("title screen")
        for kind, step in steps:
            if kind == "pump":
                drv.pump(step)
            else:
                drv.step(step)
        drv.finish("x", 0)
    finally:
        drv.program.stop()
    return drv.failures


def case_clicks(args, xserver, shot):
    switches = ["/v256", "/nologo"]
    drv = Driver(args, xserver, shot, switches, f"clicks-{args.wm}")
    try:
        drv.expect_screen("menu")
        # Buttons by click; a click anywhere ends a pattern; the info arrows are buttons too.
        for step in ("button:F5", "click:20,20", "button:AltT", "button:F6", "click:600,400",
                     "button:F2", "button:F9", "click:10,590", "button:F11", "button:->",
                     "button:->", "button:<-", "button:<-", "button:<-", "button:AltP",
                     "button:F7", "click:5,5", "click:5,5", "click:5,5", "click:5,5",
                     "button:F1", "button:F1"):
            drv.step(step)
        drv.finish("button:X", 0)
    finally:
        drv.program.stop()
    return drv.failures


def case_titles(args, xserver, shot):
    """The title screen at each start resolution, and "x" on it ends the program with 0; so does
    an "x" typed as Alt and 1, 2, 0 on the keypad at the menu."""
    failures = []
    drv = Driver(args, xserver, shot, ["/v256", "/nologo"], "alt-keypad-x")
    try:
        drv.expect_screen("menu")
        drv.step("X")  # upper case does nothing
        drv.finish("Alt+KP:120", 0)
    finally:
        drv.program.stop()
    failures += drv.failures
    for switches in (["/v256"], ["/v256", "/r800"], ["/v256", "/r1024"]):
        drv = Driver(args, xserver, shot, switches, "title" + "".join(switches))
        try:
            drv.expect_screen(f"title screen {' '.join(switches)}")
            drv.finish("x", 0)
        finally:
            drv.program.stop()
        failures += drv.failures
    return failures


def case_v16(args, xserver, shot):
    """16-colour operation (/v16: another driver, another palette) through a few commands, the
    information pages left by leafing and by Esc, the key list, and every resolution switch."""
    drv = Driver(args, xserver, shot, ["/v16", "/nologo"], "v16")
    try:
        drv.expect_screen("menu in 16 colours")
        for step in ("F5", "Enter", "AltP", "F5", "Enter", "F6", "Enter", "F7", "Enter", "Enter",
                     "Enter", "Enter", "F9", "Enter", "F10", "Enter", "F11", "Right", "Right",
                     "Right", "F11", "Escape", "F11", "Right", "Escape", "F11", "Right", "Right",
                     "Escape", "?", "Escape", "F2", "F3", "F4", "F5", "Enter", "F1"):
            drv.step(step)
        drv.finish("x", 0)
    finally:
        drv.program.stop()
    return drv.failures


def case_panels(args, xserver, shot):
    """The second panel and every one of its patterns in the real window, read back in 24-bit
    colour: the 8-bit DAC's values must arrive exactly as rastex-shot writes them."""
    switches = ["/v256", "/nologo"]
    steps = (["AltW", "F1"] + ["Enter"] * 9            # the nine pure colours, back at the panel
             + ["F2"] + ["Enter"] * 4                   # grey, red, green, blue pages
             + ["F3", "Enter", "F4", "Enter"]           # near black and white, gamma
             + ["F5", "Right", "Right", "Left", "Enter"]  # clock and phase at pitch 1, 2, 3, 2
             + ["F6", "Enter", "Escape"])               # safe area, back to the menu
    prefetch = threading.Thread(target=prefetch_walk,
                                args=(shot, switches, [("still", s) for s in steps]), daemon=True)
    prefetch.start()
    drv = Driver(args, xserver, shot, switches, "panels")
    try:
        drv.expect_screen("menu")
        for step in steps:
            drv.step(step)
        drv.finish("x", 0)
    finally:
        drv.program.stop()
    return drv.failures


def mask_last_text_line(actual, expected, width, height):
    """`actual` with the rows of `expected`'s last line of text taken from `expected`, when that
    line holds ink in `actual` too; else `actual` unchanged."""
    ox, oy = frame_origin(width, height)
    bands = text_bands(expected, ox + 20, ox + width - 20, oy + 8, oy + height - 8)
    if len(bands) < 2:
        return actual
    top, bottom = bands[-1][0] - 2, bands[-1][1] + 2
    if not any(has_black(actual, ox + 20, ox + width - 20, y) for y in range(top, bottom + 1)):
        return actual
    row = SCREEN_W * 3
    return Image(actual.width, actual.height,
                 actual.rgb[:top * row] + expected.rgb[top * row:(bottom + 1) * row]
                 + actual.rgb[(bottom + 1) * row:])


def case_monitor(args, xserver, shot):
    """The monitor page in the real window. The virtual screen has no EDID: the page must say so
    exactly as the headless run does, without an error; only its last line, the desktop's mode,
    may differ (the real display's refresh rate), and it must say something. A key goes back."""
    switches = ["/v256", "/nologo"]
    drv = Driver(args, xserver, shot, switches, "monitor")
    try:
        drv.expect_screen("menu")
        drv.send("AltM")
        run, image = shot.image(drv.keys(), switches)
        if run.end != "waiting" or image is None:
            raise Failure(f"monitor page: rastex-shot ended with '{run.end}'")
        noted = []

        def all_but_mode_line(screen, expected):
            masked = mask_last_text_line(screen, expected, image.width, image.height)
            if masked == expected and screen != expected and not noted:
                noted.append(True)
                print("NOTE monitor page: the desktop's mode line differs from the headless run; "
                      "compared all but that line", flush=True)
            return masked

        drv.expect_screen("monitor page", mask=all_but_mode_line)
        drv.step("Space")
        drv.finish("x", 0)
        if "rastex:" in drv.program.stderr():
            drv.failures.append(f"monitor page: an error on stderr: {drv.program.stderr().strip()}")
    finally:
        drv.program.stop()
    return drv.failures


def _menu_program(args, xserver, shot, name):
    drv = Driver(args, xserver, shot, ["/v256", "/nologo"], name)
    drv.expect_screen("menu")
    if drv.failures:
        raise Failure("the menu differs from rastex-shot: " + drv.failures[0])
    return drv


class _CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


def pointer_look(xserver):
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
    display = x11.XOpenDisplay(xserver.display.encode())
    if not display:
        raise Failure(f"cannot open display {xserver.display}")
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


def case_pointer(args, xserver, shot):
    """The pointer is an arrow over the program's window, and a resolution change, which gives
    the program a new window, leaves it where the user put it. Each screen is awaited as in the
    other cases."""
    drv = Driver(args, xserver, shot, ["/v256", "/nologo"], "pointer")
    failures = []
    try:
        drv.expect_screen("menu")
        xserver.move(700, 600)
        for key in ("", "F3", "F1", "F2", "F4", "F1"):
            if key:
                drv.step(key)
            x, y, arrow = pointer_look(xserver)
            where = f"after {key}" if key else "at the start"
            if (x, y) != (700, 600):
                failures.append(f"{where} the pointer is at {x},{y}, not at 700,600")
            if not arrow:
                failures.append(f"{where} the pointer is not an arrow")
        drv.finish("x", 0)
    finally:
        drv.program.stop()
    for text in failures:
        print("FAIL " + text, flush=True)
    return drv.failures + failures


def case_close(args, xserver, shot):
    """The close button (WM_DELETE_WINDOW; with openbox also its Alt+F4) ends with 0, at the menu
    and in the middle of a pattern; so should a window destroyed from outside."""
    ways = ["wm-delete-menu", "wm-delete-pattern", "xdotool-windowclose"]
    if args.wm == "openbox":
        ways.append("openbox-alt-f4")
    for way in ways:
        drv = _menu_program(args, xserver, shot, f"close-{way}")
        try:
            if way == "wm-delete-pattern":
                drv.step("F6")
            window = xserver.protocol_window(drv.program.proc.pid)
            if way == "openbox-alt-f4":
                xserver.run("xdotool", "key", "alt+F4")
            elif way == "xdotool-windowclose":
                xserver.run("xdotool", "windowclose", str(window))
            else:
                xserver.send_wm_delete(window)
            print(f"{way} sent", flush=True)
            code = drv.program.wait_exit()
            if code != 0:
                raise Failure(f"{way}: rastex ended with {code}, expected 0; "
                              f"stderr: {drv.program.stderr().strip()}")
            drv.program.check_terminal_restored()
        finally:
            drv.program.stop()
    return []


def case_sigterm(args, xserver, shot):
    """SIGTERM and SIGINT end the run in order with exit code 0."""
    for sig in (signal.SIGTERM, signal.SIGINT):
        drv = _menu_program(args, xserver, shot, f"signal-{sig.name}")
        try:
            drv.program.proc.send_signal(sig)
            code = drv.program.wait_exit()
            if code != 0:
                raise Failure(f"{sig.name}: rastex ended with {code}, expected 0; "
                              f"stderr: {drv.program.stderr()}")
            drv.program.check_terminal_restored()
        finally:
            drv.program.stop()
    return []


def case_comparer(args, xserver, shot):
    """The comparison really compares: one wrong pixel or one wrong channel step fails it."""
    drv = _menu_program(args, xserver, shot, "comparer")
    try:
        screen = xserver.screenshot()
        expected = drv.last_expected
        if screen != expected:
            raise Failure("the menu on screen does not match rastex-shot to start with")
        ox, oy = frame_origin(*drv.frame_size)
        w, h = drv.frame_size
        probes = [(ox, oy), (ox + w - 1, oy + h - 1), (ox + w // 2, oy + h // 3), (0, 0),
                  (SCREEN_W - 1, SCREEN_H - 1)]
        for x, y in probes:
            r, g, b = expected.pixel(x, y)
            for wrong in ((r ^ 1, g, b), (r, g, b ^ 0x80)):
                altered = expected.with_pixel(x, y, wrong)
                if screen == altered:
                    raise Failure(f"a wrong pixel at ({x},{y}) compares equal")
                count, box, samples = differences(screen, altered)
                if count != 1 or box != (x, y, x, y) or samples[0][2] != (r, g, b):
                    raise Failure(f"a wrong pixel at ({x},{y}) reported as {count} at {box}")
        # A frame off by one pixel sideways must fail as well.
        shifted = Image(SCREEN_W, SCREEN_H, b"\0\0\0" + expected.rgb[:-3])
        if differences(screen, shifted, 0)[0] == 0:
            raise Failure("a frame shifted by one pixel compares equal")
        # And the PNG and XWD readers agree with each other through our own PNG writer.
        path = os.path.join(args.work_dir, "comparer-roundtrip.png")
        write_png(screen, path)
        if read_png(path) != screen:
            raise Failure("PNG round trip changes the screen")
    finally:
        drv.program.stop()
    check_catches_window_behind(args, xserver, shot)
    return []


def check_catches_window_behind(args, xserver, shot):
    """A window one step behind fails the comparison: the second colour-field click reaches
    rastex-shot's script but not the window, as when a click arrives while the program pauses."""
    drv = _menu_program(args, xserver, shot, "behind")
    try:
        drv.step("F7")
        drv.step("click:5,5")
        if drv.failures:
            raise Failure("the colour fields differ from rastex-shot: " + drv.failures[0])
        drv.script.append("click:5,5")  # lost on its way: the window stays on the red field
        drv.timeout = MATCH_TIMEOUT_AFTER_FAILURE_S
        drv.expect_screen("one step behind")
        if not drv.failures or "window differs" not in drv.failures[0]:
            raise Failure("a window one step behind passed as matching rastex-shot")
        print("PASS a window one step behind is reported: " + drv.failures[0].split("\n")[1],
              flush=True)
    finally:
        drv.program.stop()


def case_stdio(args, xserver, shot):
    """Started with stdin or stdout closed, the program still runs in its window: the colour
    question reads end of input ("no": 16 colours), lost console lines do not stop it, and "x"
    ends it with 0."""
    failures = []
    for switches, closed, what in ((["/nologo"], (0,), "stdin closed"),
                                   (["/v256", "/nologo"], (1,), "stdout closed"),
                                   (["/v256"], (0, 1), "stdin and stdout closed")):
        drv = Driver(args, xserver, shot, switches, "stdio-" + what.replace(" ", "-"), closed)
        try:
            drv.expect_screen(what)
            drv.finish("x", 0)
        except Failure as e:
            drv.failures.append(f"{what}: {e}")
            print(f"FAIL {what}: {e}", flush=True)
        finally:
            drv.program.stop()
        failures += drv.failures
    return failures


CASES = {"panels": case_panels, "walk": case_walk, "stdio": case_stdio, "v16": case_v16, "clicks": case_clicks, "titles": case_titles, "close": case_close,
         "signal": case_sigterm, "comparer": case_comparer, "monitor": case_monitor,
         "pointer": case_pointer}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--rastex", required=True)
    parser.add_argument("--shot", required=True)
    parser.add_argument("--wm", choices=("none", "openbox"), default="none")
    parser.add_argument("--work-dir", help="screenshots of failures go here")
    parser.add_argument("--part", type=int, choices=range(1, len(WALK_RESOLUTIONS) + 1),
                        help="walk: only the commands at this resolution (1: 640x480, ...)")
    args = parser.parse_args()
    args.work_dir = args.work_dir or tempfile.mkdtemp(prefix=f"rastex-e2e-{args.case}-")
    os.makedirs(args.work_dir, exist_ok=True)
    for tool in ("xdotool", "xwd", "xprop", "xwininfo"):
        if shutil.which(tool) is None:
            print(f"FAIL: {tool} is not installed", file=sys.stderr)
            return 1
    started = time.monotonic()
    try:
        with XServer(args.wm, args.work_dir) as xserver:
            # The headless run shows the real screen's size as its display, so "nativ" is there
            # in both or in neither.
            shot = Shot(args.shot, args.work_dir, ["--display", f"{SCREEN_W}x{SCREEN_H}"])
            failures = CASES[args.case](args, xserver, shot)
    except Skip as e:
        print(f"SKIP: {e}")
        return SKIP
    except Failure as e:
        print(f"FAIL: {e}\n(work files in {args.work_dir})")
        return 1
    took = time.monotonic() - started
    if failures:
        print(f"FAIL: {len(failures)} screens differ (work files in {args.work_dir}), {took:.1f} s")
        return 1
    print(f"PASS {args.case} ({args.wm}) in {took:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
