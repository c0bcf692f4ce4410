#!/usr/bin/env python3
"""End-to-end tests of rastex on a Wayland compositor (weston), each with a weston of its own.

  pixels --scale N   weston's X11 backend on a private Xvfb, output 1280x1024 panel pixels at
                     scale N: the menu, F12 and patterns, typed with xdotool, must equal
                     rastex-shot's screens pixel for pixel (xwd reads weston's window back)
  fractional --scale F
                     the same on KWin's X11 windowed backend at a fractional scale, which only a
                     compositor with wp_fractional_scale_v1 lets a client meet 1:1 ("nativ" is
                     the panel's size), a click on a button included; nothing on the terminal
                     may say the picture is scaled, and --monitors names the fractional scale
  fractional_gl --scale F
                     the same on KWin's virtual backend, which composites with OpenGL as KWin
                     does on a desktop (its screenshots read the output back, its fake input
                     types)
  follow --scale S   on KWin's X11 windowed backend at scale 1 or 1.5, its output resized (by its
                     window) to smaller and larger sizes while rastex runs: the menu, F12 and
                     patterns drawn again at the new size equal rastex-shot's with the same
                     change in its script; where the size on view no longer fits, the menu
                     and a line on stderr saying why
  close --scale F    on KWin's X11 windowed backend, the compositor asks the window to close (as
                     its close button does) on the menu and on a motion screen: the run ends
                     with exit code 0 and nothing on the terminal
  noseat             headless weston, which has no seat: the first frame is shown and SIGTERM
                     ends the run with exit code 0
  lost               the compositor ends while rastex runs: a German message and exit code 1
  unreachable        no compositor where WAYLAND_DISPLAY points: forced to Wayland, and left to
                     fall back to X11 where there is no X display either, a German message that
                     names the reason and exit code 1

Exit codes: 0 pass, 1 fail, 77 skip (a compositor or a tool the case needs is missing).
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import kwin  # noqa: E402
import weston  # noqa: E402
from driver import Driver, stills  # noqa: E402
from images import Image, read_xwd  # noqa: E402
from outcome import Failure, Skip, run_case  # noqa: E402
from shot import Shot  # noqa: E402

SCREEN_W, SCREEN_H = 1280, 1024
# Panels whose size is a whole number of logical pixels at their scale, as a real output's is.
FRACTIONAL_PANELS = {1.25: (1920, 1080), 1.5: (1920, 1080), 1.75: (1680, 1050)}
TIMEOUT_S = 60

# The menu, F12 and patterns with the key back; the colour fields one key a field.
STEPS = [
    "F12", "Enter",
    "F5", "Enter",
    "AltP", "F5", "Enter",
    "F6", "Enter",
    "F7", "Enter", "Enter", "Enter", "Enter",
    "F9", "Enter",
    "F10", "Enter",
    "F2", "F6", "Enter",
]
# At a fractional scale the pointer's way (panel pixel, logical point, frame pixel) is worth a
# click too.
FRACTIONAL_STEPS = STEPS + ["button:F12", "Enter"]


class WestonScreen:
    """A compositor's output as a Driver reads and drives an X screen."""

    def __init__(self, compositor):
        self.compositor = compositor
        self.env = compositor.env
        self.size = compositor.size

    def run(self, *argv):
        return self.compositor.x(*argv)

    def screenshot(self):
        whole = read_xwd(self.compositor.x("xwd", "-id", str(self.compositor.window),
                                                   "-silent"))
        if (whole.width, whole.height) != self.size:
            raise Failure(f"the compositor's window is {whole.width}x{whole.height}, not "
                          f"{self.size[0]}x{self.size[1]}")
        return whole

    def key(self, name):
        self.compositor.key(name)

    def click(self, x, y, button=1):
        self.compositor.x("xdotool", "mousemove", str(x), str(y), "click", str(button))
        self.compositor.park_pointer()

    def move(self, x, y):
        self.compositor.x("xdotool", "mousemove", str(x), str(y))

    def wait_for_sole_window(self, pid, timeout):
        """One fullscreen window serves every frame size: nothing to wait for."""


class VirtualScreen(WestonScreen):
    """An output with no window to read: the compositor reads it back and types itself."""

    def run(self, *argv):
        raise Failure(f"no X server to run {argv[0]} on")

    def screenshot(self):
        return self.compositor.screenshot()

    def click(self, x, y, button=1):
        if button != 1:
            raise Failure(f"only the left button can be faked, not {button}")
        self.compositor.click(x, y)

    def move(self, x, y):
        self.compositor.move(x, y)


