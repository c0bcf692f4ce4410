"""The real program in the test's X server, driven step by step and compared at every stop with
what rastex-shot shows for the same steps."""

import os
import pty
import re
import subprocess
import termios
import threading
import time

from images import (Image, describe_differences, differences, frame_origin, has_black, text_bands,
                    write_pair)
from outcome import Failure


class RealProgram:
    """`rastex` in the X server, on a pseudo-terminal so that the terminal's state can be checked."""

    def __init__(self, exe, switches, xserver, log_dir, closed=()):
        """`closed`: standard descriptors (0, 1) the program starts without."""
        self.xserver = xserver
        self.master, self.slave = pty.openpty()
        self.tty_before = termios.tcgetattr(self.slave)
        self.output = bytearray()
        self.stderr_path = os.path.join(log_dir, "rastex.stderr")

        def close_fds():
            for fd in closed:
                os.close(fd)

        with open(self.stderr_path, "wb") as err:
            self.proc = subprocess.Popen([exe] + switches, stdin=self.slave, stdout=self.slave,
                                         stderr=err, env=xserver.env, start_new_session=True,
                                         preexec_fn=close_fds if closed else None)
        self._reader = threading.Thread(target=self._drain, daemon=True)
        self._reader.start()

    def _drain(self):
        while True:
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                return
            if not chunk:
                return
            self.output += chunk

    def stderr(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode(errors="replace")

    def alive(self):
        return self.proc.poll() is None

    def wait_exit(self, timeout=None):
        timeout = MATCH_TIMEOUT_S if timeout is None else timeout
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"rastex still running {timeout} s after it was asked to end")

    def expect_end(self, code, what, timeout=None):
        """Waits for the program to end: with `code`, the terminal left as it found it."""
        got = self.wait_exit(timeout)
        if got != code:
            raise Failure(f"{what}: rastex ended with {got}, expected {code}; "
                          f"stderr: {self.stderr().strip()}")
        self.check_terminal_restored()

    def check_terminal_restored(self):
        after = termios.tcgetattr(self.slave)
        if after != self.tty_before:
            raise Failure(f"terminal settings changed: before {self.tty_before}, after {after}")
        text = self.output.decode(errors="replace")
        # Modes a full-screen program might switch on the terminal: each must be off at the end.
        for mode, name in (("?25", "cursor visibility"), ("?1049", "alternate screen"),
                           ("?1047", "alternate screen"), ("?47", "alternate screen")):
            sets = [m.group(1) for m in re.finditer(r"\x1b\[" + re.escape(mode) + r"([hl])", text)]
            normal = "h" if mode == "?25" else "l"
            if sets and sets[-1] != normal:
                raise Failure(f"terminal left with {name} switched ({mode}{sets[-1]})")

    def stop(self):
        if self.alive():
            self.proc.kill()
            self.proc.wait()
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass


XDOTOOL_KEYS = {
    "Enter": "Return", "Space": "space", "Escape": "Escape", "Left": "Left", "Right": "Right",
    "Up": "Up", "Down": "Down", "+": "plus", "-": "minus",
    "AltT": "alt+t", "AltP": "alt+p", "AltW": "alt+w", "AltM": "alt+m", "x": "x", "X": "X",
    "?": "question",
    **{f"F{n}": f"F{n}" for n in range(1, 13)},
}

RESOLUTION_STEPS = {"F1", "F2", "F3", "F4"}

# After a step the screen must show rastex-shot's frame, and the program must have run on as
# long as rastex-shot says it does before it looks for input again (its pauses): a step sent
# earlier would be flushed or, for a click, not be seen at all. The time counts from the first
# screen that matched, which is never before the program took the step when the step changes the
# screen; this much more covers the way of a step to a program whose screen it does not change,
# and a pause that ends a little late.
READY_MARGIN_S = 0.15
# A window that never shows what rastex-shot shows: failed after this long. Once a run has
# failed, its later screens get only the short wait, so a run that went astray ends soon.
MATCH_TIMEOUT_S = 60.0
MATCH_TIMEOUT_AFTER_FAILURE_S = 3.0


def stills(steps):
    """Steps that each lead to a still screen, as Driver.check_run takes them."""
    return [("still", step) for step in steps]


