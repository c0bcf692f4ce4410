"""A private KWin for one test: a compositor that offers wp_fractional_scale_v1, so a
fractional output scale can be tried.

  KWin         its X11 windowed backend on a private Xvfb, which composites with QPainter
               there: its window has the output's panel pixels, xwd reads them back, and xdotool
               types into it
  VirtualKWin  its virtual backend, which composites with OpenGL (Mesa's llvmpipe where there
               is no GPU) as KWin does on a real desktop: its ScreenShot2 D-Bus interface reads
               the output back in panel pixels, and its fake input protocol types

KWin keeps its configuration and caches away from the user's, in folders of its own in its
runtime folder, and never meets the user's session bus: it gets a bus of its own.
"""

import errno
import os
import re
import select
import shutil
import struct
import subprocess
import tempfile
import time

import fake_input
import weston
import xvfb
from images import Image
from outcome import Failure

PT_INTERP = 3


def program_interpreter(path):
    """The dynamic loader an ELF64 little-endian executable names (its PT_INTERP)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        raise weston.WestonError(f"{path} is not a 64-bit little-endian ELF executable")
    phoff, = struct.unpack_from("<Q", data, 0x20)
    phentsize, phnum = struct.unpack_from("<HH", data, 0x36)
    for n in range(phnum):
        kind, = struct.unpack_from("<I", data, phoff + n * phentsize)
        if kind == PT_INTERP:
            offset, = struct.unpack_from("<Q", data, phoff + n * phentsize + 8)
            size, = struct.unpack_from("<Q", data, phoff + n * phentsize + 32)
            return data[offset:offset + size].rstrip(b"\0").decode()
    raise weston.WestonError(f"{path} names no dynamic loader")


class KWin(weston.Weston):
    """`with KWin(1920, 1080, 1.5, log_dir) as k:` an output of 1920x1080 panel pixels at
    scale 1.5 (1280x720 logical); k.env runs a Wayland client on it."""

    PROGRAM = "kwin_wayland"

    def __init__(self, width, height, scale, log_dir=None):
        super().__init__("x11", width, height, 1, log_dir)
        self.fraction = scale
        logical = (width / scale, height / scale)
        if any(v != int(v) for v in logical):
            raise ValueError(f"{width}x{height} is no whole logical size at scale {scale}")
        self.logical = tuple(int(v) for v in logical)
        self.bus = None
        self.bus_dir = None
        self.bus_address = None

    def _argv(self, socket):
        return [shutil.which(self.PROGRAM), "--x11-display", self.xserver.display,
                "--width", str(self.logical[0]), "--height", str(self.logical[1]),
                "--scale", str(self.fraction), "--socket", socket]

    def _launch(self, argv, env, log):
        env = dict(env, **self._bus_env())
        for name, folder in (("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                             ("XDG_CACHE_HOME", "cache"), ("XDG_STATE_HOME", "state")):
            env[name] = os.path.join(self.runtime_dir, folder)
        try:
            return super()._launch(argv, env, log)
        except PermissionError as e:
            if e.errno != errno.EPERM:
                raise
        # kwin_wayland carries a file capability (CAP_SYS_RESOURCE); where the capability
        # bounding set lacks it, as in many containers, the kernel refuses to run it. Run by its
        # loader, no file capability applies; KWin then has to be told to take its own Qt
        # platform plugin, which it otherwise keeps for a program of its name.
        env["KWIN_FORCE_OWN_QPA"] = "1"
        return super()._launch([program_interpreter(argv[0])] + argv, env, log)

    def _start(self):
        if shutil.which("dbus-daemon") is None:
            raise weston.WestonError("dbus-daemon is not installed")
        self.bus_dir = tempfile.mkdtemp(prefix="rastex-bus-")
        path = os.path.join(self.bus_dir, "bus")
        self.bus_address = f"unix:path={path}"
        self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                     f"--address={self.bus_address}"],
                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        weston._wait_for(lambda: os.path.exists(path), "dbus-daemon made no socket", self.bus)
        super()._start()

    def _bus_env(self):
        return {"DBUS_SESSION_BUS_ADDRESS": self.bus_address}

    def close_window(self, pid):
        """Asks the windows of process `pid` to close, as a click on their close button does:
        through a script of KWin's own, since nothing outside KWin can send the request."""
        path = os.path.join(self.runtime_dir, f"close-{pid}.js")
        with open(path, "w") as f:
            f.write("for (const w of workspace.clientList())\n"
                    f"    if (w.pid == {pid}) w.closeWindow();\n")
        loaded = self._call("/Scripting", "org.kde.kwin.Scripting.loadScript", path,
                            f"rastex-close-{pid}")
        number = re.fullmatch(r"\((?:int32 )?(-?\d+),\)", loaded.stdout.strip())
        if loaded.returncode != 0 or number is None or int(number.group(1)) < 0:
            raise Failure(f"KWin did not load the script that closes the window: "
                          f"{loaded.stdout.strip()}{loaded.stderr.strip()}")
        # Runs the scripts loaded and not yet running: this one.
        ran = self._call("/Scripting", "org.kde.kwin.Scripting.start")
        if ran.returncode != 0:
            raise Failure(f"KWin did not run the script that closes the window: "
                          f"{ran.stderr.strip()}")

    def _call(self, path, method, *args, pass_fds=()):
        return subprocess.run(["gdbus", "call", "--address", self.bus_address, "--dest",
                               "org.kde.KWin", "--object-path", path, "--method", method,
                               *args], capture_output=True, text=True, pass_fds=pass_fds,
                              timeout=READBACK_TIMEOUT_S)

    def __exit__(self, *exc):
        if self.proc is not None:
            xvfb.end_process(self.proc)
        if self.bus is not None:
            xvfb.end_process(self.bus)
        if self.bus_dir is not None:
            shutil.rmtree(self.bus_dir, ignore_errors=True)
        super().__exit__(*exc)

    def _find_window(self, socket):
        """KWin's window is the top-level one whose title names the socket."""
        out = subprocess.run(["xwininfo", "-root", "-children"], env=self.xserver.env,
                             capture_output=True, text=True).stdout
        for line in out.splitlines():
            words = line.split()
            if words and words[0].startswith("0x") and f"({socket})" in line:
                self.window = int(words[0], 16)
                return True
        return False


