#!/usr/bin/python3
"""Judges the stored results of books written into: each is the one
LibreOffice computes for the book written, or gone.

    formula_results.py BEFORE WRITTEN COMPUTED [BEFORE WRITTEN COMPUTED ...]

BEFORE: a book as it was before the write; WRITTEN: the book written;
COMPUTED: WRITTEN as LibreOffice saves it after computing every formula.
Prints each result WRITTEN stores that COMPUTED does not give, a line
"BOOK: K kept, D dropped, C changed by the write" for each book (changed:
the result computed after the write is not the one stored before it), and
the sums; exit 1 where a result is stale.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../fixtures/office"))
from make_formula_grammar_books import stored_results  # noqa: E402


def same(a, b):
    """Whether two stored results (t, v) are one value."""
    if a is None or b is None or a[0] != b[0]:
        return a == b
    if a[0] == "n":
        return math.isclose(float(a[1]), float(b[1]), rel_tol=1e-12, abs_tol=1e-300)
    return a[1] == b[1]


def judge(before, written, computed):
    """The stale results' lines, and the counts kept, dropped, changed."""
    old, ours, theirs = stored_results(before), stored_results(written), stored_results(computed)
    stale, kept, dropped, changed = [], 0, 0, 0
    for sheet, cells in ours.items():
        for ref, stored in cells.items():
            result = theirs.get(sheet, {}).get(ref)
            changed += not same(old.get(sheet, {}).get(ref), result)
            if stored is None:
                dropped += 1
                continue
            kept += 1
            if not same(stored, result):
                stale.append("%s: %s!%s stores %r, the book computes %r" % (os.path.basename(written), sheet, ref,
                                                                            stored, result))
    return stale, kept, dropped, changed


def main(args):
    sums = [0, 0, 0]
    failed = False
    for before, written, computed in zip(args[0::3], args[1::3], args[2::3]):
        stale, *counts = judge(before, written, computed)
        for line in stale:
            print("STALE " + line)
        failed |= bool(stale)
        print("%s: %d kept, %d dropped, %d changed by the write" % (os.path.basename(written), *counts))
        sums = [s + c for s, c in zip(sums, counts)]
    print("all: %d kept, %d dropped, %d changed by the write" % tuple(sums))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
