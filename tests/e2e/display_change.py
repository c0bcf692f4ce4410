#!/usr/bin/env python3
"""End-to-end test of the real rastex window following the desktop's size while it runs.

Runs `rastex` on an X server whose screen `xrandr -s` resizes (Xephyr -resizeable), changes the
screen's size to smaller and larger ones under the menu, under "nativ" (F12) and under patterns,
and compares each screen pixel for pixel with `rastex-shot` for the same keys with the same
change of its display in the script (`display:WxH`). The display's own switch to the menu's mode
at the start is no change the program follows. Where the size on view no longer fits, the
program is back at the menu and has said why on stderr.

Exit codes: 0 pass, 1 fail, 77 skip (no Xvfb or no Xephyr).
"""

import argparse
import os
import sys
import tempfile

from display import ResizableDisplay
from driver import Driver
from outcome import Failure, missing_tool, run_case
from shot import Shot

START = (1280, 1024)

# (kind, step): "still" and "pump" as the driver takes them, "resize" a new size of the screen.
STEPS = [
    ("still", "F12"),
    ("resize", (800, 600)),         # nativ follows the smaller screen
    ("still", "F5"),
    ("resize", (1600, 1200)),       # the test card drawn again at the larger nativ
    ("still", "Enter"),
    ("still", "F6"),
    ("resize", (1024, 768)),
    ("still", "Enter"),
    ("still", "F4"),                # 1280x1024 does not fit now: refused, the menu stays
    ("still", "F1"),
    ("resize", (800, 600)),         # 640x480 still fits: centred on the new screen
    ("still", "F2"),
    ("still", "F9"),
    ("resize", (640, 480)),         # 800x600 no longer fits: back to the menu at 640x480
    ("still", "F10"),
    ("resize", (1280, 1024)),
    ("still", "Enter"),
    ("still", "F12"),
]

NO_LONGER_FITS = "rastex: Anzeige geändert, 800x600 passt nicht mehr: zurück zum Menü in 640x480"


def resize(drv, xserver, size):
    xserver.resize(size)
    drv.script.append("display:%dx%d" % size)
    drv.expect_screen("after the screen became %dx%d" % size)


def case_follow(args, xserver, shot):
    switches = ["/v256", "/nologo"]
    drv = Driver(args, xserver, shot, switches, "follow")
    try:
        # The menu's size is one of the server's modes: the display switches to it, and that is
        # no change of the desktop to follow.
        xserver.size = (640, 480)
        drv.expect_screen("menu on the display switched to 640x480")
        xserver.size = START
        for kind, step in STEPS:
            if kind == "resize":
                resize(drv, xserver, step)
            else:
                drv.step(step)
        stderr = drv.program.stderr()
        if NO_LONGER_FITS not in stderr:
            drv.failures.append(f"stderr does not say why the menu came back: {stderr!r}")
        drv.finish("x", 0)
    finally:
        drv.program.stop()
    return drv.failures


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--rastex", required=True)
    parser.add_argument("--shot", required=True)
    parser.add_argument("--wm", choices=("none", "openbox"), default="none")
    parser.add_argument("--work-dir")
    args = parser.parse_args()
    args.work_dir = args.work_dir or tempfile.mkdtemp(prefix="rastex-e2e-display-change-")
    os.makedirs(args.work_dir, exist_ok=True)
    if missing_tool(("xdotool", "xwd", "xdpyinfo", "xrandr")):
        return 1

    def body():
        with ResizableDisplay(args.work_dir, START, args.wm) as xserver:
            shot = Shot(args.shot, args.work_dir, ["--display", "%dx%d" % START])
            return case_follow(args, xserver, shot)

    return run_case(body, args.work_dir, f"the window following the screen's size, wm {args.wm}")


if __name__ == "__main__":
    sys.exit(main())
