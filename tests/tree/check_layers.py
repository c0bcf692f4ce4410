#!/usr/bin/env python3
"""Checks that every include in src/, apps/ and tools/ runs down the layers, never up or sideways.

  check_layers.py ROOT      checks the tree at ROOT; prints each offending include, exits 1 if any
  check_layers.py ROOT LAYERS
                            also checks the build's libraries as CMake wrote them in LAYERS (one
                            a line, "layer: its folders | the layers it uses"): every src/ module
                            in one library, each library using exactly the libraries that hold
                            what its modules may include
  check_layers.py --self-test
                            runs the checker on small made-up trees and exits 1 if it misjudges one

The layers, bottom to top: platform (its base of texts, frames, files and image files, the host seam, the
graphics library, the emulated PC, the hosts), frame (the
program's base), the screens (pictures, patterns, info; only patterns may use pictures), menu, and
the apps. SDL is included only in platform/sdl.
"""
import os
import re
import sys
import tempfile

# The platform's base: texts (platform/text), frames and the video card (platform/video), files
# read and written safely (platform/file), image files (platform/image) and the host seam (host.h
# at the top of platform/).
BASE = {"platform", "platform/text", "platform/video", "platform/file", "platform/image"}
# The platform library's parts. The hosts are leaves: the program never sees one.
PLATFORM = BASE | {"platform/graph", "platform/pc", "platform/edid"}
HOSTS = {"platform/headless", "platform/sdl", "platform/wayland"}
PROGRAM = {"frame", "pictures", "patterns", "info", "menu"}
DESKTOP_HOST = BASE | {"platform/edid", "platform/desktop"}

# For each module, the modules its files may include (its own files are always allowed).
ALLOWED = {
    "platform/text": set(),
    "platform/video": set(),
    "platform/file": {"platform/text"},
    "platform/image": {"platform/text", "platform/video", "platform/file"},
    "platform": {"platform/text", "platform/video"},
    "platform/graph": BASE,
    "platform/pc": BASE | {"platform/edid"},
    "platform/edid": BASE,
    "platform/headless": BASE | {"platform/edid"},
    # What the real-screen hosts share.
    "platform/desktop": BASE,
    "platform/sdl": DESKTOP_HOST,
    "platform/wayland": DESKTOP_HOST,
    "frame": PLATFORM,
    "pictures": PLATFORM | {"frame"},
    "patterns": PLATFORM | {"frame", "pictures"},
    "info": PLATFORM | {"frame"},
    "menu": PLATFORM | PROGRAM,
    "apps": PLATFORM | HOSTS | PROGRAM | {"platform/desktop"},
    "tools": PLATFORM,
}
SDL_MODULE = "platform/sdl"
SCANNED = ("src", "apps", "tools")
SOURCE_SUFFIXES = (".h", ".cpp")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def module_of_file(rel):
    """The module a file (path relative to the root) belongs to, or None outside the layers."""
    parts = rel.split("/")
    if parts[0] == "src":
        if len(parts) < 3:
            return None
        if parts[1] == "platform":
            return "platform" if len(parts) == 3 else "platform/" + parts[2]
        return parts[1]
    return parts[0]


def module_of_include(path):
    """The module a quoted include names (paths are relative to src/), or None if it names none."""
    parts = path.split("/")
    if len(parts) < 2:
        return None
    if parts[0] == "platform":
        return "platform" if len(parts) == 2 else "platform/" + parts[1]
    return parts[0] if parts[0] in PROGRAM else None


def check_file(root, rel):
    problems = []
    module = module_of_file(rel)
    if module not in ALLOWED:
        return [f"{rel}: in no layer (src/ has platform, {', '.join(sorted(PROGRAM))})"]
    here = os.path.dirname(os.path.join(root, rel))
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            bracket, path = m.groups()
            where = f"{rel}:{number}"
            if os.path.basename(path).startswith("SDL") and module != SDL_MODULE:
                problems.append(f"{where}: {module} includes SDL ({path}); only {SDL_MODULE} may")
                continue
            if bracket == "<":
                continue
            target = module_of_include(path)
            if target is None:
                if not os.path.exists(os.path.join(here, path)):
                    problems.append(f"{where}: {module} includes {path}, which names no module")
                continue
            if target != module and target not in ALLOWED[module]:
                problems.append(f"{where}: {module} includes {path} from {target}, "
                                f"which is not below it")
    return problems


