#!/usr/bin/env python3
"""End-to-end test of the display's own size ("nativ") in the real rastex window.

Starts a virtual X server of one size (1920x1080, or 1080x1920 standing), runs `rastex` in it,
presses F12 and then every pattern, and compares each screen pixel for pixel with `rastex-shot`
for a display of that size. The X screen's size must never change: "nativ" is the desktop's own
mode. With the centring switch (/z) the classic sizes appear centred 1:1, again without a mode
change. Uses the Display, Driver and Shot of the end-to-end cases.

The further flat-panel checks (the third panel) are compared the same way, every page of each.

Exit codes: 0 pass, 1 fail, 77 skip (no Xvfb).
"""

import argparse
import os
import sys
import tempfile

from display import Display
from driver import Driver
from outcome import Failure, missing_tool, run_case
from shot import Shot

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


# The third panel (Alt+W, F7) and every page of each of its patterns, back at the panel after
# each; the dimming box moved and resized by keys.
CHECK_STEPS = (["F12", "AltW", "F7"]
               + ["F1"] + ["Enter"] * 8      # inversion: four patterns in two phases
               + ["F2"] + ["Enter"] * 5      # uniformity: five greys
               + ["F3"] + ["Enter"] * 3      # steps near black and white in each primary
               + ["F4", "Enter"]             # video levels
               + ["F5"] + ["Enter"] * 6      # banding ramps
               + ["F6", "Enter", "F7", "Enter", "F8", "Enter"]  # viewing angle, sharpness, subpixels
               + ["F9"] + ["Enter"] * 4      # gamma per channel and the sRGB field
               + ["F10", "Right", "Up", "+", "Left", "-", "-", "Down", "Enter"]  # local dimming
               + ["F11", "Enter"]            # chroma
               + ["Escape", "Escape"])


def display_shot(exe, work_dir, size):
    """rastex-shot for a display whose own size is the X screen's."""
    return Shot(exe, work_dir, ["--display", size])


def walk(args, xserver, shot, switches, steps, name):
    size_before = xserver.screen_size()
    shot.prefetch(switches, [step for _, step in steps])

    def same_screen_size(step):
        if xserver.screen_size() != size_before:
            raise Failure(f"after {step} the X screen is {xserver.screen_size()}, "
                          f"not {size_before}: the display's mode was changed")

    drv = Driver(args, xserver, shot, switches, name)
    return drv.check_run("menu", steps, after_step=same_screen_size)


def case_native(args, xserver, shot):
    steps = [("still", "F12")] + PATTERN_STEPS
    return walk(args, xserver, shot, ["/v256", "/nologo"], steps, f"native-{args.size}")


def case_centred(args, xserver, shot):
    steps = [("still", "F2"), ("still", "F6"), ("still", "Enter"),
             ("still", "F4"), ("still", "F5"), ("still", "Enter"),
             ("still", "F12"), ("still", "F6"), ("still", "Enter"), ("still", "F1")]
    return walk(args, xserver, shot, ["/v256", "/nologo", "/z"], steps, f"centred-{args.size}")


def case_checks(args, xserver, shot):
    steps = [("still", step) for step in CHECK_STEPS]
    return walk(args, xserver, shot, ["/v256", "/nologo"], steps, f"checks-{args.size}")


CASES = {"native": case_native, "centred": case_centred, "checks": case_checks}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--size", default="1920x1080")
    parser.add_argument("--rastex", required=True)
    parser.add_argument("--shot", required=True)
    parser.add_argument("--work-dir")
    args = parser.parse_args()
    args.wm = "none"
    size = tuple(int(v) for v in args.size.split("x"))
    args.work_dir = args.work_dir or tempfile.mkdtemp(prefix=f"rastex-e2e-{args.case}-")
    os.makedirs(args.work_dir, exist_ok=True)
    if missing_tool(("xdotool", "xwd", "xdpyinfo")):
        return 1

    def body():
        with Display("none", args.work_dir, size) as xserver:
            return CASES[args.case](args, xserver,
                                    display_shot(args.shot, args.work_dir, args.size))

    return run_case(body, args.work_dir, f"{args.case} at {args.size}")


if __name__ == "__main__":
    sys.exit(main())
