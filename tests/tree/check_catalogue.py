#!/usr/bin/env python3
"""Every text the program marks for the catalogue has an English entry.

Runs xgettext over src/ and apps/ (the marks Tr(lang, "…"[, context]) and N_("…")), then
msgcmp: each message found must be translated, not fuzzy, in po/en.po. With --write-pot the
template po/rastex.pot is written too (for translators' tools).

Usage: check_catalogue.py SOURCE_DIR [--write-pot]
"""
import pathlib
import subprocess
import sys
import tempfile

KEYWORDS = ["--keyword=Tr:2,2t", "--keyword=Tr:2,3c,3t", "--keyword=N_"]


def sources(root):
    files = []
    for top in ("src", "apps"):
        files += sorted(str(p.relative_to(root)) for p in (root / top).rglob("*")
                        if p.suffix in (".cpp", ".h"))
    return files


def extract(root, pot):
    cmd = ["xgettext", "--language=C++", "--from-code=UTF-8", "-k", *KEYWORDS,
           "--package-name=rastex", "--sort-by-file", "--add-location=file",
           "--output", str(pot), *sources(root)]
    subprocess.run(cmd, cwd=root, check=True)


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    with tempfile.TemporaryDirectory() as tmp:
        pot = root / "po" / "rastex.pot" if "--write-pot" in sys.argv else pathlib.Path(tmp) / "t.pot"
        extract(root, pot)
        if not pot.exists():
            print("no marked texts found")
            return 1
        result = subprocess.run(["msgcmp", str(root / "po" / "en.po"), str(pot)],
                                capture_output=True, text=True)
        if result.returncode != 0:
            print("texts without an English entry in po/en.po:\n" + result.stderr)
            return 1
    print("every marked text has an English entry")
    return 0


if __name__ == "__main__":
    sys.exit(main())
