#!/usr/bin/env python3
"""Checks that every file and folder a document cites in backquotes exists in the tree, and that
every name it places in a file is in that file, so the document cannot go on naming what was
moved, renamed or removed.

  check_doc_paths.py ROOT DOC...   prints each cited path or name missing under ROOT, exits 1 if any
  check_doc_paths.py --self-test   runs the checker on a made-up tree, exits 1 if it misjudges

A cited path is a backquoted word with a slash in it that names a file with an ending
(`src/platform/pc/pc.cpp`) or a folder ending in a slash (`src/platform/pc/`), and starts with a
folder at the top of the tree; a command line, a name with blanks or a file the program writes
(`frames/object-0000.png`) is not one. A name is placed in a file by "`Name` in `path`",
"`A` and `B` in `path`" or "`Name` (`path`": the name, its last part after "::" and without
"()", must stand in the file as a word.
"""
import os
import re
import sys
import tempfile

CITED = re.compile(r"`([A-Za-z0-9_.][A-Za-z0-9_./-]*/(?:[A-Za-z0-9_.-]+\.[A-Za-z0-9]+)?)`")
NAME = r"`[A-Za-z_][A-Za-z0-9_:]*(?:\(\))?`"
PLACED = re.compile(rf"((?:{NAME}(?:,\s*|\s+and\s+|\s+or\s+))*{NAME})\s+(?:in\s+|\()"
                    r"`([A-Za-z0-9_./-]+\.[A-Za-z0-9]+)`")


def cited_paths(text):
    return sorted({m.group(1) for m in CITED.finditer(text)})


def placed_names(text):
    """(name, path) for every name the text places in a file; line breaks count as blanks."""
    found = set()
    for m in PLACED.finditer(" ".join(text.split())):
        for name in re.findall(r"`([^`]+)`", m.group(1)):
            found.add((name.removesuffix("()").split("::")[-1], m.group(2)))
    return sorted(found)


def missing(root, doc):
    """The cited paths missing from the tree, then the names missing from their files."""
    with open(doc, encoding="utf-8") as f:
        text = f.read()
    tops = {entry for entry in os.listdir(root) if os.path.isdir(os.path.join(root, entry))}
    problems = [p for p in cited_paths(text)
                if p.split("/")[0] in tops and not os.path.exists(os.path.join(root, p))]
    for name, path in placed_names(text):
        full = os.path.join(root, path)
        if not os.path.isfile(full):
            continue  # reported above as a path, or no file of the tree
        with open(full, encoding="utf-8", errors="replace") as f:
            if not re.search(rf"\b{re.escape(name)}\b", f.read()):
                problems.append(f"{name} in {path}")
    return problems


def self_test():
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "src", "pc"))
        with open(os.path.join(root, "src", "pc", "pc.cpp"), "w", encoding="utf-8") as f:
            f.write("void Pc::Intr() {}\nvoid ReadKey() {}\n")
        doc = os.path.join(root, "doc.md")
        with open(doc, "w", encoding="utf-8") as f:
            f.write("`src/pc/pc.cpp` and `src/pc/` exist; `src/pc/gone.h` and `src/old/` do not;\n"
                    "`ctest -L e2e` and `Pc::Intr` are no paths, nor are `a/b c.cpp` and\n"
                    "`out/shot.png`, which the program writes.\n"
                    "`Pc::Intr` and `ReadKey()` in `src/pc/pc.cpp` are there,\n"
                    "`Pump` (`src/pc/pc.cpp`) and `Read` in\n`src/pc/pc.cpp` are not.\n")
        found = missing(root, doc)
    expected = ["src/old/", "src/pc/gone.h", "Pump in src/pc/pc.cpp", "Read in src/pc/pc.cpp"]
    if found != expected:
        print(f"FAIL: expected {expected}, reported {found}")
        return 1
    print("ok   missing files, folders and names in files are reported; commands and outputs "
          "are not")
    return 0


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    root, docs = argv[1], argv[2:]
    problems = [f"{os.path.relpath(doc, root)}: cites {p}, not found there"
                for doc in docs for p in missing(root, doc)]
    for p in problems:
        print(p)
    if problems:
        return 1
    print(f"every path cited in {len(docs)} document(s) exists")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
