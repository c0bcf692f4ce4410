"""The end-to-end cases: each drives the real program in its X server and returns the texts of
what differed from rastex-shot (an empty list when all matched)."""

import os
import signal

from driver import MATCH_TIMEOUT_AFTER_FAILURE_S, Driver, stills
from images import Image, differences, frame_origin, has_black, read_png, text_bands, write_png
from outcome import Failure
from shot import Shot


WALK_RESOLUTIONS = ("F1", "F2", "F3", "F4")


def walk_steps(resolutions=WALK_RESOLUTIONS):
    """Every menu command at every resolution, as (kind, step) pairs; the title comes first."""
    steps = [("still", "Enter")]
    per_resolution = [
        ("still", "F5"), ("still", "Enter"),
        ("still", "AltT"), ("still", "F5"), ("still", "Enter"),
        ("still", "AltP"), ("still", "F5"), ("still", "Enter"),
        ("still", "F10"), ("still", "Enter"),
        ("still", "AltT"), ("still", "F5"), ("still", "Enter"),
        ("still", "AltP"), ("still", "F10"), ("still", "Enter"),
        ("still", "F6"), ("still", "Enter"),
        ("still", "F7"), ("still", "Enter"), ("still", "Enter"), ("still", "Enter"),
        ("still", "Enter"),
        ("pump", "F8"), ("still", "Enter"),
        ("still", "F9"), ("still", "Enter"),
        ("still", "F11"), ("still", "Right"), ("still", "F5"), ("still", "x"),
        ("still", "Right"), ("still", "Left"), ("still", "Left"), ("still", "Left"),
        ("still", "F11"), ("still", "Right"), ("still", "Right"), ("still", "Right"),
        ("still", "X"), ("still", "AltT"),  # the toggle must be off after the next switch
    ]
    for resolution in resolutions:
        steps.append(("still", resolution))
        steps += per_resolution
        steps.append(("still", resolution))  # asking for the mode in force does nothing
    return steps


def case_walk(args, xserver, shot):
    """Every menu command at each resolution; --part N only at the Nth, and then the switch to
    the next one (parts run side by side)."""
    switches = ["/v256"]
    if args.part:
        n = len(WALK_RESOLUTIONS)
        steps = walk_steps((WALK_RESOLUTIONS[args.part - 1],))
        steps.append(("still", WALK_RESOLUTIONS[args.part % n]))
    else:
        steps = walk_steps()
    shot.prefetch(switches, [step for _, step in steps])
    return Driver(args, xserver, shot, switches, f"walk-{args.wm}").check_run("title screen", steps)


def case_clicks(args, xserver, shot):
    switches = ["/v256", "/nologo"]
    # Buttons by click; a click anywhere ends a pattern; the info arrows are buttons too.
    steps = ("button:F5", "click:20,20", "button:AltT", "button:F6", "click:600,400",
             "button:F2", "button:F9", "click:10,590", "button:F11", "button:->", "button:->",
             "button:<-", "button:<-", "button:<-", "button:AltP", "button:F7", "click:5,5",
             "click:5,5", "click:5,5", "click:5,5", "button:F1", "button:F1")
    drv = Driver(args, xserver, shot, switches, f"clicks-{args.wm}")
    return drv.check_run("menu", stills(steps), last="button:X")


def case_titles(args, xserver, shot):
    """The title screen at each start resolution, and "x" on it ends the program with 0; so does
    an "x" typed as Alt and 1, 2, 0 on the keypad at the menu."""
    failures = []
    drv = Driver(args, xserver, shot, ["/v256", "/nologo"], "alt-keypad-x")
    failures += drv.check_run("menu", stills(["X"]), last="Alt+KP:120")  # upper case: nothing
    for switches in (["/v256"], ["/v256", "/r800"], ["/v256", "/r1024"]):
        drv = Driver(args, xserver, shot, switches, "title" + "".join(switches))
        failures += drv.check_run(f"title screen {' '.join(switches)}", [])
    return failures


def case_v16(args, xserver, shot):
    """16-colour operation (/v16: another driver, another palette) through a few commands, the
    information pages left by leafing and by Esc, the key list, and every resolution switch."""
    steps = ("F5", "Enter", "AltP", "F5", "Enter", "F6", "Enter", "F7", "Enter", "Enter",
             "Enter", "Enter", "F9", "Enter", "F10", "Enter", "F11", "Right", "Right", "Right",
             "F11", "Escape", "F11", "Right", "Escape", "F11", "Right", "Right", "Escape", "?",
             "Escape", "F2", "F3", "F4", "F5", "Enter", "F1")
    drv = Driver(args, xserver, shot, ["/v16", "/nologo"], "v16")
    return drv.check_run("menu in 16 colours", stills(steps))


