#!/usr/bin/env python3
"""Integrals and areas of functions that jump or have poles inside their bounds, for
integrals.tsv, computed at 40 digits with mpmath.

Each row of the table is: the text as typed, the angle system (0 degrees, 1 radians, 2 grads),
the lower and the upper bound as typed, what the text means written out fully bracketed, where
it jumps, has a pole or turns a corner (|f| too, where f changes sign; a list in lo and hi), then
the integral and the area of |f| along x from the lower bound to the upper one, and each as its
label shows it (6 decimals for the integral, 4 for the area, trailing zeros dropped); "diverges"
and "infinite" where a pole has no integral. A row may end with its closed form: an expression
for the pair (integral, area), None for one that grows without bound ('could not be found' and
'not found' for one that has no limit and does not grow without bound either, or whose limit no
sum of doubles settles), which stands in place of the rule below (an improper integral whose
tail lies below the smallest double, or oscillates ever faster); it may use the names of the
meanings, the functions of mpmath, oscillating(g) (the integral of g from 1 to infinity, g
changing sign at every multiple of pi) and nth(p) (the integral of 1/x^p from 0 to 1).
This script reads the meaning and the breaks alone, never the typed text, and evaluates the
meaning with the program's own angle units (57.29577951 degrees and 63.66197724 grads a
radian); no bound is typed with pi, whose value the program takes as 3.141592654:

    python3 integrals.py          writes the table: the rows below, then rows of step functions
                                  between bounds drawn with a fixed seed
    python3 integrals.py --check  exits 1 when a value in the table differs from this one

A meaning uses X, N('2.5') for a number, pw(a, p) for a power and the functions by their typed
names; a break list uses lo and hi, ints(a, b) (the whole numbers strictly between a and b), pi
(the true one: where sin and tan turn), U (the angle unit per radian) and mpf.
"""

import importlib.util
import os
import random
import sys

from mpmath import mp, mpf

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location(
    "typed_values", os.path.join(HERE, "..", "engine", "typed-values.py"))
typed = importlib.util.module_from_spec(spec)
spec.loader.exec_module(typed)
mp.dps = 40

TABLE = os.path.join(HERE, "integrals.tsv")
SEED = 43
GENERATED = 20  # rows for each generated function

# Where sin x + 1/2 passes a whole number.
SIXTHS = "[k * pi * U / 6 for k in (1, 5, 7, 11, 13)]"

