#!/usr/bin/env python3
"""Every text the program marks for the catalogue has an English entry.

Runs xgettext over src/ and apps/ (the marks Tr(lang, "…"[, context]), T("…"[, context]) and
N_("…")), then
msgcmp: each message found must be translated, not fuzzy, in po/en.po. With --write-pot the
template po/rastex.pot is written too (for translators' tools).

Usage: check_catalogue.py SOURCE_DIR [--write-pot]
       check_catalogue.py --self-test   (the check on made-up trees: one complete, one not)
"""
import pathlib
import subprocess
import sys
import tempfile

# Tr(lang, text[, context]); T(text[, context]) where a page's writer holds the language.
KEYWORDS = ["--keyword=Tr:2,2t", "--keyword=Tr:2,3c,3t", "--keyword=T:1,1t", "--keyword=T:1,2c,2t",
            "--keyword=N_"]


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


def self_test():
    header = 'msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n\n'
    cases = [
        ('Tr(lang, "Hallo"); N_("Welt");', 'msgid "Hallo"\nmsgstr "Hello"\n\nmsgid "Welt"\nmsgstr "World"\n', 0),
        ('Tr(lang, "Hallo"); N_("Welt");', 'msgid "Hallo"\nmsgstr "Hello"\n', 1),
        ('Tr(lang, "Hallo");', 'msgid "Hallo"\nmsgstr ""\n', 1),
        ('Tr(lang, "j", "Taste");', 'msgid "j"\nmsgstr "y"\n', 1),
        ('Tr(lang, "j", "Taste");', 'msgctxt "Taste"\nmsgid "j"\nmsgstr "y"\n', 0),
    ]
    failed = 0
    for code, po, want in cases:
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp)
            for d in ("src", "apps", "po"):
                (root / d).mkdir()
            (root / "src" / "a.cpp").write_text(code + "\n", encoding="utf-8")
            (root / "po" / "en.po").write_text(header + po, encoding="utf-8")
            got = check(root, write_pot=False, quiet=True)
        ok = (got == 0) == (want == 0)
        failed += not ok
        print(("ok  " if ok else "FAIL"), code, "with", po.replace("\n", " "))
    return 1 if failed else 0


def check(root, write_pot, quiet=False):
    with tempfile.TemporaryDirectory() as tmp:
        pot = root / "po" / "rastex.pot" if write_pot else pathlib.Path(tmp) / "t.pot"
        extract(root, pot)
        if not pot.exists():
            print("no marked texts found")
            return 1
        result = subprocess.run(["msgcmp", str(root / "po" / "en.po"), str(pot)],
                                capture_output=True, text=True)
        if result.returncode != 0:
            if not quiet:
                print("texts without an English entry in po/en.po:\n" + result.stderr)
            return 1
    if not quiet:
        print("every marked text has an English entry")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    return check(pathlib.Path(sys.argv[1]).resolve(), "--write-pot" in sys.argv)


if __name__ == "__main__":
    sys.exit(main())
