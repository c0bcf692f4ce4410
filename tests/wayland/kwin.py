"""A private KWin for one test, as a window on a private Xvfb (its X11 windowed backend): a
compositor that offers wp_fractional_scale_v1, so a fractional output scale can be tried. Its
window has the output's panel pixels, xwd reads them back, and xdotool types into it.

KWin keeps its configuration, caches and D-Bus away from the user's: it gets folders of its own
in its runtime folder and no session bus.
"""

import errno
import os
import shutil
import struct
import subprocess

import weston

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

    def _argv(self, socket):
        return [shutil.which(self.PROGRAM), "--x11-display", self.xserver.display,
                "--width", str(self.logical[0]), "--height", str(self.logical[1]),
                "--scale", str(self.fraction), "--socket", socket]

    def _launch(self, argv, env, log):
        env = dict(env)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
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