class Driver:
    """One run of the real program, compared stop by stop with rastex-shot."""

    def __init__(self, args, xserver, shot, switches, name, closed=()):
        self.args, self.xserver, self.shot, self.switches = args, xserver, shot, switches
        self.name = name
        self.script = []
        self.frame_size = None
        self.last_expected = None
        self.buttons = {}
        self.failures = []
        self.timeout = None  # None: MATCH_TIMEOUT_S, then the short one after a failure
        self.info_page = 0  # 0: not on the information pages
        self.program = RealProgram(args.rastex, switches, xserver, args.work_dir, closed)

    # The script so far, as rastex-shot takes it.
    def keys(self, extra=()):
        return " ".join(self.script + list(extra))

    def track_info_page(self, step):
        name = step[7:] if step.startswith("button:") else step
        if self.info_page == 0:
            self.info_page = 1 if name == "F11" else 0
        elif name in ("Right", "->"):
            self.info_page = (self.info_page + 1) % 4
        elif name in ("Left", "<-"):
            self.info_page = max(self.info_page - 1, 0)
        elif name == "Escape":
            self.info_page = 0

    def button_centre(self, name):
        """The middle of a button as the program's hit table has it on the current screen."""
        if name not in self.buttons:
            raise Failure(f"no button {name} on this screen; rastex-shot lists "
                          f"{sorted(self.buttons)}")
        x0, y0, x1, y1 = self.buttons[name]
        return (x0 + x1) // 2, (y0 + y1) // 2

    def send(self, step):
        self.track_info_page(step)
        if step.startswith("click:"):
            fx, fy = (int(v) for v in step[6:].split(","))
            ox, oy = frame_origin(self.xserver.size, *self.frame_size)
            self.xserver.click(ox + fx, oy + fy)
        elif step.startswith("button:"):
            self.send("click:%d,%d" % self.button_centre(step[7:]))
            return
        elif step.startswith("Alt+KP:"):  # a character typed as its code on the keypad
            self.xserver.run("xdotool", "keydown", "alt", "key",
                             *(f"KP_{d}" for d in step[7:]), "keyup", "alt")
        else:
            self.xserver.key(XDOTOOL_KEYS[step])
        self.script.append(step)

    def expect_screen(self, label, mask=None):
        """Waits until the window shows what rastex-shot shows for the script so far and the
        program is ready for the next step; reports it when the window never gets there."""
        run, image = self.shot.image(self.keys(), self.switches)
        if run.end != "waiting" or image is None:
            raise Failure(f"{label}: rastex-shot ended with '{run.end}' where a screen was "
                          "expected")
        expected = image.centred_on(self.xserver.size)
        new_size = self.frame_size != (image.width, image.height)
        self.frame_size = (image.width, image.height)
        self.buttons = run.buttons
        ready_ms = run.ready_ms[-1] if run.ready_ms else 0.0
        actual = self.wait_for(expected, ready_ms or 0.0, mask)
        if actual != expected:
            self.report(label, actual, expected)
        elif new_size or (self.script and self.script[-1].split(":")[-1] in RESOLUTION_STEPS):
            # The next click must reach the new window, not the old one or one on its way.
            self.xserver.wait_for_sole_window(self.program.proc.pid, self.remaining_timeout())
        self.last_expected = expected
        return actual

    def remaining_timeout(self):
        if self.timeout is not None:
            return self.timeout
        return MATCH_TIMEOUT_AFTER_FAILURE_S if self.failures else MATCH_TIMEOUT_S

    def display_line_rows(self, expected):
        """The frame rows of the VESA page's manufacturer line ("rastex VBE on x11, ..."), which
        names the real display, so a headless run cannot know it; None when not found."""
        w, h = self.frame_size
        ox, oy = frame_origin(self.xserver.size, w, h)
        bands = text_bands(expected, ox + 20, ox + w - 20, oy + 8, oy + h - 8)
        if len(bands) < 2:
            return None
        # Lines of text may touch, so the first band can hold several lines: everything below the
        # version line's ink down to where the third line's cell begins is the maker's line.
        pitch = bands[1][0] - bands[0][0]
        return bands[0][1] + 1, bands[0][0] + 2 * pitch - 1

    def compared(self, screen, expected, masked_rows):
        """`screen`, or on the VESA page the screen with its inked display line taken from
        rastex-shot, when all else is equal."""
        if screen == expected or masked_rows is None:
            return screen
        top, bottom = masked_rows
        w = self.frame_size[0]
        ox = frame_origin(self.xserver.size, *self.frame_size)[0]
        masked = screen.with_rows_of(expected, top, bottom)
        inked = any(has_black(screen, ox + 20, ox + w - 20, y) for y in range(top, bottom + 1))
        return masked if masked == expected and inked else screen

    def wait_for(self, expected, ready_ms, mask=None):
        """Polls the screen until it shows `expected` and has shown it for as long as the program
        runs on after the step; returns the last screen (not `expected` after the timeout).
        `mask(screen, expected)` may take parts the headless run cannot know from `expected`."""
        masked_rows = self.display_line_rows(expected) if self.info_page == 3 else None
        ready_s = ready_ms / 1000.0 + READY_MARGIN_S if ready_ms > 0 else 0.0
        deadline = time.monotonic() + self.remaining_timeout()
        matched_at = None
        while True:
            self.check_alive()
            screen = self.compared(self.xserver.screenshot(), expected, masked_rows)
            if mask is not None and screen != expected:
                screen = mask(screen, expected)
            now = time.monotonic()
            if screen == expected:
                matched_at = now if matched_at is None else matched_at
                if now >= matched_at + ready_s:
                    return screen
                time.sleep(matched_at + ready_s - now)  # then look again: it must still match
                continue
            matched_at = None
            if now > deadline:
                return screen

    def check_alive(self):
        if not self.program.alive():
            raise Failure(f"rastex ended with code {self.program.proc.returncode} while a "
                          f"screen was expected; stderr: {self.program.stderr()}")

    def report(self, label, actual, expected):
        stem = re.sub(r"[^A-Za-z0-9]+", "_", f"{self.name}-{len(self.failures)}-{label}")
        write_pair(actual, expected, os.path.join(self.args.work_dir, stem))
        origin = frame_origin(self.xserver.size, *self.frame_size)
        text = (f"{label}: window differs from rastex-shot (keys '{self.keys()}')\n"
                + describe_differences(actual, expected, origin))
        self.failures.append(text)
        print("FAIL " + text, flush=True)

    def step(self, step):
        """Sends one step and checks the still screen it leads to."""
        self.send(step)
        run = self.shot.run(self.keys(), self.switches)
        if run.end != "waiting":
            raise Failure(f"after {step}: rastex-shot ended with '{run.end}' in the middle of "
                          "the walk")
        self.expect_screen(f"after {step}")

    def pump(self, step):
        """The pump image never stands still: from its first frame on every screen must be one
        of its two frames, and both must be seen. rastex-shot shows the dark one (the input test
        follows it); the bright one is the same with its two colours swapped."""
        self.send(step)
        run, dark = self.shot.image(self.keys(), self.switches)
        if run.end != "waiting" or dark is None:
            raise Failure(f"pump: rastex-shot ended with '{run.end}'")
        self.frame_size = (dark.width, dark.height)
        colours = {dark.rgb[i:i + 3] for i in range(0, len(dark.rgb), 3)}
        if len(colours) != 2:
            raise Failure(f"pump: rastex-shot's frame has {len(colours)} colours, expected 2")
        a, b = sorted(colours)
        if len(set(a)) == 1 and len(set(b)) == 1:  # greys (black, white): swap byte by byte
            table = bytearray(range(256))
            table[a[0]], table[b[0]] = b[0], a[0]
            swapped = dark.rgb.translate(bytes(table))
        else:
            swap = {a: b, b: a}
            swapped = b"".join(swap[dark.rgb[i:i + 3]] for i in range(0, len(dark.rgb), 3))
        bright = Image(dark.width, dark.height, swapped)
        frames = {frame.centred_on(self.xserver.size) for frame in (dark, bright)}
        ready_s = (run.ready_ms[-1] or 0.0) / 1000.0 + READY_MARGIN_S
        deadline = time.monotonic() + self.remaining_timeout()
        seen, first_at = set(), None
        while len(seen) < 2 or time.monotonic() < first_at + ready_s:
            self.check_alive()
            screen = self.xserver.screenshot()
            if screen in frames:
                seen.add(screen)
                first_at = time.monotonic() if first_at is None else first_at
            elif seen:
                closest = min(frames, key=lambda f: differences(screen, f, 0)[0])
                self.report("pump frame", screen, closest)
                return
            if time.monotonic() > deadline:
                self.failures.append(f"pump: the screen showed {len(seen)} of its two frames "
                                     f"in {self.remaining_timeout():.0f} s")
                print("FAIL " + self.failures[-1], flush=True)
                return
        self.last_expected = None

    def check_run(self, first, steps, last="x", after_step=None):
        """The first screen (`first` names it), then the screens after `steps`, (kind, step)
        pairs of the kinds "still" and "pump", each followed by `after_step(step)` when given,
        then the end with 0 after `last`; the program is stopped in any case. Returns the texts
        of what differed."""
        try:
            self.expect_screen(first)
            for kind, step in steps:
                if kind == "pump":
                    self.pump(step)
                else:
                    self.step(step)
                if after_step is not None:
                    after_step(step)
            self.finish(last, 0)
        finally:
            self.program.stop()
        return self.failures

    def finish(self, step, code=0):
        self.send(step)
        run = self.shot.run(self.keys(), self.switches)
        if run.end != f"exit {code}":
            raise Failure(f"rastex-shot ends with '{run.end}' after {step}, expected exit {code}")
        self.program.expect_end(code, f"after {step}", self.remaining_timeout())
