#!/usr/bin/env python3
"""rastex's motion frames on weston, counted from both sides: weston's own timeline (each repaint
of its output, which surfaces it took new content from, and when the repaint reached the screen)
against what the host handed the program for each frame (RASTEX_FRAME_LOG: "serial refresh
microseconds", the time on CLOCK_MONOTONIC), from which the motion screen counts its frames and
misses.

  idle   600 frames of the frame sequence: every frame the program counts is one weston showed, at
         the time the program says, the refreshes the program counts between two frames are the
         ones weston's times give; and one frame read back from weston's window with xwd equals
         rastex-shot's frame of that number (all but the line with the measured rate, which
         follows the real clock), counters included
  busy   the same 600 frames with 15 busy loops beside them: the misses the program counts are
         the misses weston's times show

How many refreshes a machine misses is a figure, printed, not a verdict.
Exit codes: 0 pass, 1 fail, 77 skip (weston or Xvfb missing).
"""

import json
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import weston  # noqa: E402
from images import Image, read_png, read_xwd, write_png  # noqa: E402
from outcome import Failure  # noqa: E402

SCREEN_W, SCREEN_H = 1280, 1024
FRAMES = 600
BUSY_LOOPS = 15
# Only a guard against a run that hangs; nothing is timed.
HANG_S = 300
# weston's X11 output runs its mode at 60 Hz.
PERIOD_NS = 1_000_000_000 / 60
# The program's times and weston's are one presentation seen through two clock conversions.
SAME_TIME_NS = 1_000_000
# The frame read back: after weston's fade-in at its start, early enough that a busy machine has
# not likely missed a refresh yet.
READ_BACK_AFTER = 60
KEYS = ["F12", "alt+w", "F8", "F4"]
PATTERN = "sequence"


def read_frame_log(path):
    """[(serial, refresh, monotonic ns)] in order; a line of the rate is not a frame."""
    if not os.path.exists(path):
        return []
    frames = []
    with open(path) as f:
        for line in f:
            words = line.split()
            if len(words) == 3 and words[0].isdigit():
                frames.append((int(words[0]), int(words[1]), int(words[2]) * 1000))
    return frames


def rastex_repaints(timeline_path):
    """The times (monotonic ns) at which weston's repaints that took new content from rastex's
    window reached the screen, from weston's timeline."""
    desc, shown, pending = {}, [], False
    with open(timeline_path, errors="replace") as f:
        for line in f:
            if not line.startswith("{"):
                continue
            try:
                e = json.loads(line)
            except ValueError:
                continue
            if "type" in e and e["type"] == "weston_surface":
                desc[e["id"]] = e.get("desc") or ""
            name = e.get("N")
            if name == "core_repaint_begin":
                pending = False
            elif name == "core_flush_damage" and "'rastex'" in desc.get(e.get("ws"), ""):
                pending = True
            elif name == "core_repaint_finished" and pending:
                sec, nsec = e["vblank_monotonic"]
                shown.append(sec * 1_000_000_000 + nsec)
                pending = False
    return shown


def refreshes_between(earlier_ns, later_ns):
    """What weston's times say: the refreshes from one frame to the next, and whether the gap
    lies so near half a period that a count of either side is right."""
    periods = (later_ns - earlier_ns) / PERIOD_NS
    return round(periods), abs(periods - int(periods) - 0.5) < 0.01


def compare_counts(frames, repaints):
    """Failures where the program's count and weston's differ; (missed, doubled) as weston saw."""
    failures = []
    start, end = frames[0][2] - SAME_TIME_NS, frames[-1][2] + SAME_TIME_NS
    during = [t for t in repaints if start <= t <= end]
    if len(during) != len(frames):
        failures.append(f"weston showed {len(during)} frames of rastex while the program counted "
                        f"{len(frames)}")
    missed = doubled = 0
    for i, (serial, refresh, at) in enumerate(frames):
        if i >= len(during):
            break
        if abs(during[i] - at) > SAME_TIME_NS:
            failures.append(f"frame {serial}: the program says it was shown at {at} ns, weston "
                            f"at {during[i]} ns")
            break
        if i == 0:
            continue
        expected, either = refreshes_between(during[i - 1], during[i])
        told = refresh - frames[i - 1][1]
        if told != expected and not (either and abs(told - expected) == 1):
            failures.append(f"frame {serial}: the program counts {told} refreshes since the "
                            f"frame before, weston's times {expected}")
        missed += max(expected - 1, 0)
        doubled += expected == 0
    return failures, missed, doubled


def start_rastex(exe, env, log_dir):
    err = open(os.path.join(log_dir, "rastex.stderr"), "wb")
    proc = subprocess.Popen([exe, "/v256", "/nologo"], env=env, stdin=subprocess.DEVNULL,
                            stdout=err, stderr=err)
    err.close()
    return proc


def wait_until(proc, ready, what):
    """Polls `ready()` until it gives something; fails when rastex ends first or hangs."""
    deadline = time.monotonic() + HANG_S
    while True:
        got = ready()
        if got:
            return got
        if proc.poll() is not None:
            raise Failure(f"rastex ended with {proc.returncode} before {what()}")
        if time.monotonic() > deadline:
            raise Failure(f"no {what()} within {HANG_S} s")
        time.sleep(0.05)


