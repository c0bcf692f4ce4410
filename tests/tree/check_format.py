#!/usr/bin/env python3
"""Checks that every C++ file of the tree is laid out as .clang-format says.

  check_format.py CLANG_FORMAT ROOT   prints each file clang-format would change, exits 1 if any
"""
import os
import subprocess
import sys

SOURCE_DIRS = ("src", "apps", "tools", "tests", "bench")
SUFFIXES = (".h", ".cpp")


def source_files(root):
    for top in SOURCE_DIRS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith(SUFFIXES):
                    yield os.path.join(dirpath, name)


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    clang_format, root = argv[1], argv[2]
    if not os.path.isfile(os.path.join(root, ".clang-format")):
        print(f"check_format: no .clang-format in {root}", file=sys.stderr)
        return 2
    files = list(source_files(root))
    if not files:
        print(f"check_format: no C++ files under {root}", file=sys.stderr)
        return 2
    result = subprocess.run([clang_format, "--dry-run", "--Werror", "--style=file", *files],
                            cwd=root, capture_output=True, text=True)
    if result.returncode != 0:
        report = result.stderr or result.stdout
        changed = sorted({line.split(":", 1)[0] for line in report.splitlines()
                          if ": error: " in line})
        for path in changed:
            print(f"{os.path.relpath(path, root)}: not as .clang-format lays it out "
                  f"(fix with: {clang_format} -i {os.path.relpath(path, root)})")
        if not changed:
            print(report)
        return 1
    print(f"{len(files)} files laid out as .clang-format says")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