# typed, angle system, lower, upper, meaning, breaks
ROWS = [
    # Seen on a new document (-5..5, 800 x 600, radians) with the labels 2.1, 8.2, 8.083333 and
    # 3.000038.
    ("y=gint(x)", 1, "0.4", "2.5", "gint(X)", "ints(lo, hi)"),
    ("y=gint(x)", 1, "0.4", "4.5", "gint(X)", "ints(lo, hi)"),
    ("y=gint(x)", 1, "1/3", "4.5", "gint(X)", "ints(lo, hi)"),
    ("y=gint(x)", 1, "0.3333", "3", "gint(X)", "ints(lo, hi)"),
    # Bounds on a jump, below 0, reversed.
    ("y=gint(x)", 1, "1", "3", "gint(X)", "ints(lo, hi)"),
    ("y=gint(x)", 1, "-2.5", "1.5", "gint(X)", "ints(lo, hi)"),
    ("y=gint(x)", 1, "4.5", "0.4", "gint(X)", "ints(lo, hi)"),
    # A thousand steps, each cut on its own.
    ("y=gint(x)", 1, "0.5", "1000.7", "gint(X)", "ints(lo, hi)"),
    ("y=gint(2x)/2", 1, "-1.3", "2.7", "(gint((N('2')*X))/N('2'))", "[k / 2 for k in ints(2 * lo, 2 * hi)]"),
    ("y=x-gint(x)", 1, "0.25", "3.75", "(X-gint(X))", "ints(lo, hi)"),
    ("y=gint(x)^2", 1, "-2.2", "2.9", "(gint(X)**2)", "ints(lo, hi)"),
    ("y=3-gint(x/2)", 1, "-3", "7.5", "(N('3')-gint((X/N('2'))))", "[2 * k for k in ints(lo / 2, hi / 2)]"),
    # A hole and a jump at 0.
    ("y=x/abs(x)", 1, "-1", "2", "(X/abs(X))", "[mpf(0)]"),
    ("y=abs(x)/x+gint(x)", 1, "-1.5", "2.5", "((abs(X)/X)+gint(X))", "ints(lo, hi)"),
    # In every angle unit: 1 where sin x >= 1/2, -1 where sin x < -1/2. (Where sin x reaches 1 its
    # double is 1 for 2e-8 radians, which gint(sin x) would show in degrees.)
    ("y=gint(sin(x)+0.5)", 0, "0", "400", "gint((sin(X)+N('0.5')))", SIXTHS),
    ("y=gint(sin(x)+0.5)", 1, "0", "7", "gint((sin(X)+N('0.5')))", SIXTHS),
    ("y=gint(sin(x)+0.5)", 2, "0", "440", "gint((sin(X)+N('0.5')))", SIXTHS),
    # Poles inside the bounds: without an integral, in every angle unit for tan.
    ("y=1/(x-1)", 1, "0", "3", "(N('1')/(X-N('1')))", "[mpf(1)]"),
    ("y=tan(x)", 0, "80", "100", "tan(X)", "[pi * U / 2]"),
    ("y=tan(x)", 1, "1", "2", "tan(X)", "[pi * U / 2]"),
    ("y=tan(x)", 2, "90", "110", "tan(X)", "[pi * U / 2]"),
    ("y=gint(x)+1/(x-2)^2", 1, "0", "3", "(gint(X)+(N('1')/((X-N('2'))**2)))", "ints(lo, hi)"),
    # Poles with an integral, one of them where gint jumps.
    ("y=gint(x)+1/sqrt(abs(x-2))", 1, "0", "3", "(gint(X)+(N('1')/sqrt(abs((X-N('2'))))))", "ints(lo, hi)"),
    ("y=x^(-1/3)", 1, "-1", "2", "pw(X,(-(N('1')/N('3'))))", "[mpf(0)]"),
    ("y=gint(x)/sqrt(abs(x))", 1, "-2.5", "1.5", "(gint(X)/sqrt(abs(X)))", "ints(lo, hi)"),
    # Where the values end at a bound or just short of it, or a pole lies where the doubles
    # place it only roughly (tan in degrees), the pieces between the breaks need not settle; the
    # whole stretch does.
    ("y=sqrt(4-x^2)", 1, "0", "2", "sqrt((N('4')-(X**2)))", "[]"),
    ("y=sqrt(sin(x))", 0, "0", "720", "sqrt(sin(X))", "[k * pi * U for k in (1, 2, 3, 4)]"),
    ("y=abs(tan(x))^0.5", 0, "0", "180", "pw(abs(tan(X)),N('0.5'))", "[pi * U / 2]"),
    # exp(1/x) passes the doubles short of 0, where it has no integral.
    ("y=exp(1/x)", 1, "-1", "1", "exp((N('1')/X))", "[mpf(0)]"),
    # Corners within a hundredth of a piece's end, where the rule never looks (-sqrt 2 beside
    # the first halving point -1.41), and on a double (0).
    ("y=abs(x^2-2)", 1, "2.97", "-5.79", "abs(((X**2)-N('2')))", "[-sqrt(N('2')), sqrt(N('2'))]"),
    ("y=abs(x^3-x)+x", 1, "-2.51", "3.11", "(abs(((X**3)-X))+X)", "[-sqrt(N('2')), mpf(-1), mpf(0), mpf(1)]"),
    ("y=abs(sin(x))", 1, "-1.889", "4.673", "abs(sin(X))", "[mpf(0), pi]"),
    ("y=abs(x)abs(x-2)", 1, "-4.429", "1.478", "(abs(X)*abs((X-N('2'))))", "[mpf(0)]"),
    # Steps by the thousand, each cut on its own: e is the program's 2.718281828.
    ("y=gint(e^x)", 1, "0", "10", "gint(pw(E,X))", "[log(k) / log(E) for k in ints(pw(E, lo), pw(E, hi))]"),
    ("y=gint(x^2)", 1, "0", "60", "gint((X**2))", "[sqrt(k) for k in ints(lo ** 2, hi ** 2)]"),
    ("y=gint(100x)", 1, "0", "7.3", "gint((N('100')*X))", "[k / 100 for k in ints(100 * lo, 100 * hi)]"),
    # Improper integrals that converge, some slowly: the part below the smallest double is the
    # limit of the decades' sums, or of the half-waves' where the oscillation quickens.
    ("y=x^-0.99", 1, "0", "1", "pw(X,N('-0.99'))", "[]", "nth(N('0.99')), nth(N('0.99'))"),
    ("y=x^-0.999", 1, "0", "1", "pw(X,N('-0.999'))", "[]", "nth(N('0.999')), nth(N('0.999'))"),
    ("y=x^-0.95", 1, "0", "2", "pw(X,N('-0.95'))", "[]", "20 * 2 ** N('0.05'), 20 * 2 ** N('0.05')"),
    ("y=(1-x)^-0.99", 1, "0", "1", "pw((N('1')-X),N('-0.99'))", "[]", "nth(N('0.99')), nth(N('0.99'))"),
    ("y=abs(x-0.5)^-0.9", 1, "0", "1", "pw(abs((X-N('0.5'))),N('-0.9'))", "[mpf('0.5')]",
     "20 * N('0.5') ** N('0.1'), 20 * N('0.5') ** N('0.1')"),
    ("y=sin(1/x)", 1, "0", "1", "sin((N('1')/X))", "[]",
     "sin(1) - ci(1), oscillating(lambda u: abs(sin(u)) / u ** 2)"),
    ("y=sin(1/(1-x))", 1, "0", "1", "sin((N('1')/(N('1')-X)))", "[]",
     "sin(1) - ci(1), oscillating(lambda u: abs(sin(u)) / u ** 2)"),
    ("y=sin(1/x)/x", 1, "0", "1", "(sin((N('1')/X))/X)", "[]", "pi / 2 - si(1), None"),
    ("y=sin(1/x)/x", 1, "-1", "1", "(sin((N('1')/X))/X)", "[mpf(0)]", "pi - 2 * si(1), None"),
    ("y=sin(1/(x-0.5))", 1, "0", "0.5", "sin((N('1')/(X-N('0.5'))))", "[]",
     "-oscillating(lambda u: sin(u) / u ** 2, 2), oscillating(lambda u: abs(sin(u)) / u ** 2, 2)"),
    ("y=sin(1/(x-0.5))", 1, "0.5", "1", "sin((N('1')/(X-N('0.5'))))", "[]",
     "oscillating(lambda u: sin(u) / u ** 2, 2), oscillating(lambda u: abs(sin(u)) / u ** 2, 2)"),
    # An oscillation whose integral swings for ever without a limit, its area growing without
    # bound: no value to show.
    ("y=sin(1/x)/x^2", 1, "0", "1", "(sin((N('1')/X))/pw(X,N('2')))", "[]", "'could not be found', None"),
    ("y=x sin(1/x)", 1, "0", "1", "(X*sin((N('1')/X)))", "[]",
     "oscillating(lambda u: sin(u) / u ** 3), oscillating(lambda u: abs(sin(u)) / u ** 3)"),
    ("y=1/(x ln(x)^2)", 1, "0", "0.5", "(N('1')/(X*pw(log(X),N('2'))))", "[]", "1 / log(2), 1 / log(2)"),
    ("y=1/(x ln(x)^2)", 1, "0", "0.1", "(N('1')/(X*pw(log(X),N('2'))))", "[]", "1 / log(10), 1 / log(10)"),
    ("y=1/(x abs(ln(x))^3)", 1, "0", "0.5", "(N('1')/(X*pw(abs(log(X)),N('3'))))", "[]",
     "1 / (2 * log(2) ** 2), 1 / (2 * log(2) ** 2)"),
    ("y=1/(x(1-ln(x))^2)", 1, "0", "1", "(N('1')/(X*pw((N('1')-log(X)),N('2'))))", "[]", "mpf(1), mpf(1)"),
    ("y=1/((1-x)ln(1-x)^2)", 1, "0.5", "1", "(N('1')/((N('1')-X)*pw(log((N('1')-X)),N('2'))))", "[]",
     "1 / log(2), 1 / log(2)"),
    # ... and that grow without bound, however slowly.
    ("y=1/(x ln(x))", 1, "0", "0.5", "(N('1')/(X*log(X)))", "[]", "None, None"),
    ("y=1/(x ln(x))*(1+1/ln(x))", 1, "0", "0.1", "((N('1')/(X*log(X)))*(N('1')+(N('1')/log(X))))", "[]",
     "None, None"),
    ("y=x^-1.001", 1, "0", "1", "pw(X,N('-1.001'))", "[]", "None, None"),
    # Far bounds, where the decades reach out as far as in.
    ("y=1/x^2", 1, "1", "1e11", "(N('1')/pw(X,N('2')))", "[]", "1 - N('1e-11'), 1 - N('1e-11')"),
    ("y=e^(-x)", 1, "0", "1000", "pw(E,(-X))", "[]",
     "(1 - E ** -1000) / log(E), (1 - E ** -1000) / log(E)"),
    # Far bounds about a bump near 0, which a rule over the whole stretch never looks at.
    ("y=e^(-x^2)", 1, "-1e6", "1e6", "pw(E,(-(X**2)))", "[]", "sqrt(pi / log(E)), sqrt(pi / log(E))"),
    ("y=x e^(-x)", 1, "0", "1e8", "(X*pw(E,(-X)))", "[]", "1 / log(E) ** 2, 1 / log(E) ** 2"),
    # Integrals that exist though no sum of doubles settles them: 99% of the first lies below
    # 1e-300; the second oscillates 600000 times.
    ("y=1/(x abs(ln(x))^1.01)", 1, "0", "0.5", "(N('1')/(X*pw(abs(log(X)),N('1.01'))))", "[]",
     "'could not be found', 'not found'"),
    ("y=sin(x)/x", 1, "-1e6", "1e6", "(sin(X)/X)", "[]", "'could not be found', 'not found'"),
]

