#!/usr/bin/env python3
"""rastex performance figures, each against its bound, measured side by side in one run.

  bench/report.py [--build build] [--no-x] [--write bench/FIGURES.md]

Runs the Google Benchmark executables of the build (patterns_bench, pictures_bench) and, on a
virtual X screen of its own (Xvfb 1280x1024x24), the real program: the pump image's period over
100 frame pairs, the present cost per frame that follows from it, idle CPU at the menu over 10 s
and the start-up time to the first menu frame. Prints a Markdown table; with --write, also puts
it into its own section of the figures file (see figures_file.py), under the day and the load.

Python 3 standard library only; Xvfb and xdotool for the window figures.
"""

import argparse
import ctypes
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from display import Display  # noqa: E402  (Xvfb and xdotool, from the end-to-end tests)
from outcome import Failure, Skip  # noqa: E402
from images import frame_origin  # noqa: E402
import xvfb  # noqa: E402
import figures_file  # noqa: E402

PUMP_PAIRS = 100
IDLE_SECONDS = 10
START_RUNS = 7
PANEL_GREY = (170, 170, 170)


# --------------------------------------------------------------------------------------------
# Google Benchmark figures.


def run_benchmark(exe, min_time, by_size=False):
    if not os.path.exists(exe):
        print(f"warning: {exe} is not built (configure with -DRASTEX_BUILD_BENCH=ON)",
              file=sys.stderr)
        return {}
    out = subprocess.run([exe, "--benchmark_format=json", f"--benchmark_min_time={min_time}"],
                         capture_output=True, text=True)
    if out.returncode != 0:
        print(f"warning: {exe} failed: {out.stderr[-500:]}", file=sys.stderr)
        return {}
    data = json.loads(out.stdout)
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    return {(b["name"] if by_size else b["name"].split("/")[0]): b["real_time"] * scale[b["time_unit"]]
            for b in data["benchmarks"]
            if b.get("run_type", "iteration") == "iteration" and "error_occurred" not in b}


# --------------------------------------------------------------------------------------------
# Window figures.


