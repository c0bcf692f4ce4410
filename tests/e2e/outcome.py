"""How an end-to-end case ends: passed, failed (with what differed) or skipped, and the exit code
ctest reads from it (0 pass, 1 fail, 77 skip)."""

import shutil
import sys
import time

SKIP = 77


class Failure(Exception):
    pass


class Skip(Exception):
    pass


def missing_tool(tools):
    """Reports the first of `tools` that is not installed; True when one is missing."""
    for tool in tools:
        if shutil.which(tool) is None:
            print(f"FAIL: {tool} is not installed", file=sys.stderr)
            return True
    return False


def run_case(body, work_dir, what):
    """Runs `body()`, which returns the texts of what failed, and prints the verdict; returns the
    exit code."""
    started = time.monotonic()
    try:
        failures = body()
    except Skip as e:
        print(f"SKIP: {e}")
        return SKIP
    except Failure as e:
        print(f"FAIL: {e}\n(work files in {work_dir})")
        return 1
    took = time.monotonic() - started
    if failures:
        print(f"FAIL: {len(failures)} screens differ (work files in {work_dir}), {took:.1f} s")
        return 1
    print(f"PASS {what} in {took:.1f} s")
    return 0
