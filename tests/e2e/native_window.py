#!/usr/bin/env python3
"""End-to-end test of the display's own size ("nativ") in the real rastex window.

Starts a virtual X server of one size (1920x1080, or 1080x1920 standing), runs `rastex` in it,
presses F12 and then every pattern, and compares each screen pixel for pixel with `rastex-shot`
for a display of that size. The X screen's size must never change: "nativ" is the desktop's own
mode. With the centring switch (/z) the classic sizes appear centred 1:1, again without a mode
change. Uses the XServer, Driver and Shot of harness.py.

Exit codes: 0 pass, 1 fail, 77 skip (no Xvfb).
"""

import argparse
import os
import re
import shutil
import sys
import tempfile
import threading

import harness

# The patterns from the menu: each one and the key back, the colour fields one key a field.
PATTERN_STEPS = [
    ("still", "F5"), ("still", "Enter"),
    ("still", "AltP"), ("still", "F5"), ("still", "Enter"),
    ("still", "AltT"), ("still", "F5"), ("still", "Enter"),
    ("still", "F6"), ("still", "Enter"),
    ("still", "F7"), ("still", "Enter"), ("still", "Enter"), ("still", "Enter"),
    ("still", "Enter"),
    ("pump", "F8"), ("still", "Enter"),
    ("still", "F9"), ("still", "Enter"),
    ("still", "F10"), ("still", "Enter"),
    ("still", "F11"), ("still", "Right"), ("still", "Right"), ("still", "Right"),
]


def display_shot(exe, work_dir, size):
    """rastex-shot for a display whose own size is the X screen's."""
    return harness.Shot(exe, work_dir, ["--display", size])


def screen_size(xserver):
    out = xserver.run("xdpyinfo").decode(errors="replace")
    found = re.search(r"dimensions:\s+(\d+)x(\d+) pixels", out)
    if not found:
        raise harness.Failure("xdpyinfo names no screen size")
    return int(found.group(1)), int(found.group(2))


def walk(args, xserver, shot, switches, steps, name):
    size_before = screen_size(xserver)
    prefetch = threading.Thread(target=harness.prefetch_walk,
                                args=(shot, switches, steps), daemon=True)
    prefetch.start()
    drv = harness.Driver(args, xserver, shot, switches, name)
    try:
        drv.expect_screen("menu")
        for kind, step in steps:
            if kind == "pump":
                drv.pump(step)
            else:
                drv.step(step)
            if screen_size(xserver) != size_before:
                raise harness.Failure(f"after {step} the X screen is {screen_size(xserver)}, "
                                      f"not {size_before}: the display's mode was changed")
        drv.finish("x", 0)
    finally:
        drv.program.stop()
    return drv.failures


def case_native(args, xserver, shot):
    steps = [("still", "F12")] + PATTERN_STEPS
    return walk(args, xserver, shot, ["/v256", "/nologo"], steps, f"native-{args.size}")


def case_centred(args, xserver, shot):
    steps = [("still", "F2"), ("still", "F6"), ("still", "Enter"),
             ("still", "F4"), ("still", "F5"), ("still", "Enter"),
             ("still", "F12"), ("still", "F6"), ("still", "Enter"), ("still", "F1")]
    return walk(args, xserver, shot, ["/v256", "/nologo", "/z"], steps, f"centred-{args.size}")


CASES = {"native": case_native, "centred": case_centred}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--size", default="1920x1080")
    parser.add_argument("--rastex", required=True)
    parser.add_argument("--shot", required=True)
    parser.add_argument("--work-dir")
    args = parser.parse_args()
    args.wm = "none"
    width, height = (int(v) for v in args.size.split("x"))
    harness.SCREEN_W, harness.SCREEN_H = width, height
    args.work_dir = args.work_dir or tempfile.mkdtemp(prefix=f"rastex-e2e-{args.case}-")
    os.makedirs(args.work_dir, exist_ok=True)
    for tool in ("xdotool", "xwd", "xdpyinfo"):
        if shutil.which(tool) is None:
            print(f"FAIL: {tool} is not installed", file=sys.stderr)
            return 1
    try:
        with harness.XServer("none", args.work_dir) as xserver:
            failures = CASES[args.case](args, xserver,
                                        display_shot(args.shot, args.work_dir, args.size))
    except harness.Skip as e:
        print(f"SKIP: {e}")
        return harness.SKIP
    except harness.Failure as e:
        print(f"FAIL: {e}\n(work files in {args.work_dir})")
        return 1
    if failures:
        print(f"FAIL: {len(failures)} screens differ (work files in {args.work_dir})")
        return 1
    print(f"PASS {args.case} at {args.size}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
