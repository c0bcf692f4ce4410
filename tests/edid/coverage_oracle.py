#!/usr/bin/env python3
"""Coverage of a reference triangle by a monitor's triangle, computed another way than the
program does: exact fractions, the intersection's corners collected (corners of each triangle
inside the other, crossings of their edges) and ordered around their centre.

usage: coverage_oracle.py EDID_FILE...   (hex text as in tests/edid/data, or binary)
prints for each file the coverage of sRGB, DCI-P3 and BT.2020 in percent.
"""
import math
import re
import sys
from fractions import Fraction as F

REFERENCES = {
    "srgb": [(F("0.640"), F("0.330")), (F("0.300"), F("0.600")), (F("0.150"), F("0.060"))],
    "dci-p3": [(F("0.680"), F("0.320")), (F("0.265"), F("0.690")), (F("0.150"), F("0.060"))],
    "bt2020": [(F("0.708"), F("0.292")), (F("0.170"), F("0.797")), (F("0.131"), F("0.046"))],
}


def area(poly):
    return abs(sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(poly, poly[1:] + poly[:1]))) / 2


def side(a, b, p):
    return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])


def inside(p, tri):
    s = [side(tri[i], tri[(i + 1) % 3], p) for i in range(3)]
    return all(v >= 0 for v in s) or all(v <= 0 for v in s)


def crossing(p, q, a, b):
    d = (q[0] - p[0]) * (b[1] - a[1]) - (q[1] - p[1]) * (b[0] - a[0])
    if d == 0:
        return None
    t = ((a[0] - p[0]) * (b[1] - a[1]) - (a[1] - p[1]) * (b[0] - a[0])) / d
    u = ((a[0] - p[0]) * (q[1] - p[1]) - (a[1] - p[1]) * (q[0] - p[0])) / d
    if 0 <= t <= 1 and 0 <= u <= 1:
        return (p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1]))
    return None


def intersection_area(t1, t2):
    if area(t1) == 0 or area(t2) == 0:
        return F(0)
    points = {p for p in t1 if inside(p, t2)} | {p for p in t2 if inside(p, t1)}
    for i in range(3):
        for j in range(3):
            c = crossing(t1[i], t1[(i + 1) % 3], t2[j], t2[(j + 1) % 3])
            if c is not None:
                points.add(c)
    if len(points) < 3:
        return F(0)
    cx = sum(p[0] for p in points) / len(points)
    cy = sum(p[1] for p in points) / len(points)
    ordered = sorted(points, key=lambda p: math.atan2(float(p[1] - cy), float(p[0] - cx)))
    return area(ordered)


def primaries(edid):
    def ten(hi, lo, shift):
        return F((edid[hi] << 2) | ((edid[lo] >> shift) & 3), 1024)
    return [(ten(27, 25, 6), ten(28, 25, 4)), (ten(29, 25, 2), ten(30, 25, 0)),
            (ten(31, 26, 6), ten(32, 26, 4))]


def read_edid(path):
    data = open(path, "rb").read()
    try:
        text = data.decode("ascii")
    except UnicodeDecodeError:
        return data
    hexes = []
    for line in text.splitlines():
        if re.fullmatch(r"[0-9a-fA-F ]+", line.strip() or "x"):
            hexes.append(line)
        elif hexes:
            break
    return bytes.fromhex("".join(hexes))


for path in sys.argv[1:]:
    mon = primaries(read_edid(path))
    figures = [f"{name} {float(100 * intersection_area(mon, ref) / area(ref)):.2f}"
               for name, ref in REFERENCES.items()]
    print(path.split("/")[-1], *figures)
