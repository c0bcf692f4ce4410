#!/usr/bin/env python3
"""rastex on a desktop of two monitors of different sizes: weston's X11 backend on a private
Xvfb with a 640x480 output and an 800x600 one beside it, each shown in an X window of its own
that xwd reads back.

  wayland    the Wayland host: /m2 opens on output 2; F12 fills it 1:1; the menu's m goes to
             output 1 and back, and each time the frame fills that output 1:1, as rastex-shot
             shows the same keys on the same two monitors
  wayland_scale2  the same with output 2 at scale 2 (1600x1200 panel pixels): the buffer
             follows each output's scale, so the frame is 1:1 in panel pixels on both
  xwayland   the SDL host on Xwayland on that weston (two RandR outputs): the menu's m moves
             the window onto output 2, covering it, and F12 fills it; m again brings it back
             to output 1; each time weston's output shows rastex-shot's pixels 1:1

Exit codes: 0 pass, 1 fail, 77 skip (weston, Xwayland or Xvfb missing).
"""

import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import weston  # noqa: E402
import xvfb  # noqa: E402
from driver import READY_MARGIN_S  # noqa: E402
from images import Image, describe_differences, read_xwd, write_pair  # noqa: E402
from outcome import Failure, Skip  # noqa: E402
from shot import Shot  # noqa: E402

OUTPUTS = [(640, 480), (800, 600)]
# The second output at scale 2: its panel pixels are twice its logical size each way.
SCALED_OUTPUTS = [(640, 480), (1600, 1200)]
SWITCHES = ["/v256", "/nologo"]
TIMEOUT_S = 60
# Where the pointer may sit on an output: at its top left, where our arrow or weston's covers at
# most this box, or parked at the bottom right, where no more than the arrow's tip shows (with
# the X cursor's hot spot a pixel or two into it).
ARROW_BOX = (11, 17)
TIP_BOX = 4


def without_pointer(screen, expected, scale):
    """`screen` with the places the pointer may cover (at the largest output scale) taken from
    `expected`."""
    rgb = bytearray(screen.rgb)
    row = screen.width * 3
    w, h = (ARROW_BOX[0] * scale, ARROW_BOX[1] * scale)
    for y in range(h):
        rgb[y * row:y * row + w * 3] = expected.rgb[y * row:y * row + w * 3]
    tip_box = TIP_BOX * scale
    for y in range(screen.height - tip_box, screen.height):
        tip = y * row + (screen.width - tip_box) * 3
        rgb[tip:(y + 1) * row] = expected.rgb[tip:(y + 1) * row]
    return Image(screen.width, screen.height, bytes(rgb))


class Desktop:
    """The two outputs as the user sees them, and rastex-shot's screens for them."""

    def __init__(self, compositor, shot, work_dir):
        self.compositor, self.shot, self.work_dir = compositor, shot, work_dir
        self.outputs = compositor.outputs
        self.arrow_scale = max(compositor.scales)

    def output(self, index):
        return read_xwd(self.compositor.x("xwd", "-id", str(self.compositor.windows[index]),
                                          "-silent"))

    def expect(self, keys, switches, index, proc):
        """Waits until output `index` shows rastex-shot's screen of `keys`, centred 1:1, and has
        shown it for as long as the program runs on after the step (a key sent sooner would be
        flushed), as the X walks do."""
        run, image = self.shot.image(keys, switches)
        if run.end != "waiting" or image is None:
            raise Failure(f"{keys!r}: rastex-shot ended with '{run.end}'")
        expected = image.centred_on(self.outputs[index])
        ready_ms = run.ready_ms[-1] if run.ready_ms else 0.0
        ready_s = ready_ms / 1000.0 + READY_MARGIN_S if ready_ms > 0 else 0.0
        deadline = time.monotonic() + TIMEOUT_S
        matched_at = None
        while True:
            screen = without_pointer(self.output(index), expected, self.arrow_scale)
            now = time.monotonic()
            if screen == expected:
                matched_at = now if matched_at is None else matched_at
                if now >= matched_at + ready_s:
                    return
                time.sleep(matched_at + ready_s - now)  # then look again: it must still match
                continue
            matched_at = None
            if proc.poll() is not None:
                raise Failure(f"{keys!r}: rastex ended with {proc.returncode}")
            if time.monotonic() > deadline:
                stem = os.path.join(self.work_dir, f"output{index + 1}-{keys.replace(' ', '_')}")
                write_pair(screen, expected, stem)
                raise Failure(f"after {keys!r} output {index + 1} does not show rastex-shot's "
                              f"screen: {describe_differences(screen, expected)}")
            time.sleep(0.05)


def start(exe, switches, env, log_dir, name):
    log = open(os.path.join(log_dir, f"{name}.log"), "wb")
    proc = subprocess.Popen([exe] + switches, env=env, stdin=subprocess.DEVNULL, stdout=log,
                            stderr=log)
    log.close()
    return proc


def end(proc, key, log_dir, name):
    key("x")
    try:
        code = proc.wait(TIMEOUT_S)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        raise Failure(f"rastex still running {TIMEOUT_S} s after x")
    if code != 0:
        with open(os.path.join(log_dir, f"{name}.log"), "rb") as f:
            raise Failure(f"rastex ended with {code}: {f.read().decode(errors='replace')[-1000:]}")