def case_panels(args, xserver, shot):
    """The second panel and every one of its patterns in the real window, read back in 24-bit
    colour: the 8-bit DAC's values must arrive exactly as rastex-shot writes them."""
    switches = ["/v256", "/nologo"]
    steps = (["AltW", "F1"] + ["Enter"] * 9            # the nine pure colours, back at the panel
             + ["F2"] + ["Enter"] * 4                   # grey, red, green, blue pages
             + ["F3", "Enter", "F4", "Enter"]           # near black and white, gamma
             + ["F5", "Right", "Right", "Left", "Enter"]  # clock and phase at pitch 1, 2, 3, 2
             + ["F6", "Enter", "Escape"])               # safe area, back to the menu
    shot.prefetch(switches, steps)
    return Driver(args, xserver, shot, switches, "panels").check_run("menu", stills(steps))


def mask_last_text_line(actual, expected, width, height):
    """`actual` with the rows of `expected`'s last line of text taken from `expected`, when that
    line holds ink in `actual` too; else `actual` unchanged. The frame is `width` x `height`,
    centred on the screen."""
    ox, oy = frame_origin((actual.width, actual.height), width, height)
    bands = text_bands(expected, ox + 20, ox + width - 20, oy + 8, oy + height - 8)
    if len(bands) < 2:
        return actual
    top, bottom = bands[-1][0] - 2, bands[-1][1] + 2
    if not any(has_black(actual, ox + 20, ox + width - 20, y) for y in range(top, bottom + 1)):
        return actual
    return actual.with_rows_of(expected, top, bottom)


def case_monitor(args, xserver, shot):
    """The monitor page in the real window. The virtual screen has no EDID: the page must say so
    exactly as the headless run does, without an error; only its last line, the desktop's mode,
    may differ (the real display's refresh rate), and it must say something. A key goes back."""
    switches = ["/v256", "/nologo"]
    drv = Driver(args, xserver, shot, switches, "monitor")
    try:
        drv.expect_screen("menu")
        drv.send("AltM")
        run, image = shot.image(drv.keys(), switches)
        if run.end != "waiting" or image is None:
            raise Failure(f"monitor page: rastex-shot ended with '{run.end}'")
        noted = []

        def all_but_mode_line(screen, expected):
            masked = mask_last_text_line(screen, expected, image.width, image.height)
            if masked == expected and screen != expected and not noted:
                noted.append(True)
                print("NOTE monitor page: the desktop's mode line differs from the headless run; "
                      "compared all but that line", flush=True)
            return masked

        drv.expect_screen("monitor page", mask=all_but_mode_line)
        drv.step("Space")
        drv.finish("x", 0)
        if "rastex:" in drv.program.stderr():
            drv.failures.append(f"monitor page: an error on stderr: {drv.program.stderr().strip()}")
    finally:
        drv.program.stop()
    return drv.failures


def _menu_program(args, xserver, shot, name):
    drv = Driver(args, xserver, shot, ["/v256", "/nologo"], name)
    drv.expect_screen("menu")
    if drv.failures:
        raise Failure("the menu differs from rastex-shot: " + drv.failures[0])
    return drv


def case_pointer(args, xserver, shot):
    """The pointer is an arrow over the program's window, and a resolution change, which gives
    the program a new window, leaves it where the user put it. Each screen is awaited as in the
    other cases."""
    drv = Driver(args, xserver, shot, ["/v256", "/nologo"], "pointer")
    failures = []
    try:
        drv.expect_screen("menu")
        xserver.move(700, 600)
        for key in ("", "F3", "F1", "F2", "F4", "F1"):
            if key:
                drv.step(key)
            x, y, arrow = xserver.pointer_look()
            where = f"after {key}" if key else "at the start"
            if (x, y) != (700, 600):
                failures.append(f"{where} the pointer is at {x},{y}, not at 700,600")
            if not arrow:
                failures.append(f"{where} the pointer is not an arrow")
        drv.finish("x", 0)
    finally:
        drv.program.stop()
    for text in failures:
        print("FAIL " + text, flush=True)
    return drv.failures + failures


def case_close(args, xserver, shot):
    """The close button (WM_DELETE_WINDOW; with openbox also its Alt+F4) ends with 0, at the menu
    and in the middle of a pattern; so should a window destroyed from outside."""
    ways = ["wm-delete-menu", "wm-delete-pattern", "xdotool-windowclose"]
    if args.wm == "openbox":
        ways.append("openbox-alt-f4")
    for way in ways:
        drv = _menu_program(args, xserver, shot, f"close-{way}")
        try:
            if way == "wm-delete-pattern":
                drv.step("F6")
            window = xserver.protocol_window(drv.program.proc.pid)
            if way == "openbox-alt-f4":
                xserver.run("xdotool", "key", "alt+F4")
            elif way == "xdotool-windowclose":
                xserver.run("xdotool", "windowclose", str(window))
            else:
                xserver.send_wm_delete(window)
            print(f"{way} sent", flush=True)
            drv.program.expect_end(0, way)
        finally:
            drv.program.stop()
    return []