GENERATED_FUNCTIONS = [
    ("y=gint(x)", "gint(X)", "ints(lo, hi)"),
    ("y=x-gint(x)", "(X-gint(X))", "ints(lo, hi)"),
    ("y=gint(x)^2-3", "((gint(X)**2)-N('3'))", "ints(lo, hi)"),
]


def ints(a, b):
    """The whole numbers strictly between a and b."""
    lo, hi = min(a, b), max(a, b)
    first = int(mp.floor(lo)) + 1
    return [mpf(k) for k in range(first, int(mp.ceil(hi))) if lo < k < hi]


def real_sqrt(v):
    """The square root of a number not below 0; a negative one has none."""
    if v < 0:
        raise ValueError("no real square root")
    return mp.sqrt(v)


def names(factor):
    return {
        "N": mpf, "pi": mp.pi, "U": factor, "pw": typed.power, "mpf": mpf, "ints": ints,
        "sin": lambda v: mp.sin(v / factor), "tan": lambda v: mp.tan(v / factor),
        "abs": abs, "gint": mp.floor, "sqrt": real_sqrt, "exp": mp.exp, "log": mp.log,
        "E": mpf("2.718281828"),
    }


def bound(text):
    """A typed bound: a decimal or a fraction of two."""
    if "/" in text:
        top, bottom = text.split("/")
        return mpf(top) / mpf(bottom)
    return mpf(text)