def check_tree(root):
    problems = []
    for top in SCANNED:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    rel = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
                    problems.extend(check_file(root, rel))
    return problems


def read_layers(text):
    """{layer: (folders, layers it uses)} from CMake's list."""
    layers = {}
    for line in text.splitlines():
        if line.strip():
            name, rest = line.split(":", 1)
            folders, uses = rest.split("|", 1)
            layers[name.strip()] = (set(folders.split()), set(uses.split()))
    return layers


def source_modules(root):
    """The modules that have files under src/."""
    modules = set()
    for dirpath, _, filenames in os.walk(os.path.join(root, "src")):
        for name in filenames:
            if name.endswith(SOURCE_SUFFIXES):
                rel = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
                modules.add(module_of_file(rel))
    return modules


def check_layers(layers, modules):
    """Problems of the libraries: a module in none or two, a library using one it may not, or
    missing one that holds what its modules may include."""
    problems = []
    holder = {}
    for name, (folders, _) in sorted(layers.items()):
        for folder in sorted(folders):
            if folder not in ALLOWED:
                problems.append(f"layer {name}: {folder} is no module of the layers")
            elif folder in holder:
                problems.append(f"layer {name}: {folder} is in layer {holder[folder]} already")
            else:
                holder[folder] = name
    for module in sorted(modules - holder.keys()):
        problems.append(f"layer of {module}: none holds it")

    def reached(name, seen):
        for used in layers.get(name, (set(), set()))[1]:
            if used not in seen:
                seen.add(used)
                reached(used, seen)
        return seen

    for name, (folders, uses) in sorted(layers.items()):
        allowed = set().union(*(ALLOWED.get(f, set()) for f in folders)) - folders
        for used in sorted(uses):
            if used not in layers:
                problems.append(f"layer {name}: uses {used}, which is no layer")
                continue
            beyond = layers[used][0] - allowed
            if beyond:
                problems.append(f"layer {name}: uses {used}, whose {', '.join(sorted(beyond))} "
                                f"it may not include")
        below = set().union(*(layers[u][0] for u in reached(name, set()) if u in layers))
        for module in sorted(allowed - below):
            if module in holder:
                problems.append(f"layer {name}: may include {module} but does not use "
                                f"layer {holder[module]}")
    return problems