# What ScreenShot2 may send: QImage's 32-bit formats, which hold B, G, R, A in memory here.
QIMAGE_XRGB_FORMATS = {4, 5, 6}  # RGB32, ARGB32, ARGB32_Premultiplied
READBACK_TIMEOUT_S = 60


class VirtualKWin(KWin):
    """`with VirtualKWin(1920, 1080, 1.5, log_dir) as k:` k.screenshot(), k.key("alt+p"),
    k.click(x, y) in panel pixels; k.env runs a Wayland client on it."""

    def __init__(self, width, height, scale, log_dir=None):
        super().__init__(width, height, scale, log_dir)
        self.backend = "virtual"
        self.input = None

    def _argv(self, socket):
        return [shutil.which(self.PROGRAM), "--virtual", "--width", str(self.logical[0]),
                "--height", str(self.logical[1]), "--scale", str(self.fraction),
                "--socket", socket]

    def _bus_env(self):
        # Only this test's own clients can reach the bus, so KWin may skip its checks of who
        # asks for a screenshot or fakes input.
        return {**super()._bus_env(), "KWIN_SCREENSHOT_NO_PERMISSION_CHECKS": "1",
                "KWIN_WAYLAND_NO_PERMISSION_CHECKS": "1"}

    def _start(self):
        if shutil.which("gdbus") is None:
            raise weston.WestonError("gdbus is not installed")
        super()._start()
        self._wait_for_readback()
        self.input = fake_input.FakeInput(fake_input.socket_path(self.env)).__enter__()

    def _wait_for_readback(self):
        deadline = time.monotonic() + weston.START_TIMEOUT_S
        while self._call("/org/kde/KWin/ScreenShot2", "org.freedesktop.DBus.Properties.Get",
                         "org.kde.KWin.ScreenShot2", "Version").returncode != 0:
            if self.proc.poll() is not None:
                raise weston.WestonError(f"kwin_wayland ended with {self.proc.returncode}")
            if time.monotonic() > deadline:
                raise weston.WestonError("KWin offered no ScreenShot2 on its bus within "
                                         f"{weston.START_TIMEOUT_S} s")
            time.sleep(0.02)

    def screenshot(self):
        """The output as it shows now, in panel pixels, without the pointer."""
        read_end, write_end = os.pipe()
        try:
            result = self._call("/org/kde/KWin/ScreenShot2",
                                "org.kde.KWin.ScreenShot2.CaptureActiveScreen",
                                "{'native-resolution': <true>}", str(write_end),
                                pass_fds=(write_end,))
            os.close(write_end)
            write_end = None
            if result.returncode != 0:
                raise Failure(f"KWin's screenshot failed: {result.stderr.strip()}")
            facts = dict(re.findall(r"'(\w+)': <(?:uint32 )?'?([\w.-]+)'?>", result.stdout))
            width, height = int(facts["width"]), int(facts["height"])
            stride, kind = int(facts["stride"]), int(facts["format"])
            if kind not in QIMAGE_XRGB_FORMATS:
                raise Failure(f"KWin's screenshot has image format {kind}: {result.stdout}")
            data = _read_all(read_end, stride * height)
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        rows = b"".join(data[y * stride:y * stride + width * 4] for y in range(height))
        rgb = bytearray(width * height * 3)
        for channel, source in enumerate((2, 1, 0)):
            rgb[channel::3] = rows[source::4]
        return Image(width, height, rgb)

    def key(self, name):
        self.input.key(name)

    def click(self, x, y):
        self.input.click(*self._logical(x, y))

    def move(self, x, y):
        self.input.move(*self._logical(x, y))

    def _logical(self, x, y):
        # The middle of the panel pixel, so that no rounding on the way back can miss it.
        return (x + 0.5) / self.fraction, (y + 0.5) / self.fraction

    def __exit__(self, *exc):
        if self.input is not None:
            self.input.__exit__(*exc)
        super().__exit__(*exc)


def _read_all(fd, size):
    """`size` bytes from a pipe that KWin fills after it has answered the call."""
    chunks, got = [], 0
    deadline = time.monotonic() + READBACK_TIMEOUT_S
    while got < size:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise Failure(f"KWin's screenshot sent {got} of {size} bytes in "
                          f"{READBACK_TIMEOUT_S} s")
        chunk = os.read(fd, min(1 << 20, size - got))
        if not chunk:
            raise Failure(f"KWin's screenshot ended after {got} of {size} bytes")
        chunks.append(chunk)
        got += len(chunk)
    return b"".join(chunks)