# weston's X11 backend does not always follow the X pointer (at a scale above 1 it never does):
# its pointer may stay at the output's top left, where our arrow or weston's own, at the
# output's scale, covers at most this box.
ARROW_BOX = (11, 17)


class PointerDriver(Driver):
    """A Driver that takes the box where the pointer may sit from rastex-shot's screen."""

    def __init__(self, scale, *rest):
        super().__init__(*rest)
        self.box = (ARROW_BOX[0] * scale, ARROW_BOX[1] * scale)

    def expect_screen(self, label, mask=None):
        return super().expect_screen(label, mask or self.without_pointer)

    def without_pointer(self, screen, expected):
        w, h = self.box
        rgb = bytearray(screen.rgb)
        for y in range(h):
            row = y * screen.width * 3
            rgb[row:row + w * 3] = expected.rgb[row:row + w * 3]
        return Image(screen.width, screen.height, bytes(rgb))


def case_pixels(args, log_dir, shot):
    with weston.Weston("x11", SCREEN_W, SCREEN_H, args.scale, log_dir) as compositor:
        screen = WestonScreen(compositor)
        switches = ["/v256", "/nologo"]
        shot.prefetch(switches, STEPS)
        drv = PointerDriver(args.scale, args, screen, shot, switches, f"wayland-scale{args.scale}")
        return drv.check_run("menu", stills(STEPS))


def fractional_walk(compositor_class, screen_class, args, log_dir, shot):
    width, height = FRACTIONAL_PANELS[args.scale]
    with compositor_class(width, height, args.scale, log_dir) as compositor:
        switches = ["/v256", "/nologo"]
        shot.prefetch(switches, STEPS)  # a click's script is known only once it is sent
        drv = Driver(args, screen_class(compositor), shot, switches,
                     f"{args.case}-scale{args.scale}")
        failures = drv.check_run("menu", stills(FRACTIONAL_STEPS))
        told = drv.program.stderr()
        listed = subprocess.run([args.rastex, "--monitors"], env=compositor.env,
                                capture_output=True, text=True, timeout=TIMEOUT_S)
    wrong = []
    if "skaliert" in told:
        wrong.append(f"rastex says the picture is scaled: {told!r}")
    scale = f"{args.scale}".replace(".", ",")
    # KWin names the output by its backend and describes it as " ": the name alone is the line's.
    line = rf"1: (X11|Virtual)-0, {width}x{height}\+0\+0, Skalierung {scale}, "
    if listed.returncode != 0 or not re.match(line, listed.stdout):
        wrong.append(f"rastex --monitors does not list the output at scale {scale}: exit "
                     f"{listed.returncode}, {listed.stdout!r}{listed.stderr!r}")
    for text in wrong:
        print("FAIL " + text, flush=True)
    return failures + wrong


def case_fractional(args, log_dir, shot):
    return fractional_walk(kwin.KWin, WestonScreen, args, log_dir, shot)


def case_fractional_gl(args, log_dir, shot):
    return fractional_walk(kwin.VirtualKWin, VirtualScreen, args, log_dir, shot)


# The output's size changed while rastex runs: KWin's output follows its window's size. Per scale
# the panel sizes, the first the output's at the start; the steps between them as the driver
# takes them ("resize" for the next size).
FOLLOW_PANELS = {1: [(1024, 768), (800, 600), (1280, 1024), (640, 480)],
                 1.5: [(1920, 1080), (1200, 900), (1920, 1200), (720, 540)]}
FOLLOW_STEPS = ["F12", "resize", "F5", "resize", "Enter", "F2", "F6", "resize", "Enter"]


def resize_output(compositor, screen, size):
    """KWin's window, and with it its output, becomes `size` panel pixels."""
    compositor.x("xdotool", "windowsize", str(compositor.window), str(size[0]), str(size[1]))
    deadline = time.monotonic() + TIMEOUT_S
    while True:
        info = compositor.x("xwininfo", "-id", str(compositor.window)).decode()
        shown = tuple(int(re.search(rf"{name}: (\d+)", info).group(1))
                      for name in ("Width", "Height"))
        if shown == size:
            break
        if time.monotonic() > deadline:
            raise Failure(f"KWin's window is {shown}, not {size}, {TIMEOUT_S} s after the resize")
        time.sleep(0.02)
    screen.size = size