def integrals(meaning, breaks, angle_system, lower, upper):
    """The integral and the area from lower to upper, None where a pole has no integral."""
    scope = names(typed.FACTORS[angle_system])
    lo, hi = sorted((bound(lower), bound(upper)))
    scope.update(lo=lo, hi=hi)
    cuts = sorted(c for c in eval(breaks, dict(scope, __builtins__={})) if lo < c < hi)

    def f(x):
        try:
            return eval(meaning, dict(scope, X=x, __builtins__={}))
        except (typed.NoValue, ZeroDivisionError, ValueError):
            return mpf(0)  # a point without a value takes no part

    # A pole without an integral: |f| grows at least like 1/|x - c| towards a cut.
    for c in cuts:
        for side in (-1, 1):
            h = mpf("1e-25")
            if abs(f(c + side * h)) * h > mpf("1e-3"):
                return None, None
    points = [lo] + cuts + [hi]
    sign = 1 if bound(lower) <= bound(upper) else -1
    if len(cuts) > 1000 and meaning.startswith("gint("):
        # A whole part is constant between its steps: its value at each piece's middle.
        pieces = [(b - a) * f((a + b) / 2) for a, b in zip(points, points[1:])]
        return sign * mp.fsum(pieces), mp.fsum(abs(p) for p in pieces)
    integral = sign * mp.quad(f, points)
    area = mp.quad(lambda x: abs(f(x)), points)
    return integral, area


