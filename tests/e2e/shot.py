"""rastex-shot as the end-to-end cases ask it: the screen, the step timings and the menu's hit
table for a key script, each script run once and kept."""

import collections
import concurrent.futures
import os
import subprocess
import threading
import time

from images import decode_png
from outcome import Failure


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

    def prefetch(self, switches, steps):
        """Starts running rastex-shot for every stop of a script ahead of time, four at a time,
        while the caller goes on."""
        scripts = [" ".join(steps[:n]) for n in range(1, len(steps) + 1)]

        def run_all():
            with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
                list(pool.map(lambda keys: self.run(keys, switches), scripts))

        threading.Thread(target=run_all, daemon=True).start()
