"""bench/FIGURES.md, in which each measuring tool keeps a section of its own: a run with
`--write FILE` replaces that tool's section and leaves every other line of the file as it was,
so figures measured at other times stay, each under its own date."""

import os
import time

HEADER = """# Figures

What rastex costs: drawing, presenting, start-up and rest. Each section below is written by the
command it names, with the day it was measured and the machine's load at the time; run that
command with `--write bench/FIGURES.md` to measure it again. Sections not measured again keep
their own date.
"""


def begin_marker(name):
    return f"<!-- {name}: begin -->"


def end_marker(name):
    return f"<!-- {name}: end -->"


def machine_line(load=None):
    """The day, the number of CPUs and the load average (1, 5 and 15 minutes) at `load`, the
    time the measurement began: figures taken on a busy machine say so."""
    one, five, fifteen = load if load is not None else os.getloadavg()
    return (f"Measured {time.strftime('%Y-%m-%d')} on {os.cpu_count()} CPUs, load average "
            f"{one:.1f} / {five:.1f} / {fifteen:.1f} when it began.")


def updated(text, name, body):
    """`text` with the section `name` holding `body`: in place where it stands, else at the end."""
    begin, end = begin_marker(name), end_marker(name)
    block = f"{begin}\n{body.strip()}\n{end}"
    start = text.find(begin)
    stop = text.find(end, start) if start >= 0 else -1
    if start < 0 or stop < 0:
        return text.rstrip("\n") + "\n\n" + block + "\n"
    return text[:start] + block + text[stop + len(end):]


def write_section(path, name, body):
    """Replaces section `name` of the figures file at `path` (made with its header when missing)
    with `body`; the file is replaced whole, so a failed write leaves the old one."""
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except FileNotFoundError:
        text = HEADER
    new = path + ".new"
    with open(new, "w", encoding="utf-8") as f:
        f.write(updated(text, name, body))
    os.replace(new, path)
