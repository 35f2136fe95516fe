#!/usr/bin/env python3
"""Tangents of the functions in tangents.tsv, computed at 40 digits with mpmath.

Each row of the table is: the text as typed, the angle system (0 degrees, 1 radians, 2 grads),
the x typed for the tangent, and what the text means, written as in ../engine/typed-values.tsv,
followed, for a text with a domain, by " on " and the domain as an interval ("(0,1]": a round
bracket leaves its end out, a square one takes it in).
This script reads the meaning alone and fills in what a tangent there shows: the slope and the
intercept, the slope and the line as the labels write them (6 decimals, trailing zeros removed),
or where the slope is no number (a corner, a vertical tangent, a jump, no value) or a number
is too large for the graph (1e12 or more) the message that says why.

    python3 tangents.py          fills in (or refreshes) the computed columns
    python3 tangents.py --check  exits 1 when the table differs from this script's columns
"""

import importlib.util
import os
import sys
from decimal import Decimal, ROUND_HALF_EVEN

from mpmath import mp, mpf

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, "tangents.tsv")
spec = importlib.util.spec_from_file_location(
    "typed_values", os.path.join(HERE, "..", "engine", "typed-values.py"))
typed = importlib.util.module_from_spec(spec)
spec.loader.exec_module(typed)
mp.dps = 40

NEAR = (mpf("1e-24"), mpf("1e-32"))  # the values either side come nearer from the first to the second
                                     # (times max(1, |x|): steps the 40 digits still tell from x)
STEEP = mpf("1e12")  # a one-sided slope beyond this times max(1, |f|) grows without bound
LARGE = mpf("1e12")  # the least magnitude the graph takes for no number
SAME = mpf("1e-9")   # one-sided slopes this close (relatively) are one slope: the differences
                     # beside a point where f is not smooth are good to a few digits only


def shown(v):
    """The number as the labels show it: 6 decimals, trailing zeros and a bare point removed."""
    text = str(Decimal(mp.nstr(v, 40, min_fixed=-50, max_fixed=50)).quantize(
        Decimal("0.000001"), rounding=ROUND_HALF_EVEN))
    text = text.rstrip("0").rstrip(".") if "." in text else text
    return "0" if text == "-0" else text


def inside(domain, t):
    """t, where it lies in the interval the text gives (no text: everywhere); else no value."""
    if domain:
        lo, hi = (mpf(end) for end in domain[1:-1].split(","))
        if not ((lo <= t if domain[0] == "[" else lo < t) and (t <= hi if domain[-1] == "]" else t < hi)):
            raise typed.NoValue("outside the domain")
    return t


def tangent(meaning, angle_system, x):
    """('slope', f', intercept) or (kind,) with kind corner, vertical, jump or none."""
    meaning, _, domain = meaning.partition(" on ")
    f = lambda t: typed.value(meaning, angle_system, inside(domain, t))
    failures = (typed.NoValue, ZeroDivisionError, ValueError)
    try:
        y = f(x)
    except failures:
        return ("none",)
    slopes = []
    for direction in (1, -1):
        try:
            far, near = (abs(f(x + direction * h * max(1, abs(x))) - y) for h in NEAR)
            if near > mpf("1e-30") and near > far / 2:
                return ("jump",)
            slopes.append(mp.diff(f, x, 1, direction=direction))
        except failures:
            pass  # no values on this side: the slope from the other is the slope
    if not slopes:
        return ("none",)
    steep = [abs(s) > STEEP * max(1, abs(y)) for s in slopes]
    if any(steep):
        return ("vertical",) if all(steep) else ("corner",)
    if len(slopes) == 2 and abs(slopes[0] - slopes[1]) > SAME * max(1, abs(slopes[0])):
        return ("corner",)
    return ("slope", slopes[0], y - slopes[0] * x)


def columns(meaning, angle_system, xtext):
    x = mpf(xtext)
    found = tangent(meaning, angle_system, x)
    at = "x = " + shown(x)
    if found[0] == "slope":
        _, slope, intercept = found
        # The graph draws with no number of 1e12 or more: such a tangent is none, and says why.
        y = typed.value(meaning.partition(" on ")[0], angle_system, x)
        for kind, v in (("large value", y), ("large slope", slope), ("large intercept", intercept)):
            if abs(v) >= LARGE:
                found = (kind,)
                break
    if found[0] == "slope":
        # The sign goes with the intercept as shown: one that rounds to 0 from below is "+ 0".
        written = shown(intercept)
        line = "y = " + shown(slope) + "x" + (" " if written.startswith("-") else "+ ") + written
        return [mp.nstr(slope, 25), mp.nstr(intercept, 25), shown(slope), line, ""]
    messages = {
        "corner": "No tangent at %s: the slopes from the left and the right differ",
        "vertical": "No slope at %s: the tangent there is vertical",
        "jump": "No tangent at %s: the function jumps there",
        "none": "No tangent at %s: the function has no value there",
        "large value": "No tangent at %s: the value there is too large for a number",
        "large slope": "No tangent at %s: the slope there is too large for a number",
        "large intercept": "No tangent at %s: the line meets the y axis too far out for a number",
    }
    return ["", "", "", "", messages[found[0]] % at]


def main():
    check = "--check" in sys.argv[1:]
    out, differ = [], 0
    for line in open(TABLE, encoding="ascii").read().splitlines():
        if not line or line.startswith("#"):
            out.append(line)
            continue
        fields = line.split("\t")
        computed = columns(fields[3], int(fields[1]), fields[2])
        if check and fields[4:] != computed:
            print("differs: %s at %s: table %r, computed %r" % (fields[0], fields[2], fields[4:], computed))
            differ += 1
        out.append("\t".join(fields[:4] + computed))
    if check:
        sys.exit(1 if differ else 0)
    with open(TABLE, "w", encoding="ascii") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
