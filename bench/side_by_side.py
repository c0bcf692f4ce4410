#!/usr/bin/env python3
"""rastex and, when given, a peer program side by side on one virtual X screen, interleaved.

  bench/side_by_side.py [--build build] [--rastex PATH] [--peer 'lcdtest'] [--peer-name NAME]
                        [--wm openbox]
                        [--runs 7] [--idle-seconds 20] [--pump-pairs 100] [--json FILE]
                        [--write bench/FIGURES.md]

One Xvfb (1280x1024x24, optionally with openbox) for everything. Start-up: the programs start in
turn, `--runs` times each; the first visible frame is the first time the screen's middle row
differs from the empty screen, and for rastex also the first menu frame (its panel grey; rastex
runs /v256 /nologo). Then, one program at a time, after two seconds of rest: resident memory and
threads, then CPU time and wake-ups (voluntary context switches of every thread) over
`--idle-seconds` of waiting; rastex at its menu and in a still pattern (the test card, F5).
Wake-ups show how often a waiting program runs at all; rastex waits up to half a second per wake-up.
rastex's pump image (F8) at 640x480 and 1280x1024: the pair and half periods from the times a
background pixel turns white and black. present_bench, when built, times one frame from the SDL
host to the X server's answer; frame_pacing, when built, times every frame the host is handed in
the star field's flight and the pump, and what presenting each costs. Prints a Markdown table
with the peer's figures and the ratios when a peer ran; the peer is never measured when it is
not installed. With --write, the table also goes into this tool's section of the figures file
for the window manager used (see figures_file.py), under the day and the load.

With --wayland, rastex runs on weston instead (its X11 backend as a window covering the Xvfb
screen, output 1280x1024 at --scale; see startup_time.py), through the Wayland host; the SDL
host's present_bench and frame_pacing are left out there.

Python 3 standard library only; Xvfb and xdotool (and openbox with --wm openbox; weston with
--wayland).
"""

import argparse
import json
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "bench"))
from display import Display  # noqa: E402  (Xvfb, openbox and xdotool)
import xvfb  # noqa: E402
import figures_file  # noqa: E402
import report  # noqa: E402  (single pixels of the root window, Google Benchmark runs)
from startup_time import Screen, WestonOnXvfb  # noqa: E402  (the root window's middle row)

PANEL_GREY = b"\xaa\xaa\xaa"
REST_S = 2.0
START_TIMEOUT_S = 10.0


def proc_tasks(pid):
    return [os.path.join(f"/proc/{pid}/task", t) for t in os.listdir(f"/proc/{pid}/task")]


def status_field(path, name):
    with open(os.path.join(path, "status")) as f:
        for line in f:
            if line.startswith(name + ":"):
                return int(line.split()[1])
    return 0


def cpu_ns(pid):
    """CPU time of every thread in nanoseconds (schedstat: far finer than clock ticks)."""
    total = 0
    for task in proc_tasks(pid):
        try:
            with open(os.path.join(task, "schedstat")) as f:
                total += int(f.read().split()[0])
        except OSError:
            pass  # a thread that ended meanwhile
    return total


def wakeups(pid):
    total = 0
    for task in proc_tasks(pid):
        try:
            total += status_field(task, "voluntary_ctxt_switches")
        except OSError:
            pass
    return total


