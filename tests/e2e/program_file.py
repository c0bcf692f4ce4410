#!/usr/bin/env python3
"""The pictures come from the file the running program was started from, whatever happens to
its name meanwhile: a package upgrade renames a new file over it, or it is removed. A copy of
rastex waits at its colour question while that is done; then the title screen and the text
screen (F10), both drawn from the pictures, must still be what rastex-shot shows.

Uses the end-to-end cases' X server, program and rastex-shot runner. Python 3 standard
library only. Exit codes: 0 pass, 1 fail, 77 skip (no Xvfb).
"""

import argparse
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from display import Display  # noqa: E402
from driver import READY_MARGIN_S, RealProgram  # noqa: E402
from images import describe_differences, write_pair  # noqa: E402
from outcome import SKIP, Failure, Skip  # noqa: E402
from shot import Shot  # noqa: E402

TIMEOUT_S = 20


def rename_over(path, work_dir):
    """What a package upgrade does: a new file beside it, renamed over it."""
    new = os.path.join(work_dir, "rastex.new")
    with open(new, "wb") as f:
        f.write(b"\x7fELF a newer rastex with other pictures at other places" * 64)
    os.rename(new, path)


def remove(path, work_dir):
    os.remove(path)


CASES = [("renamed over", rename_over), ("removed", remove)]


def wait_until(what, condition, program):
    deadline = time.monotonic() + TIMEOUT_S
    while not condition():
        if not program.alive():
            raise Failure(f"rastex ended with {program.proc.returncode} while waiting for "
                          f"{what}; stderr: {program.stderr()}")
        if time.monotonic() > deadline:
            raise Failure(f"no {what} after {TIMEOUT_S} s")
        time.sleep(0.05)


def expect_screen(label, expected, xserver, program, work_dir):
    screen = [None]

    def shows():
        screen[0] = xserver.screenshot()
        return screen[0] == expected

    try:
        wait_until(label, shows, program)
    except Failure:
        if screen[0] is not None:
            stem = os.path.join(work_dir, label.replace(" ", "-"))
            write_pair(screen[0], expected, stem)
            raise Failure(f"{label}: the window differs from rastex-shot\n"
                          + describe_differences(screen[0], expected))
        raise


def check(name, change, args, xserver, shot):
    work_dir = os.path.join(args.work_dir, name.replace(" ", "-"))
    os.makedirs(work_dir, exist_ok=True)
    exe = os.path.join(work_dir, "rastex")
    shutil.copy2(args.rastex, exe)
    expected = {}
    ready_s = {}
    for label, keys in (("title screen", ""), ("menu", "Space"), ("text screen", "Space F10")):
        run, image = shot.image(keys, ["/v256"])
        if image is None:
            raise Failure(f"rastex-shot ended with '{run.end}' for the {label}")
        expected[label] = image.centred_on(xserver.size)
        # How long the program runs on after the screen before it takes the next key.
        ready_ms = run.ready_ms[-1] if run.ready_ms else 0.0
        ready_s[label] = ready_ms / 1000.0 + READY_MARGIN_S if ready_ms else 0.0
    program = RealProgram(exe, [], xserver, work_dir)
    try:
        wait_until("colour question", lambda: b"> " in program.output, program)
        change(exe, work_dir)
        os.write(program.master, b"j")  # 256 colours, as /v256
        expect_screen("title screen", expected["title screen"], xserver, program, work_dir)
        time.sleep(ready_s["title screen"])
        xserver.key("space")
        expect_screen("menu", expected["menu"], xserver, program, work_dir)
        time.sleep(ready_s["menu"])
        xserver.key("F10")
        expect_screen("text screen", expected["text screen"], xserver, program, work_dir)
    finally:
        program.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--rastex", required=True)
    parser.add_argument("--shot", required=True)
    parser.add_argument("--work-dir", help="screenshots of failures go here")
    args = parser.parse_args()
    args.work_dir = args.work_dir or tempfile.mkdtemp(prefix="rastex-program-file-")
    os.makedirs(args.work_dir, exist_ok=True)
    failures = []
    try:
        with Display("none", args.work_dir) as xserver:
            shot = Shot(args.shot, args.work_dir, ["--display", "x".join(map(str, xserver.size))])
            for name, change in CASES:
                try:
                    check(name, change, args, xserver, shot)
                    print(f"PASS program file {name}", flush=True)
                except Failure as e:
                    print(f"FAIL program file {name}: {e}", flush=True)
                    failures.append(name)
    except Skip as e:
        print(f"SKIP: {e}")
        return SKIP
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
