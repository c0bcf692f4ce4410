"""A private virtual X server for one test, optionally with openbox as its window manager.

Xvfb picks its own free display number and tells it on a pipe (-displayfd), so two test runs on
one machine never race for a number. Python 3 standard library only.
"""

import contextlib
import os
import select
import shutil
import socket
import subprocess
import time

# How long Xvfb and openbox may take to come up before the test gives up on them; a start that
# takes longer is a broken installation, not a slow machine.
START_TIMEOUT_S = 60


class XServerError(Exception):
    """The server or its window manager cannot start."""


def x_env(display):
    """The environment with $DISPLAY on `display` and nothing that would pick another one."""
    env = dict(os.environ)
    env["DISPLAY"] = display
    for name in ("WAYLAND_DISPLAY", "XAUTHORITY", "SDL_VIDEODRIVER"):
        env.pop(name, None)
    return env


def _read_display_number(pipe_fd, xvfb):
    number = b""
    deadline = time.monotonic() + START_TIMEOUT_S
    while not number.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0:
            raise XServerError(f"Xvfb named no display within {START_TIMEOUT_S} s")
        ready, _, _ = select.select([pipe_fd], [], [], left)
        if not ready:
            continue
        chunk = os.read(pipe_fd, 16)
        if not chunk:
            raise XServerError(f"Xvfb ended (code {xvfb.poll()}) before naming its display")
        number += chunk
    return ":" + number.decode().strip()


class XServer:
    """`with XServer(1280, 1024, "openbox", log_dir) as x:` x.display, x.env."""

    def __init__(self, width, height, window_manager="none", log_dir=None):
        self.size = (width, height)
        self.window_manager = window_manager
        self.log_dir = log_dir
        self.xvfb = None
        self.wm = None
        self.display = None
        self.env = None

    def _log(self, name):
        if self.log_dir is None:
            return subprocess.DEVNULL
        return open(os.path.join(self.log_dir, name), "ab")

    def __enter__(self):
        if shutil.which("Xvfb") is None:
            raise XServerError("Xvfb is not installed")
        try:
            self._start_xvfb()
            if self.window_manager == "openbox":
                self._start_openbox()
            elif self.window_manager != "none":
                raise XServerError(f"unknown window manager {self.window_manager}")
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _start_xvfb(self):
        read_fd, write_fd = os.pipe()
        log = self._log("xvfb.log")
        try:
            width, height = self.size
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24",
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=[write_fd], stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        except OSError as e:
            os.close(read_fd)
            raise XServerError(f"Xvfb cannot start: {e}")
        finally:
            os.close(write_fd)
            if log is not subprocess.DEVNULL:
                log.close()
        try:
            self.display = _read_display_number(read_fd, self.xvfb)
        finally:
            os.close(read_fd)
        self.env = x_env(self.display)

    def _start_openbox(self):
        self.wm = start_openbox(self.env, self._log("openbox.log"))

    def __exit__(self, *exc):
        for proc in (self.wm, self.xvfb):
            if proc is not None:
                end_process(proc)


def start_openbox(env, log):
    """openbox on the display `env` names, once it has taken the display over; its output goes
    to `log` (closed here)."""
    if shutil.which("openbox") is None:
        raise XServerError("openbox is not installed")
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdin=subprocess.DEVNULL,
                          stdout=log, stderr=log)
    if log is not subprocess.DEVNULL:
        log.close()
    deadline = time.monotonic() + START_TIMEOUT_S
    # The client list is set late in openbox's start, just before it takes existing windows
    # and starts answering; a window mapped before that may never be mapped at all.
    while time.monotonic() < deadline:
        if wm.poll() is not None:
            raise XServerError(f"openbox ended with {wm.returncode} at its start")
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST"],
                             env=env, capture_output=True, text=True).stdout
        if "window id" in out and "_NET_CLIENT_LIST(WINDOW)" in out:
            return wm
        time.sleep(0.02)
    end_process(wm)
    raise XServerError(f"openbox did not take over the display within {START_TIMEOUT_S} s")


@contextlib.contextmanager
def unreachable_display():
    """A display name no X server answers on while the context lasts: a loopback TCP port this
    process holds bound without listening, so every connection to it is refused."""
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    try:
        for number in range(100, 1000):
            try:
                sock.bind(("127.0.0.1", 6000 + number))
                break
            except OSError:
                continue
        else:
            raise XServerError("no free loopback port for an unreachable display")
        yield f"127.0.0.1:{number}"
    finally:
        sock.close()


def end_process(proc, grace_s=10):
    """Asks a child process to end, and kills it when it has not ended after `grace_s`."""
    if proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(grace_s)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