class Pixel:
    """Reads single pixels of the root window (1x1 XGetImage: a fraction of a millisecond)."""

    def __init__(self, display):
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XGetImage.restype = ctypes.c_void_p
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XDestroyImage.argtypes = [ctypes.c_void_p]
        self.x11 = x11
        self.dpy = x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open {display}")
        self.root = x11.XDefaultRootWindow(self.dpy)

    def rgb(self, x, y):
        image = self.x11.XGetImage(self.dpy, self.root, x, y, 1, 1, 0xFFFFFFFF, 2)
        # XImage: width, height, xoffset, format (4 ints), then the data pointer.
        data = ctypes.cast(image + 16, ctypes.POINTER(ctypes.c_void_p))[0]
        b, g, r = ctypes.string_at(data, 3)
        self.x11.XDestroyImage(image)
        return r, g, b


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def start_menu(rastex, xserver, pixel, timeout=10):
    """Starts rastex /v256 /nologo; (process, ms to the first menu frame)."""
    panel = frame_origin(xserver.size, 640, 480)
    at = (panel[0] + 450, panel[1] + 250)  # inside the grey panel, right of the buttons
    started = time.monotonic()
    proc = subprocess.Popen([rastex, "/v256", "/nologo"], env=xserver.env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    while time.monotonic() - started < timeout:
        if pixel.rgb(*at) == PANEL_GREY:
            return proc, (time.monotonic() - started) * 1000
        if proc.poll() is not None:
            break
    proc.kill()
    raise RuntimeError("rastex showed no menu")


def pump_edges(xserver, pixel, width, height, pairs):
    """Times (s) the pump's background turns white and black, from F8 to Enter."""
    ox, oy = frame_origin(xserver.size, width, height)
    at = (ox + 10, oy + 10)  # background in both frames: white, then black
    xserver.key("F8")
    rises, falls, last = [], [], None
    deadline = time.monotonic() + 5 + pairs * 0.2
    while len(rises) <= pairs and time.monotonic() < deadline:
        white = pixel.rgb(*at) == (255, 255, 255)
        now = time.monotonic()
        if last is not None and white != last:
            (rises if white else falls).append(now)
        last = white
    xserver.key("Return")
    return rises, falls


def pump_pairs(xserver, pixel, width, height, pairs):
    """Periods (ms) of bright+dark pairs, from the times the background turns white."""
    rises, _ = pump_edges(xserver, pixel, width, height, pairs)
    return [(b - a) * 1000 for a, b in zip(rises, rises[1:])]


def window_figures(rastex):
    figures = {}
    with Display("none", tempfile.mkdtemp(prefix="rastex-bench-")) as xserver:
        pixel = Pixel(xserver.display)
        starts = []
        for _ in range(START_RUNS):
            proc, ms = start_menu(rastex, xserver, pixel)
            starts.append(ms)
            xvfb.end_process(proc)
        figures["start"] = (statistics.median(starts), min(starts), max(starts))

        proc, _ = start_menu(rastex, xserver, pixel)
        time.sleep(1)  # let start-up work settle
        before = cpu_seconds(proc.pid)
        time.sleep(IDLE_SECONDS)
        figures["idle"] = (cpu_seconds(proc.pid) - before) / IDLE_SECONDS * 100

        for size, key in (((640, 480), None), ((1280, 1024), "F4")):
            if key:
                xserver.key(key)
                time.sleep(1.5)
            periods = pump_pairs(xserver, pixel, *size, PUMP_PAIRS)
            time.sleep(1)
            if len(periods) < PUMP_PAIRS // 2:
                raise RuntimeError(f"pump at {size}: only {len(periods)} pairs seen")
            figures[f"pump{size[0]}"] = periods
        xvfb.end_process(proc)
    return figures


def native_figures(rastex, size=(3840, 2160)):
    """Pump pair periods on an X screen of `size`, shown there as the display's own size (F12)."""
    with Display("none", tempfile.mkdtemp(prefix="rastex-bench-"), size) as xserver:
        pixel = Pixel(xserver.display)
        proc, _ = start_menu(rastex, xserver, pixel)
        xserver.key("F12")
        time.sleep(1.5)
        periods = pump_pairs(xserver, pixel, *size, PUMP_PAIRS)
        xvfb.end_process(proc)
    if len(periods) < PUMP_PAIRS // 2:
        raise RuntimeError(f"pump at {size}: only {len(periods)} pairs seen")
    return periods


def native_rows(native, native_pump):
    """Draws at 3840x2160 and 7680x4320 against memset of the same frame, the growth from one to
    the other, and the pump's period at 3840x2160 in a real window."""
    lines = []
    names = {"Grid": "grid", "TestCard": "test card", "TestCardWithText": "test card with text",
             "ColourField": "colour field", "PumpFramePair": "pump frame pair", "Moire": "moiré",
             "TextScreen": "text screen", "InfoPage": "information page"}
    # "warm" draws into a frame the cache may still hold, "cold" after the caches are evicted,
    # as after a present; only "cold" compares the sizes like for like.
    for cold, state in ((0, "warm"), (1, "cold")):
        for size, label in (("3840/2160", "3840×2160"), ("7680/4320", "7680×4320")):
            w, h = size.split("/")
            key = f"w:{w}/h:{h}/cold:{cold}"
            memset = native.get(f"BM_NativeMemsetFrame/{key}")
            for name, text in names.items():
                ms = native.get(f"BM_Native{name}/{key}")
                if ms is None or not memset:
                    continue
                if size == "3840/2160":
                    target = "≤ 8 ms " + ("✓" if ms <= 8 else "✗")
                else:
                    small = native.get(f"BM_Native{name}/w:3840/h:2160/cold:{cold}")
                    growth = ms / small if small else 0
                    target = (f"{growth:.1f}× the 3840×2160 draw, ≤ 4× " +
                              ("✓" if growth <= 4 else "✗"))
                lines.append(row(f"draw at {label}, {state}: {text}", f"{ms:.2f} ms",
                                 f"memset {memset:.2f} ms", f"{ms / memset:.1f}×", target))
    if native_pump:
        mean = statistics.mean(native_pump)
        lines.append(row(f"pump pair period at 3840×2160 (F12), {len(native_pump)} pairs",
                         f"{mean:.1f} ms (sd {statistics.pstdev(native_pump):.1f})", "100 ms",
                         f"{mean / 100:.3f}", "100 ± 5 ms " + ("✓" if abs(mean - 100) <= 5 else "✗")))
    return lines


# --------------------------------------------------------------------------------------------
# The report.


def row(figure, measured, bound, ratio, verdict):
    return f"| {figure} | {measured} | {bound} | {ratio} | {verdict} |"


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--no-x", action="store_true", help="skip the figures of the real window")
    parser.add_argument("--min-time", default="0.5", help="seconds per benchmark")
    parser.add_argument("--write", metavar="FILE", help="also into FILE's section of this tool")
    args = parser.parse_args()
    load = os.getloadavg()
    bench = os.path.join(args.build, "bench")
    rastex = os.path.join(args.build, "apps", "rastex")

    patterns = run_benchmark(os.path.join(bench, "patterns_bench"), args.min_time)
    pictures = run_benchmark(os.path.join(bench, "pictures_bench"), args.min_time)
    native = run_benchmark(os.path.join(bench, "native_bench"), args.min_time, by_size=True)
    window = {}
    native_pump = []
    if not args.no_x:
        try:
            window = window_figures(rastex)
            native_pump = native_figures(rastex)
        except (Skip, Failure, RuntimeError, OSError) as e:
            print(f"warning: no window figures: {e}", file=sys.stderr)

    lines = ["| Figure | Measured | Bound | Ratio | Target |", "|---|---|---|---|---|"]
    memset = patterns.get("BM_MemsetFrame")
    names = {"BM_Grid": "grid (lines and circles)", "BM_CentralBlock": "test card central block",
             "BM_ColourField": "one colour field with circles", "BM_PumpFramePair": "pump frame pair",
             "BM_Moire": "moiré image"}
    for name, label in names.items():
        if name in patterns and memset:
            ms = patterns[name]
            lines.append(row(f"draw at 1280×1024: {label}", f"{ms:.3f} ms",
                             f"memset {memset:.3f} ms", f"{ms / memset:.1f}×",
                             "≤ 10 ms " + ("✓" if ms <= 10 else "✗")))
    title = pictures.get("BM_ReadTitlePicture")
    magick = pictures.get("BM_ImageMagickDecodeTitle")
    magick_start = pictures.get("BM_ImageMagickStartOnly")
    if title and magick:
        decode_only = magick - (magick_start or 0)
        lines.append(row("title picture decode (640×480 PCX)", f"{title:.3f} ms",
                         f"ImageMagick {magick:.1f} ms ({decode_only:.1f} ms without its start)",
                         f"{title / decode_only:.2f}×" if decode_only > 0 else "–",
                         "faster than ImageMagick " + ("✓" if title < decode_only else "✗")))
    for size, label in ((640, "640×480"), (1280, "1280×1024")):
        periods = window.get(f"pump{size}")
        if not periods:
            continue
        mean = statistics.mean(periods)
        worst = max(abs(p - 100) for p in periods)
        lines.append(row(f"pump pair period at {label}, {len(periods)} pairs",
                         f"{mean:.1f} ms (sd {statistics.pstdev(periods):.1f}, worst ±{worst:.1f})",
                         "100 ms", f"{mean / 100:.3f}",
                         "100 ± 5 ms " + ("✓" if abs(mean - 100) <= 5 else "✗")))
        # The pump keeps its beat whatever the present takes, so its period says nothing of the
        # present: present_bench times that (bench/side_by_side.py reports it).
    lines += native_rows(native, native_pump)
    if "idle" in window:
        idle = window["idle"]
        # Three decimals, so that a figure just under the bound does not read as on it.
        lines.append(row(f"idle CPU at the menu over {IDLE_SECONDS} s", f"{idle:.3f} % of a core",
                         "1 %", f"{idle:.3f}", "< 1 % " + ("✓" if idle < 1 else "✗")))
    if "start" in window:
        median, low, high = window["start"]
        lines.append(row(f"start-up to first menu frame, /nologo (median of {START_RUNS})",
                         f"{median:.0f} ms ({low:.0f}–{high:.0f})", "300 ms",
                         f"{median / 300:.2f}", "< 300 ms " + ("✓" if median < 300 else "✗")))
    print(f"rastex performance, {time.strftime('%Y-%m-%d')}, {os.cpu_count()} CPUs; "
          "made by `bench/report.py`\n")
    print("\n".join(lines))
    if args.write:
        window_note = "" if window else " No figures of the real window in this run."
        figures_file.write_section(
            args.write, "bench/report.py",
            "## Drawing, the pump and start-up (`bench/report.py`)\n\n"
            f"{figures_file.machine_line(load)}{window_note}\n\n" + "\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