def await_frames(proc, path, count):
    """The frame log once it holds `count` frames."""
    def ready():
        frames = read_frame_log(path)
        return frames if len(frames) >= count else None
    return wait_until(proc, ready,
                      lambda: f"{count} motion frames ({len(read_frame_log(path))} counted)")


def await_window(proc, timeline):
    """Until weston has shown rastex's first frame, so that keys reach its window."""
    wait_until(proc, lambda: os.path.exists(timeline) and rastex_repaints(timeline),
               lambda: "its first frame")


def without_rows(image, rows):
    rgb = bytearray(image.rgb)
    for y in rows:
        rgb[y * image.width * 3:(y + 1) * image.width * 3] = bytes(image.width * 3)
    return Image(image.width, image.height, bytes(rgb))


def text_lines(image, bottom):
    """The row ranges of the lines of text above `bottom`: runs of rows with anything lit."""
    lines, top = [], None
    for y in range(bottom):
        row = image.rgb[y * image.width * 3:(y + 1) * image.width * 3]
        lit = row.count(0) != len(row)
        if lit and top is None:
            top = y
        elif not lit and top is not None:
            lines.append(range(top, y))
            top = None
    return lines


def check_read_back(args, log_dir, screen, frames_before, frames_after):
    """The frame on screen is rastex-shot's frame of its number: the one among those shown around
    the read-back that equals it, counters included, all but the measured rate."""
    last = frames_after[-1][0]
    out = os.path.join(log_dir, "shot")
    result = subprocess.run([args.shot, "--motion", PATTERN, "--refresh", "60", "--frames",
                             str(last + 2), "--out-dir", out, "--display",
                             f"{SCREEN_W}x{SCREEN_H}"], capture_output=True, text=True)
    if result.returncode != 0:
        raise Failure(f"rastex-shot --motion failed: {result.stderr}")
    # The frame log's serials count from 1, rastex-shot's files from 0.
    first = max(len(frames_before) - 1, 0)
    (first_serial, first_refresh, _), (last_serial, last_refresh, _) = frames_after[0], frames_after[-1]
    missed_before = last_refresh - first_refresh != last_serial - first_serial
    for number in range(first, last + 1):
        expected = read_png(os.path.join(out, f"{PATTERN}-{number:04d}.png"))
        lines = text_lines(expected, 8 * expected.height // 100)
        if len(lines) < 2:
            raise Failure(f"rastex-shot's frame {number} has no status lines to read")
        # Once a refresh is missed, the screen's counters differ from a run without misses.
        masked = list(lines[0]) + (list(lines[1]) if missed_before else [])
        if without_rows(screen, masked) == without_rows(expected, masked):
            return [], number, not missed_before
    write_png(screen, os.path.join(log_dir, "read-back.png"))
    return [f"the frame read back from weston ({log_dir}/read-back.png) is none of rastex-shot's "
            f"frames {first}..{last}"], None, False


def run_motion(args, log_dir, busy):
    timeline = os.path.join(log_dir, "timeline.log")
    frame_log = os.path.join(log_dir, "frames")
    for path in (timeline, frame_log):
        if os.path.exists(path):
            os.remove(path)
    failures, loops = [], []
    with weston.Weston("x11", SCREEN_W, SCREEN_H, 1, log_dir,
                       extra=[f"--log={timeline}", "--logger-scopes=log,timeline"]) as compositor:
        env = dict(compositor.env, RASTEX_FRAME_LOG=frame_log)
        proc = start_rastex(args.rastex, env, log_dir)
        try:
            await_window(proc, timeline)
            for key in KEYS:
                compositor.key(key)
            await_frames(proc, frame_log, 1)
            loops = [subprocess.Popen(["yes"], stdout=subprocess.DEVNULL) for _ in range(busy)]
            read_back = None
            if not busy:
                before = await_frames(proc, frame_log, READ_BACK_AFTER)
                screen = read_xwd(compositor.x("xwd", "-id", str(compositor.window), "-silent"))
                read_back = (screen, before, read_frame_log(frame_log))
            frames = await_frames(proc, frame_log, FRAMES)[:FRAMES]
            for loop in loops:
                loop.kill()
                loop.wait()
            loops = []
            # SIGTERM ends the run in order also while the program waits for a refresh.
            proc.send_signal(signal.SIGTERM)
            code = proc.wait(HANG_S)
            if code != 0:
                failures.append(f"rastex ended with {code} on SIGTERM, expected 0")
        finally:
            for loop in loops:
                loop.kill()
                loop.wait()
            if proc.poll() is None:
                proc.kill()
                proc.wait()
    # weston has ended: its timeline is complete.
    counted, missed, doubled = compare_counts(frames, rastex_repaints(timeline))
    failures += counted
    if read_back:
        wrong, number, with_counters = check_read_back(args, log_dir, *read_back)
        failures += wrong
        if number is not None:
            print(f"read back frame {number} equals rastex-shot's"
                  f"{' with its counters' if with_counters else ' (counters after a miss masked)'}")
    print(f"{busy} busy loops: {len(frames)} frames, {missed} refreshes missed, {doubled} frames "
          f"doubled (weston's count)")
    if failures:
        raise Failure("\n".join(failures))
    return []


CASES = {"idle": 0, "busy": BUSY_LOOPS}


def main():
    return weston.case_main(__doc__, CASES, "rastex-wayland-motion",
                            lambda args: run_motion(args, args.work_dir, CASES[args.case]))


if __name__ == "__main__":
    sys.exit(main())
