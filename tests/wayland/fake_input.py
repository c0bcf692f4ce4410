"""Keys and clicks into a compositor that has no input device of its own (KWin's virtual
backend) through KWin's org_kde_kwin_fake_input, spoken on the Wayland wire directly: the test
needs four requests of it, and Python's standard library has no Wayland binding.

Keys are Linux evdev codes; pointer positions are the compositor's logical units.
"""

import os
import select
import socket
import struct
import time

from outcome import Failure

WL_DISPLAY = 1
DISPLAY_SYNC, DISPLAY_GET_REGISTRY = 0, 1
DISPLAY_ERROR = 0
REGISTRY_BIND = 0
REGISTRY_GLOBAL = 0
INTERFACE = "org_kde_kwin_fake_input"
VERSION = 4  # keyboard_key came with version 4
AUTHENTICATE, BUTTON, POINTER_MOTION_ABSOLUTE, KEYBOARD_KEY = 0, 2, 9, 10
PRESSED, RELEASED = 1, 0
BTN_LEFT = 0x110
ANSWER_TIMEOUT_S = 60

# The keys a walk types, by xdotool's names, as evdev codes; a combination is its keys in order.
EVDEV_KEYS = {
    "Return": 28, "Escape": 1, "space": 57, "Left": 105, "Right": 106, "Up": 103, "Down": 108,
    "minus": 12, "alt": 56, "shift": 42, "t": 20, "p": 25, "w": 17, "m": 50, "x": 45,
    **{f"F{n}": 58 + n for n in range(1, 11)}, "F11": 87, "F12": 88,
}


def wire_string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def fixed(value):
    return struct.pack("<i", round(value * 256))


class FakeInput:
    """`with FakeInput(socket_path) as f:` f.key("alt+p"), f.click(x, y)."""

    def __init__(self, path):
        self.path = path
        self.sock = None
        self.next_id = 2
        self.pending = b""

    def __enter__(self):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(self.path)
        registry = self._new_id()
        self._send(WL_DISPLAY, DISPLAY_GET_REGISTRY, struct.pack("<I", registry))
        name = None
        for obj, opcode, body in self._events_until_sync():
            if obj == registry and opcode == REGISTRY_GLOBAL:
                length, = struct.unpack_from("<I", body, 4)
                if body[8:8 + length - 1].decode() == INTERFACE:
                    name, = struct.unpack_from("<I", body)
        if name is None:
            raise Failure(f"the compositor offers no {INTERFACE}")
        self.device = self._new_id()
        self._send(registry, REGISTRY_BIND, struct.pack("<I", name) + wire_string(INTERFACE)
                   + struct.pack("<II", VERSION, self.device))
        self._send(self.device, AUTHENTICATE, wire_string("rastex tests")
                   + wire_string("types the test's keys"))
        return self

    def __exit__(self, *exc):
        if self.sock is not None:
            self.sock.close()

    def key(self, combination):
        """Presses the keys of an xdotool-style combination ("alt+p") and lets them go."""
        try:
            codes = [EVDEV_KEYS[name] for name in combination.split("+")]
        except KeyError as e:
            raise Failure(f"no evdev code for the key {e} of {combination!r}")
        for code in codes:
            self._send(self.device, KEYBOARD_KEY, struct.pack("<II", code, PRESSED))
        for code in reversed(codes):
            self._send(self.device, KEYBOARD_KEY, struct.pack("<II", code, RELEASED))
        self.sync()

    def move(self, x, y):
        self._send(self.device, POINTER_MOTION_ABSOLUTE, fixed(x) + fixed(y))
        self.sync()

    def click(self, x, y):
        self.move(x, y)
        for state in (PRESSED, RELEASED):
            self._send(self.device, BUTTON, struct.pack("<II", BTN_LEFT, state))
        self.sync()

    def sync(self):
        """Returns once the compositor has read every request sent before."""
        for _ in self._events_until_sync():
            pass

    def _new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def _send(self, obj, opcode, body=b""):
        self.sock.sendall(struct.pack("<II", obj, (8 + len(body)) << 16 | opcode) + body)

    def _events_until_sync(self):
        callback = self._new_id()
        self._send(WL_DISPLAY, DISPLAY_SYNC, struct.pack("<I", callback))
        deadline = time.monotonic() + ANSWER_TIMEOUT_S
        while True:
            obj, opcode, body = self._next_event(deadline)
            if obj == callback:
                return
            if obj == WL_DISPLAY and opcode == DISPLAY_ERROR:
                raise Failure(f"the compositor refused a fake input request: {body!r}")
            yield obj, opcode, body

    def _next_event(self, deadline):
        while len(self.pending) < 8 or \
                len(self.pending) < struct.unpack_from("<I", self.pending, 4)[0] >> 16:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.sock], [], [], left)[0]:
                raise Failure(f"the compositor did not answer within {ANSWER_TIMEOUT_S} s")
            chunk = self.sock.recv(65536)
            if not chunk:
                raise Failure("the compositor closed the fake input connection")
            self.pending += chunk
        obj, word = struct.unpack_from("<II", self.pending)
        size = word >> 16
        body, self.pending = self.pending[8:size], self.pending[size:]
        return obj, word & 0xFFFF, body


def socket_path(env):
    return os.path.join(env["XDG_RUNTIME_DIR"], env["WAYLAND_DISPLAY"])
