#!/usr/bin/env python3
"""Checks that every file and folder a document cites in backquotes exists in the tree, so the
document cannot go on naming what was moved or removed.

  check_doc_paths.py ROOT DOC...   prints each cited path missing under ROOT, exits 1 if any
  check_doc_paths.py --self-test   runs the checker on a made-up tree, exits 1 if it misjudges

A cited path is a backquoted word with a slash in it that names a file with an ending
(`src/platform/pc/pc.cpp`) or a folder ending in a slash (`src/platform/pc/`), and starts with a
folder at the top of the tree; a command line, a name with blanks or a file the program writes
(`frames/object-0000.png`) is not one.
"""
import os
import re
import sys
import tempfile

CITED = re.compile(r"`([A-Za-z0-9_.][A-Za-z0-9_./-]*/(?:[A-Za-z0-9_.-]+\.[A-Za-z0-9]+)?)`")


def cited_paths(text):
    return sorted({m.group(1) for m in CITED.finditer(text)})


def missing(root, doc):
    with open(doc, encoding="utf-8") as f:
        text = f.read()
    tops = {entry for entry in os.listdir(root) if os.path.isdir(os.path.join(root, entry))}
    return [p for p in cited_paths(text)
            if p.split("/")[0] in tops and not os.path.exists(os.path.join(root, p))]


def self_test():
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "src", "pc"))
        open(os.path.join(root, "src", "pc", "pc.cpp"), "w").close()
        doc = os.path.join(root, "doc.md")
        with open(doc, "w", encoding="utf-8") as f:
            f.write("`src/pc/pc.cpp` and `src/pc/` exist; `src/pc/gone.h` and `src/old/` do not;\n"
                    "`ctest -L e2e` and `Pc::Intr` are no paths, nor are `a/b c.cpp` and\n"
                    "`out/shot.png`, which the program writes.\n")
        found = missing(root, doc)
    expected = ["src/old/", "src/pc/gone.h"]
    if found != expected:
        print(f"FAIL: expected {expected}, reported {found}")
        return 1
    print("ok   missing files and folders are reported, commands, names and outputs are not")
    return 0


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    root, docs = argv[1], argv[2:]
    problems = [f"{os.path.relpath(doc, root)}: cites {p}, which is not in the tree"
                for doc in docs for p in missing(root, doc)]
    for p in problems:
        print(p)
    if problems:
        return 1
    print(f"every path cited in {len(docs)} document(s) exists")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