# Made-up trees: files and their lines, and the problems the checker must report (by file:line).
SELF_TESTS = [
    ("includes that run down pass", {
        "src/platform/host.h": "",
        "src/platform/pc/pc.h": '#include "platform/host.h"',
        "src/platform/sdl/sdl_host.cpp": '#include <SDL.h>\n#include "platform/host.h"',
        "src/platform/edid/edid.h": '#include "platform/host.h"',
        "src/frame/program.h": '#include "platform/pc/pc.h"\n#include "platform/edid/edid.h"',
        "src/pictures/palette.h": '#include "frame/program.h"',
        "src/patterns/grid.cpp": '#include "pictures/palette.h"\n#include <vector>',
        "src/info/pages.cpp": '#include "frame/program.h"',
        "src/menu/panel.cpp": '#include "patterns/grid.h"\n#include "info/pages.h"',
        "apps/main.cpp": '#include "menu/panel.h"\n#include "platform/sdl/sdl_host.h"',
        "tools/picgen/main.cpp": '#include "local.h"\n#include "platform/graph/raster.h"',
        "tools/picgen/local.h": "",
    }, []),
    ("an upward include fails", {
        "src/frame/program.h": '#include <array>\n#include "menu/panel.h"',
    }, ["src/frame/program.h:2"]),
    ("sideways between screens fails, except patterns on pictures", {
        "src/patterns/grid.cpp": '#include "info/pages.h"',
        "src/info/pages.cpp": '#include "patterns/grid.h"',
        "src/pictures/palette.cpp": '#include "patterns/grid.h"',
    }, ["src/info/pages.cpp:1", "src/patterns/grid.cpp:1", "src/pictures/palette.cpp:1"]),
    ("the program and the tools see no host", {
        "src/menu/run.cpp": '#include "platform/headless/scripted_host.h"',
        "tools/picgen/main.cpp": '#include "frame/program.h"',
    }, ["src/menu/run.cpp:1", "tools/picgen/main.cpp:1"]),
    ("SDL outside platform/sdl fails", {
        "src/platform/headless/host.cpp": "#include <SDL2/SDL.h>",
        "apps/main.cpp": '#include "SDL.h"',
    }, ["apps/main.cpp:1", "src/platform/headless/host.cpp:1"]),
    ("platform parts stay apart", {
        "src/platform/host.h": '#include "platform/pc/pc.h"',
        "src/platform/graph/raster.cpp": '#include "platform/sdl/sdl_host.h"',
        "src/platform/pc/pc.cpp": '#include "platform/headless/scripted_host.h"',
    }, ["src/platform/graph/raster.cpp:1", "src/platform/host.h:1", "src/platform/pc/pc.cpp:1"]),
    ("the base keeps its order: texts below frames, both below the host seam", {
        "src/platform/video/surface.h": '#include "platform/host.h"',
        "src/platform/text/utf8.h": '#include "platform/video/surface.h"',
        "src/platform/image/png_writer.h": '#include "platform/video/surface.h"',
    }, ["src/platform/text/utf8.h:1", "src/platform/video/surface.h:1"]),
    ("a folder outside the layers and an include that names nothing fail", {
        "src/extra/thing.cpp": "",
        "src/frame/layout.cpp": '#include "missing.h"',
    }, ["src/extra/thing.cpp", "src/frame/layout.cpp:1"]),
]


# Made-up library lists with the modules under src/, and the layers the checker must fault.
LAYER_SELF_TESTS = [
    ("libraries that follow the includes pass",
     "base: platform platform/text | \ngraph: platform/graph | base\n"
     "program: frame menu | graph base\n",
     {"platform", "platform/text", "platform/graph", "frame"}, []),
    ("a library using one above it, or missing one below, fails",
     "base: platform platform/text | graph\ngraph: platform/graph | \n",
     {"platform", "platform/graph"}, ["layer base", "layer graph"]),
    ("a module in no library or in two fails",
     "base: platform platform/text | \nmore: platform/text | base\n",
     {"platform", "frame"}, ["layer more", "layer of frame"]),
]


def self_test():
    failures = 0

    def report(title, expected, problems):
        nonlocal failures
        found = sorted({p.split(": ", 1)[0] for p in problems})
        if found != sorted(expected):
            failures += 1
            print(f"FAIL {title}: expected {sorted(expected)}, reported:")
            for p in problems:
                print(f"  {p}")
        else:
            print(f"ok   {title}")

    for title, files, expected in SELF_TESTS:
        with tempfile.TemporaryDirectory() as root:
            for rel, text in files.items():
                path = os.path.join(root, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text + "\n")
            report(title, expected, check_tree(root))
    for title, text, modules, expected in LAYER_SELF_TESTS:
        report(title, expected, check_layers(read_layers(text), modules))
    return 1 if failures else 0


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    if len(argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    root = argv[1]
    if not all(os.path.isdir(os.path.join(root, top)) for top in SCANNED):
        print(f"check_layers: {root} has no {', '.join(SCANNED)}", file=sys.stderr)
        return 2
    problems = check_tree(root)
    if len(argv) == 3:
        with open(argv[2], encoding="utf-8") as f:
            problems += check_layers(read_layers(f.read()), source_modules(root))
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} problem(s) against the layers", file=sys.stderr)
        return 1
    print("every include runs down the layers" +
          (", every library uses the ones below it" if len(argv) == 3 else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
