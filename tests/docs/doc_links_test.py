#!/usr/bin/env python3
"""Every link of the documents leads somewhere, and the records' index of
last runs names every fuzz target.

Links: each markdown link of README.md and docs/*.md to a file of the tree
must find it, and its "#anchor" a heading of that document, as the
documents' host makes anchors of headings: lower case, every character
but letters, digits, "-", "_" and spaces dropped, spaces made "-", a
repeated heading given "-1", "-2", ...

Index: a document with the heading "The last run of each kind" holds the
table of last runs: each row gives a run, a date, a commit, a figure and a
command or record (five cells, none empty), and each fuzz target of
tests/fuzz/Targets.cmake has its row ("fuzz `NAME`"), so a maintainer finds
the last run of each there.

Prints each fault with its place; exits 1 when there is one.
Usage: doc_links_test.py ROOT [FILE...]: the documents to check, by default
README.md and docs/*.md of ROOT.
"""
import os
import re
import sys

from doc_names_test import documents, read, report

LINK = re.compile(r"\[[^\]\n]*\]\(([^)\s]*)\)")
HEADING = re.compile(r"^#+\s+(.*?)\s*#*\s*$")
INDEX_HEADING = "The last run of each kind"
INDEX_CELLS = 5


def without_fences(text):
    """The text with fenced blocks blanked, their lines kept."""
    lines, fenced = [], False
    for line in text.split("\n"):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            line = ""
        lines.append("" if fenced else line)
    return lines


def slug(heading):
    text = re.sub(r"[^\w\- ]", "", heading.strip().lower())
    return text.replace(" ", "-")


def anchors(root, name):
    found, seen = set(), {}
    for line in without_fences(read(root, name)):
        heading = HEADING.match(line)
        if heading:
            base = slug(heading.group(1))
            count = seen.get(base, 0)
            seen[base] = count + 1
            found.add(base if count == 0 else f"{base}-{count}")
    return found


def link_faults(root, doc):
    for number, line in enumerate(without_fences(read(root, doc)), 1):
        for target in LINK.findall(line):
            if re.match(r"[a-z]+:", target):
                continue
            path, _, anchor = target.partition("#")
            linked = os.path.normpath(os.path.join(os.path.dirname(doc), path)) if path else doc
            if not os.path.isfile(os.path.join(root, linked)):
                yield f"{doc}:{number}: link to `{path}`, which is no file of the tree"
            elif anchor and anchor not in anchors(root, linked):
                yield f"{doc}:{number}: link to `{target}`, whose anchor is no heading of {linked}"


def index_rows(lines):
    """(line number, cells) of each row of the table under the index's heading."""
    start = next((i for i, line in enumerate(lines) if HEADING.match(line)
                  and HEADING.match(line).group(1) == INDEX_HEADING), None)
    if start is None:
        return None
    rows = []
    for i in range(start + 1, len(lines)):
        line = lines[i]
        if HEADING.match(line):
            break
        if line.startswith("|") and not re.fullmatch(r"\|[-:| ]+\|", line):
            rows.append((i + 1, [c.strip() for c in line.strip().strip("|").split(" | ")]))
    return rows[1:]  # the header row


def fuzz_targets(root):
    text = read(root, "tests/fuzz/Targets.cmake")
    names = set(re.findall(r"\w+", " ".join(re.findall(r"set\(CFG_FUZZ_\w+ ([^)]*)\)", text))))
    return sorted(n for n in names if not n.startswith("CFG_"))


def index_faults(root, doc):
    rows = index_rows(without_fences(read(root, doc)))
    if rows is None:
        return
    for number, cells in rows:
        if len(cells) != INDEX_CELLS or not all(cells):
            yield f"{doc}:{number}: a row of the last runs without its {INDEX_CELLS} cells (run, date, commit, figure, command or record)"
    named = {cells[0] for _, cells in rows}
    for target in fuzz_targets(root):
        if f"fuzz `{target}`" not in named:
            yield f"{doc}: the fuzz target `{target}` has no row among the last runs"


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    docs = sys.argv[2:] or documents(root)
    faults = []
    for doc in docs:
        faults += link_faults(root, doc)
        faults += index_faults(root, doc)
    return report(faults, f"the links of {len(docs)} documents checked")


if __name__ == "__main__":
    sys.exit(main())
