#!/usr/bin/env python3
"""Every file the program and its tools write goes through the save layer
(src/rtl/SysUtils_FileIO.cpp and its sources SysUtils_FileIO*). Scans the sources under src/ and tools/ for
the ways of opening a file for writing and prints each one found outside
the layer as "path:line: writer: text"; exits 1 when there is any.

A library that writes by name may write into a file the layer made for it
(a TTemporaryFile's or TMemoryFile's Path()): such a call passes. The few
writes that are no file of the user's are listed in EXEMPT with why.
Usage: writers_check.py ROOT"""
import os
import re
import sys

# The save layer's sources: the unit and its parts (the attributes, the
# write in place, their shared header).
LAYER = re.compile(r"^src/rtl/SysUtils_FileIO(?:\.cpp|_Internal\.h|[A-Za-z]+\.cpp)$")

# name: a pattern over a statement (a call may span lines).
WRITERS = {
    "QFile/QIODevice opened to write": re.compile(r"\b(\w+)\s*(?:\.|->)\s*open\s*\([^;]*\b(?:WriteOnly|ReadWrite|Append|Truncate)\b"),
    "std::ofstream": re.compile(r"\b(?:std::)?(?:ofstream|fstream|basic_ofstream)\b"),
    "fopen to write": re.compile(r"\bf(?:re)?open(?:64)?\s*\([^;]*?,\s*\"[^\"]*[wa+][^\"]*\""),
    "open with O_WRONLY/O_RDWR/O_CREAT": re.compile(r"\b(?:open|openat|open64|creat|posix_spawn_file_actions_addopen)\s*\([^;]*\b(?:O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND)\b|\bcreat\s*\("),
    "QPrinter::setOutputFileName": re.compile(r"\bsetOutputFileName\s*\("),
    "QImage/QPixmap::save to a path": re.compile(r"\.\s*save\s*\(\s*(?!&)([^,()\s][^,()]*(?:\([^()]*\))?[^,()]*)(?:\)|,\s*\"[A-Za-z]+\")"),
    "QSaveFile": re.compile(r"\bQSaveFile\b"),
    "QTemporaryFile": re.compile(r"\bQTemporaryFile\b(?!>)"),
    "QFile::copy": re.compile(r"\bQFile::copy\s*\("),
    "libxlsxwriter workbook by name": re.compile(r"\bworkbook_new(?:_opt)?\s*\("),
    "libzip archive made by name": re.compile(r"\bzip_open\s*\([^;]*\bZIP_(?:CREATE|TRUNCATE)\b"),
}

# Writes into a file the layer made (beside the target, put in place by it).
LAYER_PATH = re.compile(r"(?:\.|->)\s*Path\s*\(\s*\)")
LAYER_FILES = re.compile(r"\b(?:TTemporaryFile|TMemoryFile)\b")

# path: {writer: (count, why)}
EXEMPT = {
    "src/platform/FolderLock.cpp": {
        "open with O_WRONLY/O_RDWR/O_CREAT": (2, "the configuration's lock file, held open while it is open: a lock, no save"),
    },
    "src/platform/ProgramFolder.cpp": {
        "QTemporaryFile": (1, "the probe of whether the program folder can be written, removed at once"),
    },
    "src/shellcore/UComon.cpp": {
        "open with O_WRONLY/O_RDWR/O_CREAT": (1, "a serial port's device"),
    },
    "src/platform/Process.cpp": {
        "open with O_WRONLY/O_RDWR/O_CREAT": (2, "/dev/null as a started program's output"),
    },
    "tools/artwork/make_artwork.cpp": {
        "QImage/QPixmap::save to a path": (1, "the developer's generator of the tree's pictures, built apart with Qt alone"),
    },
}

def code_of(text):
    """The text with comments blanked (lines kept), strings kept."""
    out, pos = [], 0
    for m in re.finditer(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', text, re.S):
        out.append(text[pos:m.start()])
        tok = m.group(0)
        out.append(tok if tok[0] in "\"'" else re.sub(r"[^\n]", " ", tok))
        pos = m.end()
    out.append(text[pos:])
    return "".join(out)


def statements(code):
    """Each statement (up to ';', '{' or '}') with its offset in code."""
    start = 0
    for m in re.finditer(r"[;{}]", code):
        yield start, code[start:m.end()]
        start = m.end()
    yield start, code[start:]


def writers_in(text):
    """(line, writer, text) of each writer in a source's text."""
    code = code_of(text)
    layer_file = bool(LAYER_FILES.search(code))
    for offset, stmt in statements(code):
        for name, pattern in WRITERS.items():
            for m in pattern.finditer(stmt):
                if name == "QFile/QIODevice opened to write" and re.search(r"\bQBuffer\s+" + re.escape(m.group(1)) + r"\b", code):
                    continue   # a buffer in memory
                if layer_file and LAYER_PATH.search(stmt):
                    continue   # into the layer's own file
                line = code.count("\n", 0, offset + m.start()) + 1
                yield line, name, " ".join(m.group(0).split())[:100]


def scan(root):
    found = []
    for top in ("src", "tools"):
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for f in sorted(files):
                if not f.endswith((".cpp", ".h", ".c", ".cc", ".hpp")):
                    continue
                path = os.path.join(folder, f)
                rel = os.path.relpath(path, root)
                if LAYER.match(rel):
                    continue
                with open(path, encoding="utf-8", errors="replace") as fh:
                    text = fh.read()
                for line, name, text_found in writers_in(text):
                    found.append((rel, line, name, text_found))
    return found


def main():
    root = sys.argv[1]
    found = scan(root)
    counts = {}
    for rel, _, name, _ in found:
        counts[(rel, name)] = counts.get((rel, name), 0) + 1
    bad = []
    for rel, line, name, text in found:
        allowed = EXEMPT.get(rel, {}).get(name)
        if allowed and counts[(rel, name)] == allowed[0]:
            continue
        bad.append("%s:%d: %s: %s" % (rel, line, name, text))
    for rel, kinds in EXEMPT.items():
        for name, (count, why) in kinds.items():
            if counts.get((rel, name), 0) != count:
                bad.append("%s: %d writes of kind \"%s\" listed as exempt (%s), %d found"
                           % (rel, count, name, why, counts.get((rel, name), 0)))
    for b in bad:
        print(b)
    print("%d writers outside the save layer found, %d exempt, %d not allowed"
          % (len(found), sum(c for k in EXEMPT.values() for c, _ in k.values()), len(bad)))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
