"""A private weston for one test: headless (no seat, no input), or as a window on a private
Xvfb, whose keyboard and pointer weston takes as its seat, so xdotool can type into it and xwd
reads back exactly what weston shows on its output.

Each weston listens on a socket of a name no other run uses, in a runtime folder of its own.
Python 3 standard library only; the X server comes from tests/e2e/xvfb.py.
"""

import argparse
import os
import shutil
import subprocess
import tempfile
import time

import xvfb
from outcome import Failure, Skip, run_case

START_TIMEOUT_S = 60
# The X screen is larger than weston's window, so weston's window shows all of its output.
X_MARGIN = 256


class WestonError(Exception):
    """The compositor or its X server cannot start."""


def _wait_for(predicate, what, proc):
    deadline = time.monotonic() + START_TIMEOUT_S
    while time.monotonic() < deadline:
        if proc is not None and proc.poll() is not None:
            raise WestonError(f"{what}: the compositor ended with {proc.returncode} at its start")
        if predicate():
            return
        time.sleep(0.02)
    raise WestonError(f"{what} within {START_TIMEOUT_S} s")


class Weston:
    """`with Weston("x11", 1280, 1024, scale=2, log_dir=d) as w:` w.env runs a Wayland client
    on it (no $DISPLAY, so nothing can fall back to X); `width` x `height` are the output's
    panel pixels. `outputs=[(640, 480), (800, 600)]` gives weston's X11 backend several outputs
    of those sizes side by side instead, one X window each (w.windows, in the outputs' order,
    placed apart on the X screen so that none covers another); `scales=[1, 2]` gives each of them
    a scale of its own."""

    PROGRAM = "weston"

    def __init__(self, backend, width, height, scale=1, log_dir=None, extra=(), margin=X_MARGIN,
                 outputs=None, scales=None):
        self.outputs = list(outputs or [(width, height)])
        self.scales = list(scales or [scale] * len(self.outputs))
        self.backend, self.size, self.scale = backend, self.outputs[0], scale
        self.margin = margin  # how much larger the X screen is than weston's window
        self.log_dir = log_dir
        self.extra = list(extra)
        self.runtime_dir = None
        self.xserver = None
        self.proc = None
        self.env = None
        self.window = None
        self.windows = []

    def __enter__(self):
        if shutil.which(self.PROGRAM) is None:
            raise WestonError(f"{self.PROGRAM} is not installed")
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _argv(self, socket):
        return ["weston", f"--backend={self.backend}-backend.so", "--use-pixman",
                f"--socket={socket}", "--idle-time=0"] + self._output_options() + self.extra

    def _output_options(self):
        """One output from the command line; several from a configuration of their own, since
        weston's X11 backend takes differing sizes only from there (for outputs named X...)."""
        if len(self.outputs) == 1:
            width, height = self.size
            return [f"--width={width // self.scale}", f"--height={height // self.scale}",
                    f"--scale={self.scale}", "--no-config"]
        config = os.path.join(self.runtime_dir, "weston.ini")
        with open(config, "w") as f:
            for i, ((width, height), scale) in enumerate(zip(self.outputs, self.scales)):
                f.write(f"[output]\nname=X{i + 1}\nmode={width // scale}x{height // scale}\n"
                        f"scale={scale}\n\n")
        return [f"--output-count={len(self.outputs)}", f"--config={config}"]

    def _launch(self, argv, env, log):
        return subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                                stdout=log or subprocess.DEVNULL,
                                stderr=log or subprocess.DEVNULL)

    def _start(self):
        self.runtime_dir = tempfile.mkdtemp(prefix=f"rastex-{self.PROGRAM}-")
        os.chmod(self.runtime_dir, 0o700)
        socket = f"rastex-{os.getpid()}-{os.path.basename(self.runtime_dir)}"
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime_dir)
        for name in ("WAYLAND_DISPLAY", "WAYLAND_SOCKET", "RASTEX_HOST", "SDL_VIDEODRIVER"):
            env.pop(name, None)
        if self.backend == "x11":
            self.xserver = xvfb.XServer(sum(w for w, _ in self.outputs) + self.margin,
                                        max(h for _, h in self.outputs) + self.margin, "none",
                                        self.log_dir)
            try:
                self.xserver.__enter__()
            except xvfb.XServerError as e:
                raise WestonError(str(e))
            env["DISPLAY"] = self.xserver.display
        else:
            env.pop("DISPLAY", None)
        log = None
        if self.log_dir:
            log = open(os.path.join(self.log_dir, f"{self.PROGRAM}.log"), "ab")
        try:
            self.proc = self._launch(self._argv(socket), env, log)
        finally:
            if log:
                log.close()
        path = os.path.join(self.runtime_dir, socket)
        _wait_for(lambda: os.path.exists(path), f"{self.PROGRAM} made no socket", self.proc)
        self.env = dict(env, WAYLAND_DISPLAY=socket)
        self.env.pop("DISPLAY", None)
        if self.backend == "x11":
            _wait_for(lambda: self._find_window(socket), f"{self.PROGRAM} showed no window",
                      self.proc)
            self.x("xdotool", "windowfocus", "--sync", str(self.window))
            self.park_pointer()

    def _find_window(self, socket):
        out = subprocess.run(["xdotool", "search", "--class", "Weston Compositor"],
                             env=self.xserver.env, capture_output=True, text=True).stdout
        # X hands out window ids in the order they are made: the outputs' order.
        windows = sorted(int(w) for w in out.split())
        if not windows or len(windows) < len(self.outputs):
            return False
        self.windows = windows
        self.window = windows[0]
        left = 0
        for window, (width, _) in zip(self.windows, self.outputs):
            if len(self.outputs) > 1:
                self.x("xdotool", "windowmove", str(window), str(left), "0")
            left += width
        return True

    def x(self, *argv):
        """Runs an X tool on weston's X server; its stdout."""
        result = subprocess.run(list(argv), env=self.xserver.env, capture_output=True)
        if result.returncode != 0:
            raise WestonError(f"{' '.join(argv)} failed: {result.stderr.decode(errors='replace')}")
        return result.stdout

    def key(self, name):
        """Types a key (xdotool's name) into weston's window."""
        self.x("xdotool", "key", "--clearmodifiers", name)

    def park_pointer(self):
        """Puts the pointer where weston shows no more than its tip: the bottom right pixel of
        its last output, which has no other to its right. (Taken out of the window, it would
        leave weston's own arrow behind.)"""
        width = sum(w for w, _ in self.outputs)
        height = self.outputs[-1][1]
        self.x("xdotool", "mousemove", str(width - 2), str(height - 2), "mousemove",
               str(width - 1), str(height - 1))

    def __exit__(self, *exc):
        if self.proc is not None:
            xvfb.end_process(self.proc)
        if self.xserver is not None:
            self.xserver.__exit__(*exc)
        if self.runtime_dir is not None:
            shutil.rmtree(self.runtime_dir, ignore_errors=True)


def case_main(doc, cases, prefix, run, add_arguments=None):
    """The command line of a script of weston cases: CASE --rastex --shot [--work-dir], and
    whatever `add_arguments(parser)` adds; `run(args)` gives the failures. A weston that cannot
    start skips the case where weston or Xvfb is missing, and fails it otherwise. The exit code."""
    parser = argparse.ArgumentParser(description=doc,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("case", choices=sorted(cases))
    parser.add_argument("--rastex", required=True)
    parser.add_argument("--shot", required=True)
    parser.add_argument("--work-dir")
    if add_arguments:
        add_arguments(parser)
    args = parser.parse_args()
    args.work_dir = args.work_dir or tempfile.mkdtemp(prefix=f"{prefix}-{args.case}-")
    os.makedirs(args.work_dir, exist_ok=True)

    def body():
        try:
            return run(args)
        except WestonError as e:
            if shutil.which("weston") is None or shutil.which("Xvfb") is None:
                raise Skip(str(e))
            raise Failure(str(e))

    return run_case(body, args.work_dir, args.case)