class Program:
    def __init__(self, name, argv, menu_grey):
        self.name = name
        self.argv = argv
        self.menu_grey = menu_grey  # rastex: ready once its panel shows

    def start(self, xserver, screen, empty_row):
        """(process, ms to the first visible frame, ms to the menu or None)."""
        started = time.monotonic()
        proc = subprocess.Popen(self.argv, env=xserver.env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        first = menu = None
        while time.monotonic() - started < START_TIMEOUT_S and proc.poll() is None:
            row = screen.middle_row()
            now = (time.monotonic() - started) * 1000
            if first is None and row != empty_row:
                first = now
            if first is not None and (not self.menu_grey or PANEL_GREY in row):
                menu = now if self.menu_grey else None
                return proc, first, menu
        xvfb.end_process(proc)
        raise RuntimeError(f"{self.name} showed nothing within {START_TIMEOUT_S:.0f} s")


def await_empty(screen, empty_row):
    deadline = time.monotonic() + 5
    while screen.middle_row() != empty_row and time.monotonic() < deadline:
        time.sleep(0.02)


def start_figures(programs, xserver, screen, empty_row, runs):
    firsts = {p.name: [] for p in programs}
    menus = []
    for _ in range(runs):
        for program in programs:  # interleaved: one run of each in turn
            proc, first, menu = program.start(xserver, screen, empty_row)
            firsts[program.name].append(first)
            if menu is not None:
                menus.append(menu)
            xvfb.end_process(proc)
            await_empty(screen, empty_row)
    return firsts, menus


def idle(pid, seconds):
    """(% of one core, wake-ups per second) over `seconds` of waiting."""
    cpu0, wake0, t0 = cpu_ns(pid), wakeups(pid), time.monotonic()
    time.sleep(seconds)
    cpu1, wake1, t1 = cpu_ns(pid), wakeups(pid), time.monotonic()
    return (cpu1 - cpu0) / 1e9 / (t1 - t0) * 100, (wake1 - wake0) / (t1 - t0)


def rest_figures(program, xserver, screen, empty_row, seconds, then=None):
    """Memory, threads and idle of one program at rest; `then(proc)` runs before it ends."""
    proc, _, _ = program.start(xserver, screen, empty_row)
    try:
        time.sleep(REST_S)
        figures = {"rss_mb": status_field(f"/proc/{proc.pid}", "VmRSS") / 1024,
                   "threads": status_field(f"/proc/{proc.pid}", "Threads")}
        figures["idle_cpu"], figures["wakeups"] = idle(proc.pid, seconds)
        if then:
            figures.update(then(proc))
        return figures
    finally:
        xvfb.end_process(proc)
        await_empty(screen, empty_row)


def pump_stats(rises, falls):
    pairs = [(b - a) * 1000 for a, b in zip(rises, rises[1:])]
    halves = []
    for a in rises:
        after = [f for f in falls if f > a]
        if after:
            halves.append((after[0] - a) * 1000)
    if len(pairs) < 10:
        raise RuntimeError(f"pump: only {len(pairs)} pairs seen")
    return {"pairs": len(pairs), "mean": statistics.mean(pairs), "sd": statistics.pstdev(pairs),
            "worst_pair": max(abs(p - 100) for p in pairs),
            "worst_half": max(abs(h - 50) for h in halves)}


def rastex_patterns(xserver, pixel, seconds, pump_pairs):
    def then(proc):
        figures = {}
        xserver.key("F5")  # the test card waits for a key
        time.sleep(REST_S)
        figures["pattern_cpu"], figures["pattern_wakeups"] = idle(proc.pid, seconds)
        xserver.key("Return")
        time.sleep(1)
        for size, key in (((640, 480), None), ((1280, 1024), "F4")):
            if key:
                xserver.key(key)
                time.sleep(1.5)
            edges = report.pump_edges(xserver, pixel, *size, pump_pairs)
            figures[f"pump{size[0]}"] = pump_stats(*edges)
            time.sleep(1)
        return figures
    return then


def run_built(build, name, args, env):
    """Runs bench/`name` of the build; None when it is not built. A failure is noted, and its
    output still returned: a tool may have measured some of its figures."""
    exe = os.path.join(build, "bench", name)
    if not os.path.exists(exe):
        print(f"note: {exe} is not built; no figures from it", file=sys.stderr)
        return None
    out = subprocess.run([exe] + args, env=env, capture_output=True, text=True)
    if out.returncode != 0:
        print(f"note: {name} failed: {out.stdout[-300:]}{out.stderr[-300:]}", file=sys.stderr)
    return out


def present_figures(build, xserver, extra_env=None):
    """Milliseconds per present by frame size, from present_bench; {} when it did not run."""
    out = run_built(build, "present_bench", ["--benchmark_format=json", "--benchmark_min_time=1"],
                    dict(xserver.env, **(extra_env or {})))
    if out is None or out.returncode != 0:
        return {}
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    figures = {}
    for b in json.loads(out.stdout)["benchmarks"]:
        if b.get("run_type", "iteration") == "iteration" and "error_occurred" not in b:
            w, h = b["name"].split("/")[1:3]
            figures[f"{w}×{h}"] = b["real_time"] * scale[b["time_unit"]]
    return figures


def pacing_figures(build, xserver):
    """frame_pacing's lines (what: figures), {} when it is not built."""
    out = run_built(build, "frame_pacing", [], xserver.env)
    if out is None:
        return {}
    return dict(line.split(": ", 1) for line in out.stdout.splitlines() if ": " in line)


def fmt(v, unit, digits=1):
    return "–" if v is None else f"{v:.{digits}f}{unit}"


def table(results, peer_name):
    r, p = results["rastex"], results.get(peer_name) if peer_name else None
    head = "| Figure | rastex |" + (f" {peer_name} | rastex ÷ {peer_name} |" if p else "")
    lines = [head, "|---|---|" + ("---|---|" if p else "")]

    def add(label, rv, pv, unit, digits=1):
        cells = f"| {label} | {fmt(rv, unit, digits)} |"
        if p:
            ratio = f"{rv / pv:.2f}" if rv is not None and pv else "–"
            cells += f" {fmt(pv, unit, digits)} | {ratio} |"
        lines.append(cells)

    med = lambda xs: statistics.median(xs) if xs else None  # noqa: E731
    # A Wayland window shows nothing before its first frame, and the compositor's own animations
    # move the row watched: there the menu's frame is the first that counts.
    if not results.get("wayland"):
        add(f"first visible frame, median of {len(r['first'])}", med(r["first"]),
            med(p["first"]) if p else None, " ms", 0)
    lines.append(f"| first menu frame (/nologo), median of {len(r['menu'])} | "
                 f"{fmt(med(r['menu']), ' ms', 0)} |" + (" – | – |" if p else ""))
    add("resident memory at rest", r["rss_mb"], p["rss_mb"] if p else None, " MB")
    add("threads", r["threads"], p["threads"] if p else None, "", 0)
    add(f"idle CPU over {results['idle_seconds']} s (rastex at its menu)", r["idle_cpu"],
        p["idle_cpu"] if p else None, " %", 3)
    add("wake-ups per second while idle", r["wakeups"], p["wakeups"] if p else None, "")
    lines.append(f"| idle CPU / wake-ups per second in a still pattern | "
                 f"{r['pattern_cpu']:.3f} % / {r['pattern_wakeups']:.1f} |" +
                 (" – | – |" if p else ""))
    for size in (640, 1280):
        s = r.get(f"pump{size}")
        if s:
            label = "640×480" if size == 640 else "1280×1024"
            lines.append(f"| pump pair period at {label}, {s['pairs']} pairs | {s['mean']:.2f} ms "
                         f"(sd {s['sd']:.2f}, worst pair ±{s['worst_pair']:.1f}, worst half "
                         f"±{s['worst_half']:.1f}) |" + (" – | – |" if p else ""))
    for what, figures in results.get("pacing", {}).items():
        lines.append(f"| frames presented by the host, {what} | {figures} |" +
                     (" – | – |" if p else ""))
    for size, ms in sorted(results.get("present", {}).items(), key=lambda i: len(i[0])):
        lines.append(f"| present one frame to the X server, {size} | {ms:.2f} ms |" +
                     (" – | – |" if p else ""))
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--rastex", help="the rastex to measure (default: the build's)")
    parser.add_argument("--peer", help="a peer's command line, e.g. 'lcdtest'")
    parser.add_argument("--peer-name", help="the peer's column (default: its program's name); "
                        "an older rastex given as the peer needs one, e.g. 'before'")
    parser.add_argument("--wm", choices=["none", "openbox"], default="openbox")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--idle-seconds", type=float, default=20)
    parser.add_argument("--pump-pairs", type=int, default=100)
    parser.add_argument("--json", help="also write the figures here")
    parser.add_argument("--write", metavar="FILE", help="also into FILE's section of this tool")
    parser.add_argument("--present-env", action="append", default=[], metavar="NAME=VALUE",
                        help="environment for present_bench (SDL_RENDER_DRIVER=opengl: the GL path)")
    parser.add_argument("--wayland", action="store_true", help="on weston, as said above")
    parser.add_argument("--scale", type=int, default=1, help="--wayland: the output's scale")
    args = parser.parse_args()
    load = os.getloadavg()
    rastex = args.rastex or os.path.join(args.build, "apps", "rastex")
    programs = [Program("rastex", [rastex, "/v256", "/nologo"], menu_grey=True)]
    peer_name = None
    if args.peer:
        argv = shlex.split(args.peer)
        if shutil.which(argv[0]) is None:
            print(f"note: {argv[0]} is not installed; rastex alone", file=sys.stderr)
        else:
            peer_name = args.peer_name or os.path.basename(argv[0])
            if peer_name == "rastex":
                parser.error("a rastex given as the peer needs a --peer-name of its own")
            programs.append(Program(peer_name, argv, menu_grey=False))

    results = {"idle_seconds": args.idle_seconds, "wm": args.wm, "wayland": args.wayland}
    where = (f"weston at scale {args.scale} on Xvfb" if args.wayland
             else f"Xvfb 1280×1024, window manager {args.wm}")
    work_dir = tempfile.mkdtemp(prefix="rastex-side-")
    display = WestonOnXvfb(args.scale, work_dir) if args.wayland else Display(args.wm, work_dir)
    with display as xserver:
        screen = Screen(xserver.display)
        pixel = report.Pixel(xserver.display)
        time.sleep(0.5)
        empty_row = screen.middle_row()
        firsts, menus = start_figures(programs, xserver, screen, empty_row, args.runs)
        for program in programs:
            then = None
            if program.name == "rastex":
                then = rastex_patterns(xserver, pixel, args.idle_seconds, args.pump_pairs)
            results[program.name] = rest_figures(program, xserver, screen, empty_row,
                                                 args.idle_seconds, then)
            results[program.name]["first"] = firsts[program.name]
        results["rastex"]["menu"] = menus
        if not args.wayland:
            results["pacing"] = pacing_figures(args.build, xserver)
            results["present"] = present_figures(
                args.build, xserver, dict(e.split("=", 1) for e in args.present_env))

    print(f"rastex side by side, {time.strftime('%Y-%m-%d')}, {os.cpu_count()} CPUs, {where}; "
          f"made by `bench/side_by_side.py`\n")
    print(table(results, peer_name))
    if args.write:
        if args.wayland:
            key = f"bench/side_by_side.py --wayland --scale {args.scale}"
            heading = f"## The Wayland window, {where} (`{key}`)"
            screen_line = "weston's output 1280×1024."
        else:
            key = f"bench/side_by_side.py --wm {args.wm}"
            heading = f"## The real window, window manager {args.wm} (`bench/side_by_side.py`)"
            screen_line = "Xvfb 1280×1024."
        figures_file.write_section(
            args.write, key,
            f"{heading}\n\n{figures_file.machine_line(load)} {screen_line}\n\n" +
            table(results, peer_name))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