def case_follow(args, log_dir, shot):
    sizes = FOLLOW_PANELS[args.scale]
    with kwin.KWin(*sizes[0], args.scale, log_dir) as compositor:
        screen = WestonScreen(compositor)
        switches = ["/v256", "/nologo"]
        drv = Driver(args, screen, shot, switches, f"follow-scale{args.scale}")
        later = iter(sizes[1:])
        try:
            drv.expect_screen("menu")
            for step in FOLLOW_STEPS:
                if step != "resize":
                    drv.step(step)
                    continue
                size = next(later)
                resize_output(compositor, screen, size)
                logical = (round(size[0] / args.scale), round(size[1] / args.scale))
                drv.script.append("display:%dx%d" % size)
                drv.expect_screen("after the output became %dx%d (%dx%d logical)"
                                  % (*size, *logical))
            drv.finish("x", 0)
        finally:
            drv.program.stop()
        told = drv.program.stderr()
    if "800x600 passt nicht mehr" not in told:
        drv.failures.append(f"stderr does not say why the menu came back: {told!r}")
    return drv.failures


# Where the compositor asks the window to close: on the menu, and on a motion screen, which
# spends its time waiting for the compositor to show its frames.
CLOSE_WALKS = {"menu": [], "motion": ["AltW", "F8", "F1"]}


def motion_shown(screen, frame_log):
    """Whether a motion screen runs: it has asked the host for the rate (the frame log's first
    line) and the window's picture changes."""
    if not os.path.exists(frame_log) or os.path.getsize(frame_log) == 0:
        return False
    return screen.screenshot() != screen.screenshot()


def case_close(args, log_dir, shot):
    width, height = FRACTIONAL_PANELS[args.scale]
    wrong = []
    with kwin.KWin(width, height, args.scale, log_dir) as compositor:
        for where, keys in CLOSE_WALKS.items():
            screen = WestonScreen(compositor)
            frame_log = os.path.join(log_dir, f"close-{where}.frames")
            screen.env = dict(compositor.env, RASTEX_HOST="wayland", RASTEX_FRAME_LOG=frame_log)
            drv = Driver(args, screen, shot, ["/v256", "/nologo"], f"close-{where}")
            try:
                drv.expect_screen("menu")
                for key in keys:
                    drv.send(key)
                if keys:
                    await_running(drv.program.proc, lambda: motion_shown(screen, frame_log),
                                  "no motion shown")
                compositor.close_window(drv.program.proc.pid)
                drv.program.expect_end(0, f"closed on the {where}", TIMEOUT_S)
                told = drv.program.stderr()
                if told.strip():
                    wrong.append(f"closed on the {where}, rastex said: {told!r}")
            except Failure as e:
                wrong.append(f"closed on the {where}: {e}")
            finally:
                drv.program.stop()
            wrong += drv.failures
    for text in wrong:
        print("FAIL " + text, flush=True)
    return wrong


def await_running(proc, ready, what, told=lambda: ""):
    """Polls until `ready()` holds; fails when rastex ends first or it never does."""
    deadline = time.monotonic() + TIMEOUT_S
    while not ready():
        if proc.poll() is not None:
            raise Failure(f"rastex ended with {proc.returncode}, {what}: {told()}")
        if time.monotonic() > deadline:
            raise Failure(f"{what} within {TIMEOUT_S} s")
        time.sleep(0.05)


def start(exe, switches, env, log_dir, name):
    """rastex with its console and errors in one file; the process and the file's path."""
    err = open(os.path.join(log_dir, f"{name}.stderr"), "wb")
    proc = subprocess.Popen([exe] + switches, env=env, stdin=subprocess.DEVNULL, stdout=err,
                            stderr=err)
    err.close()
    return proc, os.path.join(log_dir, f"{name}.stderr")


def read(path):
    with open(path, "rb") as f:
        return f.read().decode(errors="replace")


def wait_exit(proc, what):
    try:
        return proc.wait(TIMEOUT_S)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        raise Failure(f"{what}: rastex still running after {TIMEOUT_S} s")


def await_first_frame(proc, stderr_path):
    """Polls the client's protocol log until the compositor reports a frame shown."""
    await_running(proc, lambda: "wp_presentation_feedback" in read(stderr_path) and
                  ".presented(" in read(stderr_path), "no frame shown",
                  lambda: read(stderr_path)[-2000:])


