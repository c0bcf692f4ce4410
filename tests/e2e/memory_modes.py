#!/usr/bin/env python3
"""Resident memory of the real program stays flat across many resolution changes.

  memory_modes.py --rastex build/apps/rastex [--changes 500] [--max-growth-mb 8] [--wm none]

Starts `rastex /v256 /nologo` on a virtual X screen of its own, presses the resolution keys F1 to
F4 in turn `--changes` times, each time waiting for the new frame window, and compares the
resident set at the menu before the first change and after the last. Prints both; fails when it
grew by more than --max-growth-mb, skips (exit code 77) when Xvfb cannot start.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from display import Display  # noqa: E402
from outcome import Failure, Skip  # noqa: E402
import xvfb  # noqa: E402

# The menu starts at 640x480 (F1); each key in turn is another size.
RESOLUTION_KEYS = ("F2", "F3", "F4", "F1")
# A key that reached no window (one going away, one not yet focused) is sent again after this.
RESEND_AFTER_S = 3.0
GIVE_UP_AFTER_S = 30.0


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise Failure("no VmRSS for the program")


def frame_window(xserver, pid):
    windows = xserver.windows_of(pid)
    return windows[-1] if windows else None


def await_new_window(xserver, proc, old, key):
    """Sends `key` until a frame window other than `old` is there; returns it."""
    started = time.monotonic()
    sent = None
    while time.monotonic() - started < GIVE_UP_AFTER_S:
        if proc.poll() is not None:
            raise Failure(f"rastex ended with {proc.returncode} during the changes")
        if sent is None or time.monotonic() - sent > RESEND_AFTER_S:
            xserver.key(key)
            sent = time.monotonic()
        window = frame_window(xserver, proc.pid)
        if window is not None and window != old:
            return window
        time.sleep(0.005)
    raise Failure(f"{key} made no new frame window within {GIVE_UP_AFTER_S:.0f} s")


def settle(xserver, proc):
    """Waits until the program has its window and has stopped allocating for a moment."""
    deadline = time.monotonic() + 10
    while frame_window(xserver, proc.pid) is None:
        if time.monotonic() > deadline or proc.poll() is not None:
            raise Failure("rastex showed no window")
        time.sleep(0.02)
    last = resident_kib(proc.pid)
    while time.monotonic() < deadline:
        time.sleep(0.3)
        now = resident_kib(proc.pid)
        if now == last:
            return now
        last = now
    return last


def measure(rastex, changes, wm):
    with Display(wm, tempfile.mkdtemp(prefix="rastex-memory-")) as xserver:
        proc = subprocess.Popen([rastex, "/v256", "/nologo"], env=xserver.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        try:
            before = settle(xserver, proc)
            window = frame_window(xserver, proc.pid)
            for n in range(changes):
                window = await_new_window(xserver, proc, window, RESOLUTION_KEYS[n % 4])
            after = settle(xserver, proc)
        finally:
            xvfb.end_process(proc)
    return before, after


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rastex", required=True)
    parser.add_argument("--changes", type=int, default=500)
    parser.add_argument("--max-growth-mb", type=float, default=8.0)
    parser.add_argument("--wm", choices=["none", "openbox"], default="none")
    args = parser.parse_args()
    try:
        before, after = measure(args.rastex, args.changes, args.wm)
    except Skip as e:
        print(f"skipped: {e}")
        return 77
    except Failure as e:
        print(f"FAIL: {e}")
        return 1
    growth_mb = (after - before) / 1024
    print(f"resident set at the menu: {before / 1024:.1f} MB before, {after / 1024:.1f} MB after "
          f"{args.changes} resolution changes ({growth_mb:+.1f} MB; bound +{args.max_growth_mb} MB;"
          f" window manager {args.wm})")
    return 0 if growth_mb <= args.max_growth_mb else 1


if __name__ == "__main__":
    sys.exit(main())