def shown(value, decimals):
    """The label's digits: so many decimals, trailing zeros and a bare point dropped, no -0."""
    text = "%.*f" % (decimals, float(value))
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def tie(value, decimals):
    """The value lies half-way between two labels of so many decimals, where a label cannot
    say which digit is right."""
    scaled = abs(value) * 10 ** decimals
    return abs(scaled - mp.floor(scaled) - mpf("0.5")) < mpf("1e-9")


def generated():
    rng = random.Random(SEED)
    rows = []
    for typed, meaning, breaks in GENERATED_FUNCTIONS:
        made = 0
        while made < GENERATED:
            decimals = rng.randint(0, 4)
            a, b = (round(rng.uniform(-6, 6), decimals) for _ in range(2))
            text = lambda v: ("%.*f" % (decimals, v)) if decimals else str(int(round(v)))
            row = (typed, 1, text(a), text(b), meaning, breaks)
            integral, area = integrals(meaning, breaks, 1, row[2], row[3])
            if not tie(integral, 6) and not tie(area, 4):
                rows.append(row)
                made += 1
    return rows


def oscillating(g, start=1):
    """The integral of g from start to infinity, g changing sign at every multiple of pi:
    half-wave by half-wave, the sum of the half-waves extrapolated."""
    first = mp.ceil(start / mp.pi)
    return mp.quad(g, [start, first * mp.pi]) + mp.nsum(
        lambda n: mp.quad(g, [n * mp.pi, (n + 1) * mp.pi]), [first, mp.inf])


def closed(expression):
    scope = dict(names(1), nth=lambda p: 1 / (1 - p), oscillating=oscillating, pi=mp.pi, sin=mp.sin,
                 log=mp.log, ci=mp.ci, si=mp.si)
    return eval(expression, dict(scope, __builtins__={"abs": abs}))


def line(row):
    typed, angle_system, lower, upper, meaning, breaks = row[:6]
    integral, area = closed(row[6]) if len(row) > 6 else integrals(meaning, breaks, angle_system, lower, upper)
    words = lambda v, none: none if v is None else v if isinstance(v, str) else None
    values = [
        words(integral, "diverges") or mp.nstr(integral, 25),
        words(area, "infinite") or mp.nstr(area, 25),
        words(integral, "diverges") or shown(integral, 6),
        words(area, "infinite") or shown(area, 4),
    ]
    return "\t".join([typed, str(angle_system), lower, upper, meaning, breaks] + values)


def main():
    header = [
        "# Integrals along x and their areas, for KTIntegralCalculation.TableIntegralsShowTheirClosedForms.",
        "# typed, angle system, lower, upper, meaning, breaks, integral, area, integral shown, area shown.",
        "# Written by integrals.py (rows and values, at 40 digits; the generated bounds from seed %d)." % SEED,
    ]
    out = header + [line(row) for row in ROWS + generated()]
    if "--check" in sys.argv[1:]:
        table = open(TABLE, encoding="ascii").read().splitlines()
        differ = [(a, b) for a, b in zip(table, out) if a != b]
        for a, b in differ:
            print("differs:\n  table    %s\n  computed %s" % (a, b))
        sys.exit(1 if differ or len(table) != len(out) else 0)
    with open(TABLE, "w", encoding="ascii") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