def case_noseat(args, log_dir, shot):
    with weston.Weston("headless", SCREEN_W, SCREEN_H, 1, log_dir) as compositor:
        env = dict(compositor.env, WAYLAND_DEBUG="client")
        proc, err = start(args.rastex, ["/v256", "/nologo"], env, log_dir, "noseat")
        await_first_frame(proc, err)
        if "wl_seat" in re.sub(r"wl_registry@\d+\.global\(\d+, \"(?!wl_seat)", "", read(err)):
            raise Failure("headless weston offered a seat: the case tests nothing")
        proc.send_signal(signal.SIGTERM)
        code = wait_exit(proc, "SIGTERM")
    if code != 0:
        raise Failure(f"rastex ended with {code} on SIGTERM, expected 0: {read(err)[-2000:]}")
    return []


def case_lost(args, log_dir, shot):
    with weston.Weston("headless", SCREEN_W, SCREEN_H, 1, log_dir) as compositor:
        env = dict(compositor.env, WAYLAND_DEBUG="client")
        proc, err = start(args.rastex, ["/v256", "/nologo"], env, log_dir, "lost")
        await_first_frame(proc, err)
        compositor.proc.kill()
        compositor.proc.wait()
        code = wait_exit(proc, "compositor gone")
    text = read(err)
    if code != 1 or "Verbindung zur Wayland-Anzeige" not in text:
        raise Failure(f"after the compositor went: exit {code}, stderr {text[-500:]!r}")
    return []


def case_unreachable(args, log_dir, shot):
    expected = {
        "wayland": 'rastex: Bildschirmausgabe nicht startbar: "Wayland-Anzeige "rastex-nobody" '
                   'nicht erreichbar: "',
        "": 'Wayland-Anzeige "rastex-nobody" nicht erreichbar',
    }
    runtime = tempfile.mkdtemp(prefix="rastex-noweston-")
    try:
        for host, words in expected.items():
            env = dict(os.environ, XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY="rastex-nobody",
                       RASTEX_HOST=host)
            for name in ("DISPLAY", "SDL_VIDEODRIVER"):
                env.pop(name, None)
            proc, err = start(args.rastex, ["/v256", "/nologo"], env, log_dir, f"unreachable{host}")
            code = wait_exit(proc, "no compositor")
            text = read(err)
            if code != 1 or words not in text:
                raise Failure(f"RASTEX_HOST={host!r} without a compositor: exit {code}, "
                              f"stderr {text!r}")
    finally:
        shutil.rmtree(runtime, ignore_errors=True)
    return []


CASES = {"pixels": case_pixels, "fractional": case_fractional,
         "fractional_gl": case_fractional_gl, "follow": case_follow, "close": case_close,
         "noseat": case_noseat, "lost": case_lost, "unreachable": case_unreachable}
# What a case cannot run without: where one is missing, it is skipped.
NEEDS = {"fractional": ("kwin_wayland", "dbus-daemon", "Xvfb"),
         "fractional_gl": ("kwin_wayland", "dbus-daemon", "gdbus"),
         "follow": ("kwin_wayland", "dbus-daemon", "Xvfb"),
         "close": ("kwin_wayland", "dbus-daemon", "gdbus", "Xvfb")}


def scale_value(text):
    """A whole scale as an int (weston takes no other), else a float."""
    value = float(text)
    return int(value) if value.is_integer() else value


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--rastex", required=True)
    parser.add_argument("--shot", required=True)
    parser.add_argument("--scale", type=scale_value, default=1,
                        choices=(1, 2, *FRACTIONAL_PANELS))
    parser.add_argument("--work-dir")
    args = parser.parse_args()
    args.work_dir = args.work_dir or tempfile.mkdtemp(prefix=f"rastex-wayland-{args.case}-")
    os.makedirs(args.work_dir, exist_ok=True)

    def body():
        # The headless run shows the output's size as its display, so "nativ" is there in both.
        width, height = (FOLLOW_PANELS[args.scale][0] if args.case == "follow"
                         else FRACTIONAL_PANELS[args.scale] if args.case in NEEDS
                         else (SCREEN_W, SCREEN_H))
        shot = Shot(args.shot, args.work_dir, ["--display", f"{width}x{height}"])
        try:
            return CASES[args.case](args, args.work_dir, shot)
        except weston.WestonError as e:
            needs = NEEDS.get(args.case, ("weston", "Xvfb"))
            if any(shutil.which(program) is None for program in needs):
                raise Skip(str(e))
            raise Failure(str(e))

    return run_case(body, args.work_dir, f"{args.case} at scale {args.scale}")


if __name__ == "__main__":
    sys.exit(main())
