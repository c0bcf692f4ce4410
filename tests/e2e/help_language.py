#!/usr/bin/env python3
"""The real program's --help in the language the locale variables ask for (no display needed).

Usage: help_language.py RASTEX
"""
import os
import subprocess
import sys

GERMAN = "Aufruf: rastex"
ENGLISH = "Usage: rastex"
# (variables, the first line's start)
CASES = [
    ({}, GERMAN),
    ({"LANG": "C"}, GERMAN),
    ({"LANG": "C.UTF-8", "LANGUAGE": "en"}, GERMAN),
    ({"LANG": "de_DE.UTF-8"}, GERMAN),
    ({"LANG": "en_US.UTF-8"}, ENGLISH),
    ({"LANG": "fr_FR.UTF-8"}, ENGLISH),
    ({"LANG": "de_DE.UTF-8", "LC_MESSAGES": "en_GB.UTF-8"}, ENGLISH),
    ({"LANG": "en_US.UTF-8", "LANGUAGE": "de:en"}, GERMAN),
    ({"LANG": "en_US.UTF-8", "LC_ALL": "de_AT.UTF-8"}, GERMAN),
]


def main():
    rastex = sys.argv[1]
    failed = 0
    for variables, want in CASES:
        env = {k: v for k, v in os.environ.items()
               if k not in ("LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "DISPLAY",
                            "WAYLAND_DISPLAY")}
        env.update(variables)
        for args in (["--help"], ["--help", "/lde"], ["--help", "/len"]):
            expected = want if len(args) == 1 else (GERMAN if args[1] == "/lde" else ENGLISH)
            run = subprocess.run([rastex] + args, env=env, capture_output=True, text=True,
                                 timeout=60)
            first = run.stdout.splitlines()[0] if run.stdout else ""
            ok = run.returncode == 0 and first.startswith(expected)
            failed += not ok
            print(("ok  " if ok else "FAIL"), variables, args, "->", repr(first), run.returncode)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