def case_wayland(args, compositor, desktop):
    switches = SWITCHES + ["/m2"]
    proc = start(args.rastex, switches, compositor.env, args.work_dir, "wayland")
    try:
        keys = []
        for key, output in ((None, 1), ("F12", 1), ("m", 0), ("m", 1)):
            if key:
                compositor.key(key)
                keys.append(key)
            desktop.expect(" ".join(keys), switches, output, proc)
        end(proc, compositor.key, args.work_dir, "wayland")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    return []


class Xwayland:
    """The Xwayland weston starts with --xwayland (its window manager with it, so that weston
    shows X windows), on the display weston picks and names in its log."""

    def __init__(self, compositor, log_dir):
        log = os.path.join(log_dir, "weston.log")
        deadline = time.monotonic() + TIMEOUT_S
        display = None
        while display is None:
            with open(log, "rb") as f:
                found = re.findall(rb"xserver listening on display (:\d+)", f.read())
            display = found[-1].decode() if found else None
            if display is None and time.monotonic() > deadline:
                raise Failure("weston named no display for Xwayland")
            time.sleep(0.05)
        self.env = xvfb.x_env(display)
        self.env["XDG_RUNTIME_DIR"] = compositor.runtime_dir

    def x(self, *argv):
        return subprocess.run(list(argv), env=self.env, capture_output=True, text=True).stdout

    def window_rect(self):
        """Where the window named rastex is: [x, y, width, height]; None unless there is just one
        and it has the keyboard (keys typed before then would go nowhere)."""
        ids = self.x("xdotool", "search", "--name", "^rastex$").split()
        if len(ids) != 1 or self.x("xdotool", "getwindowfocus").split() != ids:
            return None
        info = self.x("xwininfo", "-id", ids[-1])
        values = {}
        for line in info.splitlines():
            name, _, value = line.strip().partition(":")
            values[name] = value.strip()
        try:
            return [int(values[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                             "Width", "Height")]
        except (KeyError, ValueError):
            return None

    def await_rect(self, rect, what, proc):
        deadline = time.monotonic() + TIMEOUT_S
        while (now := self.window_rect()) != rect:
            if proc.poll() is not None:
                raise Failure(f"{what}: rastex ended with {proc.returncode}")
            if time.monotonic() > deadline:
                raise Failure(f"{what}: the window is at {now}, not {rect}")
            time.sleep(0.05)

    def key(self, name):
        self.x("xdotool", "key", "--clearmodifiers", name)


def case_xwayland(args, compositor, desktop):
    if shutil.which("Xwayland") is None:
        raise Skip("Xwayland is not installed")
    server = Xwayland(compositor, compositor.log_dir)
    proc = start(args.rastex, SWITCHES, server.env, args.work_dir, "xwayland")
    try:
        (w1, h1), (w2, h2) = OUTPUTS
        server.await_rect([0, 0, w1, h1], "at the start", proc)
        desktop.expect("", SWITCHES, 0, proc)
        server.key("m")
        server.await_rect([w1, 0, w2, h2], "after m", proc)
        desktop.expect("m", SWITCHES, 1, proc)
        server.key("F12")
        server.await_rect([w1, 0, w2, h2], "after m F12", proc)
        desktop.expect("m F12", SWITCHES, 1, proc)
        server.key("m")
        server.await_rect([0, 0, w1, h1], "after m F12 m", proc)
        desktop.expect("m F12 m", SWITCHES, 0, proc)
        # 800x600 on output 2 does not fit on output 1: the menu comes back there at its size.
        keys = "m F12 m"
        for key, output in (("m", 1), ("F2", 1), ("m", 0)):
            server.key(key)
            keys += " " + key
            desktop.expect(keys, SWITCHES, output, proc)
        server.await_rect([0, 0, w1, h1], f"after {keys}", proc)
        end(proc, server.key, args.work_dir, "xwayland")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    return []


CASES = {"wayland": case_wayland, "wayland_scale2": case_wayland, "xwayland": case_xwayland}
# The outputs of each case and their scales.
DESKTOPS = {"wayland": (OUTPUTS, [1, 1]), "wayland_scale2": (SCALED_OUTPUTS, [1, 2]),
            "xwayland": (OUTPUTS, [1, 1])}


def run(args):
    outputs, scales = DESKTOPS[args.case]
    shot = Shot(args.shot, args.work_dir, ["--monitors", ",".join(f"{w}x{h}" for w, h in outputs)])
    # A log of its own: the Xwayland case reads weston's display from it.
    log_dir = os.path.join(args.work_dir, f"weston-{time.monotonic_ns()}")
    os.makedirs(log_dir)
    extra = ["--xwayland"] if args.case == "xwayland" else []
    with weston.Weston("x11", *outputs[0], 1, log_dir, extra=extra, outputs=outputs,
                       scales=scales) as compositor:
        return CASES[args.case](args, compositor, Desktop(compositor, shot, args.work_dir))


def main():
    return weston.case_main(__doc__, CASES, "rastex-outputs", run)


if __name__ == "__main__":
    sys.exit(main())
