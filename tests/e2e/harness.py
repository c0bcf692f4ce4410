#!/usr/bin/env python3
"""End-to-end tests of the real rastex window.

Each case starts its own virtual X server (Xvfb, 1280x1024x24, see xvfb.py and display.py),
optionally a window manager (openbox), then `rastex` in it. It drives the window with xdotool,
reads the screen back with xwd and compares it pixel for pixel with what `rastex-shot` writes for
the same keys (driver.py, shot.py, images.py): the frame centred on a black screen when it is
smaller than the screen. The cases are in cases.py.

Python 3 standard library only. Exit codes: 0 pass, 1 fail, 77 skip (no Xvfb).
"""

import argparse
import os
import sys
import tempfile

from cases import CASES, WALK_RESOLUTIONS
from display import Display
from outcome import missing_tool, run_case
from shot import Shot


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
    if missing_tool(("xdotool", "xwd", "xprop", "xwininfo")):
        return 1

    def body():
        with Display(args.wm, args.work_dir) as xserver:
            # The headless run shows the real screen's size as its display, so "nativ" is there
            # in both or in neither.
            size = "x".join(str(v) for v in xserver.size)
            shot = Shot(args.shot, args.work_dir, ["--display", size])
            return CASES[args.case](args, xserver, shot)

    return run_case(body, args.work_dir, f"{args.case} ({args.wm})")


if __name__ == "__main__":
    sys.exit(main())
