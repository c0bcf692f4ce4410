#!/usr/bin/env python3
"""rastex started without what it needs: no display at all, a display that cannot be reached
(also under a name that would command the terminal), stdin or stdout closed, stdout a pipe
nobody reads. Each run must end by itself (one still going after TIMEOUT_S hangs) with its
documented exit code and a message that says what failed, never by a signal.

Python 3 standard library only. Exit code 0 pass, 1 fail.
"""

import argparse
import os
import signal
import subprocess
import sys

import xvfb

TIMEOUT_S = 60  # a run still going then hangs; no start takes this long
NO_GRAPHICS = "Grafikkarte wird nicht unterstützt"


def run(exe, args, env_changes, close=(), pipe_closed=False):
    env = dict(os.environ)
    for name, value in env_changes.items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value

    def close_fds():
        for fd in close:
            os.close(fd)

    read_end = write_end = None
    stdout = subprocess.PIPE
    if pipe_closed:
        read_end, write_end = os.pipe()
        os.close(read_end)
        stdout = write_end
    proc = subprocess.Popen([exe] + args, stdin=subprocess.DEVNULL if 0 not in close else None,
                            stdout=stdout, stderr=subprocess.PIPE, env=env,
                            preexec_fn=close_fds if close else None)
    if write_end is not None:
        os.close(write_end)
    try:
        out, err = proc.communicate(timeout=TIMEOUT_S)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        return None, "", ""
    decode = lambda b: (b or b"").decode(errors="replace")  # noqa: E731
    return proc.returncode, decode(out), decode(err)


# Stands for a display name no X server answers on, made for the run (xvfb.unreachable_display).
UNREACHABLE = object()
NO_DISPLAY = {"DISPLAY": None, "WAYLAND_DISPLAY": None}

# name, switches, environment, fds closed in the child, stdout a broken pipe,
# expected exit code, stream the message must be on, words it must contain
CASES = [
    ("no display", ["/v256", "/nologo"], NO_DISPLAY, (), False, 1, "stdout",
     [NO_GRAPHICS, "weder $DISPLAY noch $WAYLAND_DISPLAY"]),
    ("no display, the title screen asked for", ["/v256"], NO_DISPLAY, (), False, 1, "stdout",
     [NO_GRAPHICS]),
    ("no display, stdin closed: no colour question, the choice said", [], NO_DISPLAY, (0,),
     False, 1, "stderr", ["kein Terminal für die Frage: "]),
    ("no display, stdout closed: the message goes to stderr", ["/v256", "/nologo"], NO_DISPLAY,
     (1,), False, 1, "stderr", [NO_GRAPHICS]),
    ("no display, stdout a pipe nobody reads", ["/v256", "/nologo"], NO_DISPLAY, (), True, 1,
     "stderr", [NO_GRAPHICS]),
    ("unreachable X display", ["/v256", "/nologo"],
     {"DISPLAY": UNREACHABLE, "WAYLAND_DISPLAY": None}, (), False, 1, "stdout",
     [NO_GRAPHICS, "X-Anzeige", "nicht erreichbar: \""]),
    ("help with stdin and stdout closed", ["/h"], NO_DISPLAY, (0, 1), False, 1, None, []),
    ("display names with control characters are printed escaped", ["/v256", "/nologo"],
     # A host name no resolver knows: unreachable whatever the number.
     {"DISPLAY": "\x1b]0;owned\x07:0",
      "WAYLAND_DISPLAY": "\x1b[2Jgone"}, (), False, 1, "stdout",
     [NO_GRAPHICS, "\\x1b]0;owned\\x07:", "\\x1b[2Jgone"]),
]


def check(exe, case, unreachable):
    name, args, env, close, pipe_closed, code, stream, words = case
    env = {k: unreachable if v is UNREACHABLE else v for k, v in env.items()}
    got, out, err = run(exe, args, env, close, pipe_closed)
    if got is None:
        return f"still running after {TIMEOUT_S} s"
    if got < 0:
        return f"killed by {signal.Signals(-got).name}; stderr: {err!r}"
    if got != code:
        return f"exit code {got}, expected {code}; stdout {out!r}, stderr {err!r}"
    text = out if stream == "stdout" else err
    missing = [w for w in words if w not in text]
    if missing:
        return f"{stream} lacks {missing}: stdout {out!r}, stderr {err!r}"
    if "\x1b]" in out + err or "\x1b[2J" in out + err:
        return f"a name's escape sequence reached the terminal: stdout {out!r}, stderr {err!r}"
    if "Sanitizer" in err or "runtime error" in err:
        return f"sanitizer report: {err}"
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--rastex", required=True)
    args = parser.parse_args()
    failed = 0
    with xvfb.unreachable_display() as unreachable:
        for case in CASES:
            name = case[0]
            problem = check(args.rastex, case, unreachable)
            if problem is None:
                print("PASS " + name)
            else:
                print(f"FAIL {name}: {problem}")
                failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
