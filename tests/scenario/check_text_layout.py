#!/usr/bin/env python3
"""Every text of every screen fits: inside the screen and its viewport, clear of every other text,
and, in English, English.

Runs rastex-shot --all with --texts (the boxes the program computes as it draws, not pixels) in
a language at the classic sizes and at the given display sizes, then checks each screen's texts:
  - each box lies inside the screen and inside the viewport it was drawn in (nothing is cut);
  - no two different texts overlap (a text drawn twice in the same place counts once);
  - in English, no text holds a letter only German has (ä ö ü ß), and none is a German text the
    catalogue translates (a text drawn without being looked up).

Usage: check_text_layout.py RASTEX_SHOT PO_FILE LANG [SIZES]   (SIZES as rastex-shot --size takes)
"""
import os
import re
import subprocess
import sys
import tempfile

LINE = re.compile(r"^text (-?\d+) (-?\d+) (-?\d+) (-?\d+) in (-?\d+) (-?\d+) (-?\d+) (-?\d+) (.*)$")
GERMAN_ONLY = set("äöüßÄÖÜ")
# Screens whose text is a texture, repeated to the edges and cut there on purpose (the chroma
# check's fine text on coloured grounds): only the language checks apply.
TEXTURE_SCREENS = ("chroma",)


def german_messages(po_file):
    """The German texts the catalogue has an English entry for: single-line ones without a
    context (a context marks a letter or sign, such as the decimal comma, that is German only
    where it stands) whose English differs (a word such as "Gamma" is both)."""
    messages = set()
    msgid = None
    context = False
    for line in open(po_file, encoding="utf-8"):
        if line.startswith("msgctxt "):
            context = True
        m = re.match(r'^msgid "(.*)"$', line)
        if m:
            msgid = None if context else m.group(1)
            context = False
        m = re.match(r'^msgstr "(.+)"$', line)
        if m and msgid and m.group(1) != msgid:
            messages.add(msgid.replace('\\"', '"').replace("\\\\", "\\").strip())
    return messages


def read_texts(path):
    texts = []
    for line in open(path, encoding="utf-8"):
        m = LINE.match(line.rstrip("\n"))
        if not m:
            raise ValueError(f"{path}: not a text line: {line!r}")
        box = tuple(int(v) for v in m.groups()[:4])
        view = tuple(int(v) for v in m.groups()[4:8])
        texts.append((box, view, m.group(9)))
    return texts


def overlap(a, b):
    return a[0] <= b[2] and b[0] <= a[2] and a[1] <= b[3] and b[1] <= a[3]


def check_screen(name, width, height, texts, english, german):
    problems = []
    seen = []
    for box, view, text in texts:
        if not text.strip():
            continue
        where = f"{name}: \"{text}\" at {box}"
        texture = name.startswith(TEXTURE_SCREENS)
        if texture:
            pass
        elif box[0] < 0 or box[1] < 0 or box[2] >= width or box[3] >= height:
            problems.append(f"{where} runs off the {width}x{height} screen")
        elif box[0] < view[0] or box[1] < view[1] or box[2] > view[2] or box[3] > view[3]:
            problems.append(f"{where} runs out of its viewport {view}")
        if english:
            if GERMAN_ONLY & set(text):
                problems.append(f"{where} is German in English")
            elif text.strip() in german:
                problems.append(f"{where} is drawn without its English entry")
        for other_box, other_text in ([] if texture else seen):
            if (other_box, other_text) != (box, text) and overlap(box, other_box):
                problems.append(f"{where} overlaps \"{other_text}\" at {other_box}")
                break
        seen.append((box, text))
    return problems


def main():
    shot, po_file, lang = sys.argv[1:4]
    sizes = sys.argv[4] if len(sys.argv) > 4 else None
    german = german_messages(po_file) if lang == "en" else set()
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        cmd = [shot, "--all", tmp, "--lang", lang, "--texts"] + (["--size", sizes] if sizes else [])
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
        screens = sorted(f for f in os.listdir(tmp) if f.endswith(".texts"))
        if not screens:
            print("no screens exported")
            return 1
        for f in screens:
            m = re.search(r"-(\d+)x(\d+)\.texts$", f)
            problems += check_screen(f[:-6], int(m.group(1)), int(m.group(2)),
                                     read_texts(os.path.join(tmp, f)), lang == "en", german)
    for p in problems:
        print(p)
    print(f"{len(screens)} screens in {lang}: {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