def case_sigterm(args, xserver, shot):
    """SIGTERM and SIGINT end the run in order with exit code 0."""
    for sig in (signal.SIGTERM, signal.SIGINT):
        drv = _menu_program(args, xserver, shot, f"signal-{sig.name}")
        try:
            drv.program.proc.send_signal(sig)
            drv.program.expect_end(0, sig.name)
        finally:
            drv.program.stop()
    return []


def case_comparer(args, xserver, shot):
    """The comparison really compares: one wrong pixel or one wrong channel step fails it."""
    drv = _menu_program(args, xserver, shot, "comparer")
    try:
        screen = xserver.screenshot()
        expected = drv.last_expected
        if screen != expected:
            raise Failure("the menu on screen does not match rastex-shot to start with")
        ox, oy = frame_origin(xserver.size, *drv.frame_size)
        w, h = drv.frame_size
        screen_w, screen_h = xserver.size
        probes = [(ox, oy), (ox + w - 1, oy + h - 1), (ox + w // 2, oy + h // 3), (0, 0),
                  (screen_w - 1, screen_h - 1)]
        for x, y in probes:
            r, g, b = expected.pixel(x, y)
            for wrong in ((r ^ 1, g, b), (r, g, b ^ 0x80)):
                altered = expected.with_pixel(x, y, wrong)
                if screen == altered:
                    raise Failure(f"a wrong pixel at ({x},{y}) compares equal")
                count, box, samples = differences(screen, altered)
                if count != 1 or box != (x, y, x, y) or samples[0][2] != (r, g, b):
                    raise Failure(f"a wrong pixel at ({x},{y}) reported as {count} at {box}")
        # A frame off by one pixel sideways must fail as well.
        shifted = Image(screen_w, screen_h, b"\0\0\0" + expected.rgb[:-3])
        if differences(screen, shifted, 0)[0] == 0:
            raise Failure("a frame shifted by one pixel compares equal")
        # And the PNG and XWD readers agree with each other through our own PNG writer.
        path = os.path.join(args.work_dir, "comparer-roundtrip.png")
        write_png(screen, path)
        if read_png(path) != screen:
            raise Failure("PNG round trip changes the screen")
    finally:
        drv.program.stop()
    check_catches_window_behind(args, xserver, shot)
    return []


def check_catches_window_behind(args, xserver, shot):
    """A window one step behind fails the comparison: the second colour-field click reaches
    rastex-shot's script but not the window, as when a click arrives while the program pauses."""
    drv = _menu_program(args, xserver, shot, "behind")
    try:
        drv.step("F7")
        drv.step("click:5,5")
        if drv.failures:
            raise Failure("the colour fields differ from rastex-shot: " + drv.failures[0])
        drv.script.append("click:5,5")  # lost on its way: the window stays on the red field
        drv.timeout = MATCH_TIMEOUT_AFTER_FAILURE_S
        drv.expect_screen("one step behind")
        if not drv.failures or "window differs" not in drv.failures[0]:
            raise Failure("a window one step behind passed as matching rastex-shot")
        print("PASS a window one step behind is reported: " + drv.failures[0].split("\n")[1],
              flush=True)
    finally:
        drv.program.stop()


def case_stdio(args, xserver, shot):
    """Started with stdin or stdout closed, the program still runs in its window: without a
    terminal it asks no colour question (256 colours), lost console lines do not stop it, and
    "x" ends it with 0."""
    failures = []
    no_terminal_dir = os.path.join(shot.work_dir, "no-terminal")
    os.makedirs(no_terminal_dir, exist_ok=True)
    no_terminal = Shot(shot.exe, no_terminal_dir, shot.options + ["--no-terminal"])
    for switches, closed, what in ((["/nologo"], (0,), "stdin closed"),
                                   (["/v256", "/nologo"], (1,), "stdout closed"),
                                   (["/v256"], (0, 1), "stdin and stdout closed")):
        drv = Driver(args, xserver, no_terminal if 0 in closed else shot, switches,
                     "stdio-" + what.replace(" ", "-"), closed)
        try:
            drv.expect_screen(what)
            drv.finish("x", 0)
        except Failure as e:
            drv.failures.append(f"{what}: {e}")
            print(f"FAIL {what}: {e}", flush=True)
        finally:
            drv.program.stop()
        failures += drv.failures
    return failures


CASES = {"panels": case_panels, "walk": case_walk, "stdio": case_stdio, "v16": case_v16,
         "clicks": case_clicks, "titles": case_titles, "close": case_close,
         "signal": case_sigterm, "comparer": case_comparer, "monitor": case_monitor,
         "pointer": case_pointer}
